#pragma once
// A whole main window on its own race session, connected to a fake timing
// program on loopback, with recording message boxes and a recording connect
// window: what an end-to-end test of a session needs, and nothing of the
// program replaced.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <stdexcept>

#include "app/MainWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/ConnectWindowLink.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"
#include "support/Child.h"
#include "support/FakeTimingProgram.h"
#include "ui/log/RawDataWindow.h"

class QTimer;

// The raw data log, line by line.
QStringList LoggedLines(RawDataWindow& log);

class HarnessConnectWindow : public ConnectWindowLink {
public:
    QString addressText() const override { return QStringLiteral("127.0.0.1"); }
    void setStatusText(const QString& text) override { statusTexts.append(text); }
    void hideConnectWindow() override { hidden = true; }
    void showConnectError(std::exception_ptr error) override;

    QStringList statusTexts;
    QStringList errors;
    bool hidden = false;
};

class MainWindowHarness {
public:
    MainWindowHarness();
    ~MainWindowHarness();

    // Opens the connection, as the connect button does.
    void Connect();
    // Until the main window shows or the connect window got the error.
    bool FirstPollEnds();
    // Until the fake has received count requests in all.
    bool WaitForRequests(int count, int timeoutMs = 5000);
    // Until an error box shows.
    bool WaitForBox(int timeoutMs = 5000);
    // The raw data log, line by line.
    QStringList LogLines();
    // A click on the Race Information tab is handled: the window is not
    // stuck in a wait of its own.
    bool ClickRaceInformationTab();
    // A posted event reaches the window.
    bool PostedEventArrives();
    QTimer& PollTimer() { return Child<QTimer>(session, "pollTimer"); }
    template <typename T>
    T& Widget(const char* name)
    {
        return Child<T>(*form, name);
    }

    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    FakeTimingProgram fake;
    RawDataWindow viewData;
    HarnessConnectWindow connectWindow;
    RaceSession session;
    RaceViews views;
    int terminations = 0;
    std::unique_ptr<MainWindow> form;
};
