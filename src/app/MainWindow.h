#pragma once
// The main window: the Timing, Competitors and Race Information tabs, the
// status bar, the connection banner above the tabs and the menus, with the
// display refresh timer. It shows the race session it is given, shows the
// session's errors in a box over itself, and owns the race-day windows.

#include <QMainWindow>
#include <QString>
#include <QTime>
#include <array>
#include <exception>
#include <functional>

#include "display/LinkStatus.h"

class QAction;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;
class AboutDialog;
class CompetitorDialog;
class CompetitorsPage;
class FinishAnnouncement;
class ConnectionBanner;
class MessageBoxes;
class RaceDayFiles;
class RaceDayRecorder;
class RaceDayWindows;
class RaceInformationPage;
class RaceSession;
class RaceViews;
class RawDataWindow;
class RecoveringRefresh;
class Settings;
class StatusPanels;
class TimingPage;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The session and the settings are the views'.
    MainWindow(MessageBoxes& boxes, RaceViews& views, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows created after this one.
    struct Partners {
        RawDataWindow* rawDataWindow = nullptr;
        AboutDialog* aboutDialog = nullptr;
        CompetitorDialog* competitorDialog = nullptr;
        RaceDayRecorder* recorder = nullptr;
    };
    void setPartners(const Partners& partners);
    // What ends the program; by default the application's event loop ends.
    void setTerminate(std::function<void()> terminate);
    // File > Open Recording...; shows this window with the recording, true
    // when one is shown.
    bool openRecording();
    // A line for the banner area, below the connection banner (broker publishing's).
    void addBanner(QWidget* banner);

signals:
    // Window > Publish to Browsers... was chosen.
    void publishToBrowsersRequested();
    // File > Publish to a Broker... was chosen.
    void publishToBrokerRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildChildren();
    void buildMenus();
    void connectHandlers();

    void onShown();
    void onResized();
    void onTabChanged(int index);
    void onCompetitorActivated();
    void onRefreshTimer();
    void onExit();
    void onAbout();
    void onChangeList();
    void onViewData();
    void onReconnectClicked();
    void onHandedOver();
    void onConnectionLost(std::exception_ptr error, const QTime& lostAt);
    void onReconnectFailed(std::exception_ptr error, const QTime& lostAt);
    void onLinkStatusChanged(const LinkStatus& status);
    void onAutoReconnectToggled(bool on);

    MessageBoxes& boxes_;
    RaceViews& views_;
    RaceSession& session_;
    Settings& settings_;
    Partners partners_;
    std::function<void()> terminate_;

    ConnectionBanner* banner_ = nullptr;
    QTabWidget* pageTabs_ = nullptr;
    TimingPage* timingPage_ = nullptr;
    CompetitorsPage* competitorsPage_ = nullptr;
    RaceInformationPage* raceInformationPage_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    std::array<QLabel*, 3> statusLabels_{};
    StatusPanels* statusPanels_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    RecoveringRefresh* refresh_ = nullptr;
    RaceDayWindows* raceDayWindows_ = nullptr;
    FinishAnnouncement* finishAnnouncement_ = nullptr;
    RaceDayFiles* raceDayFiles_ = nullptr;

    QAction* reconnectAction_ = nullptr;
    QAction* autoReconnectAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* changeListAction_ = nullptr;
    QAction* fullScreenBoardAction_ = nullptr;
    QAction* newBoardWindowAction_ = nullptr;
    QAction* announcerViewAction_ = nullptr;
    QAction* resultsBoardAction_ = nullptr;
    QAction* runningTimeAction_ = nullptr;
    QAction* reopenWindowsAction_ = nullptr;
    bool windowsReopened_ = false; // once, at the first show
    QAction* highContrastAction_ = nullptr;
    QAction* publishToBrowsersAction_ = nullptr;
    QAction* publishToBrokerAction_ = nullptr;

    bool timingBoardSized_ = false;
    QString connectedCaption_; // the caption while the connection is up
};
