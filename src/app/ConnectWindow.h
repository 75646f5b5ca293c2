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
    void setStartupPartners(AboutDialog* aboutBox, UpdateCheck* updateCheck);
    // What ends the program; by default the application's event loop ends.
    void setTerminate(std::function<void()> terminate);

    QString addressText() const override;
    void setStatusText(const QString& text) override;
    void hideConnectWindow() override;
    void showConnectError(std::exception_ptr error) override;
    void setConnectionSilent(bool silent) override;

signals:
    // File > Open Recording...: a recorded day instead of a connection.
    void openRecordingRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildChildren();
    void buildMenus();
    void connectHandlers();

    void loadConnectSettings();
    void saveConnectSettings();
    // Fills the boxes, then runs the splash and the update check.
    void onShown();
    void waitForSplashEnd(const QElapsedTimer& splashStart);

    void onConnectClicked();
    void onExplanationClicked();
    void onExitTriggered();
    void onAboutTriggered();
    void onChangeListTriggered();

    MessageBoxes& boxes_;
    TimingClient& client_;
    Settings& settings_;
    AboutDialog* aboutBox_ = nullptr;
    UpdateCheck* updateCheck_ = nullptr;
    std::function<void()> terminate_;

    QLabel* addressLabel_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLabel* portLabel_ = nullptr;
    QLineEdit* portEdit_ = nullptr;
    QPushButton* explanationButton_ = nullptr;
    QPushButton* connectButton_ = nullptr;
    QLabel* infoLabel_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QAction* openRecordingAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* changeListAction_ = nullptr;
    bool connectionSilent_ = false; // the first poll hears nothing: Connect may start over
};
