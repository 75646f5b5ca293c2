#pragma once
// The connect window, the application's main window: the address and port of
// the timing program's computer, remembered in the settings store, and the
// button that opens the connection. While it first shows, the about box is
// the splash screen and the update check runs.

#include <QMainWindow>
#include <exception>
#include <functional>

#include "session/ConnectWindowLink.h"

class QAction;
class QElapsedTimer;
class QLabel;
class QLineEdit;
class QPushButton;
class MessageBoxes;
class AboutDialog;
class Settings;
class TimingClient;
class UpdateCheck;

class ConnectWindow : public QMainWindow, public ConnectWindowLink {
    Q_OBJECT
public:
    // The splash stays up at least this long.
    static constexpr int SplashMinimumMs = 3000;

    ConnectWindow(MessageBoxes& boxes, TimingClient& client, Settings& settings, QWidget* parent = nullptr);

    // The about box (splash and Help > About) and the update check run during
    // the splash; without them showing the window skips the splash.
    void SetStartupPartners(AboutDialog* aboutBox, UpdateCheck* updateCheck);
    // What ends the program; by default the application's event loop ends.
    void SetTerminate(std::function<void()> terminate);

    QLabel* Label1 = nullptr;
    QLineEdit* IPEdit = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* PortEdit = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLabel* InfoLabel = nullptr;
    QLabel* StatusPanel = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QAction* ListofImprovements1 = nullptr;

    void LoadConnectSettings();
    void SaveConnectSettings();

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Exit1Click();
    void About1Click();
    void ListofImprovements1Click();

    QString addressText() const override;
    void setStatusText(const QString& text) override;
    void hideConnectWindow() override;
    void showConnectError(std::exception_ptr error) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildChildren();
    void BuildMenus();
    void ConnectHandlers();
    void WaitForSplashEnd(const QElapsedTimer& splashStart);

    MessageBoxes& boxes_;
    TimingClient& client_;
    Settings& settings_;
    AboutDialog* aboutBox_ = nullptr;
    UpdateCheck* updateCheck_ = nullptr;
    std::function<void()> terminate_;
};
