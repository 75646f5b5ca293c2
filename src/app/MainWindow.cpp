/*
 * Builds the main window with its tabs, banners, menus and status bar, and ties them to the race
 * session. The competitor list is brought up to date by a refresh on a 500 ms timer, while link
 * changes go straight to the banner and the caption. The window appears either when the session
 * hands over from the connect window or when a recording is opened. Handlers run under RunGuarded,
 * here or in their connections, so that an error ends in a message box.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "about/AboutDialog.h"
#include "about/ChangeListDialog.h"
#include "display/LinkStatusText.h"
#include "app/RaceDayFiles.h"
#include "platform/ErrorGuard.h"
#include "platform/PixelFont.h"
#include "platform/Settings.h"
#include "platform/RecoveringRefresh.h"
#include "platform/WindowPlacement.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "ui/common/BandedFirstPaint.h"
#include "ui/dialogs/CompetitorDialog.h"
#include "ui/list/CompetitorsPage.h"
#include "session/FollowKeeper.h"
#include "ui/common/ConnectionBanner.h"
#include "ui/announcer/FinishAnnouncement.h"
#include "ui/common/LinkSign.h"
#include "ui/common/PageParts.h"
#include "ui/RaceDayWindows.h"
#include "ui/information/RaceInformationPage.h"
#include "ui/log/RawDataWindow.h"
#include "ui/information/StatusPanels.h"
#include "ui/board/TimingPage.h"

namespace {
constexpr int ClientWidth = 781;
constexpr int ClientHeight = 494;
constexpr int RefreshIntervalMs = 500;
constexpr int StatusPanelWidths[2] = {200, 300};
// The second status panel is this much narrower than the window.
constexpr int StatusPanelAllowance = 450;

void ShowAndActivate(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}
} // namespace

// Each step needs the one before it: the menus put the pages into the tabs and add items from
// raceDayFiles_, and connectHandlers uses the actions and pages. Checked states are set from the
// settings before their signals are connected, so reading a setting doesn't write it back.
MainWindow::MainWindow(MessageBoxes& boxes, RaceViews& views, QWidget* parent)
    : QMainWindow(parent), boxes_(boxes), views_(views), session_(views.session()), settings_(views.settings()),
      terminate_([] { QCoreApplication::exit(0); })
{
    buildChildren();
    buildMenus();
    connectHandlers();
    // The setting is in seconds and the session takes milliseconds: 15 becomes 15000.
    session_.setStaleThresholdMs(settings_.staleThresholdSeconds() * 1000);
    session_.setAutoReconnect(settings_.reconnectAutomatically());

    timingPage_->showInitialState();
    // Column 0 gets the tab's width minus 10 again once the window is first shown.
    timingBoardSized_ = false;
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow() = default;

// The pointers are borrowed, not owned. A null dialog or raw data window makes the matching menu
// item, button or list action do nothing.
void MainWindow::setPartners(const Partners& partners)
{
    partners_ = partners;
    raceDayFiles_->setRawDataWindow(partners.rawDataWindow);
    raceDayFiles_->setRecorder(partners.recorder);
    if (partners.competitorDialog)
        partners.competitorDialog->setFollow(&views_.follow());
}

void MainWindow::setTerminate(std::function<void()> terminate)
{
    terminate_ = std::move(terminate);
}

// The new parent owns the banner from here on. Index 1 is the place right under the connection
// banner, so a later banner pushes earlier ones down: the recording banner goes in during
// buildChildren, and one added afterwards lands above it. The cast relies on the vertical layout
// buildChildren gives the central widget.
void MainWindow::addBanner(QWidget* banner)
{
    banner->setParent(centralWidget());
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(1, banner);
}

// An error is told by the guard and leaves shown false, so the caller sees it as nothing opened. A
// window already on screen is not centred and raised again.
bool MainWindow::openRecording()
{
    bool shown = false;
    RunGuarded(boxes_, this, [this, &shown] { shown = raceDayFiles_->openRecording(); });
    if (shown && !isVisible())
        onHandedOver();
    return shown;
}

void MainWindow::buildChildren()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("Skarvin Glidepane"));
    setAccessibleName(windowTitle());
    // A screen reader names the window by its caption, which tells the link.
    connect(this, &QWidget::windowTitleChanged, this, &QWidget::setAccessibleName);
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));

    // The connection banner, hidden until a poll fails, sits above the tabs.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainArea"));
    banner_ = new ConnectionBanner(central);
    pageTabs_ = new QTabWidget(central);
    pageTabs_->setObjectName(QStringLiteral("pageTabs"));
    pageTabs_->setAccessibleName(tr("Views"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(banner_);
    centralLayout->addWidget(pageTabs_);
    setCentralWidget(central);

    // The pages join the tabs once the menus are built.
    timingPage_ = new TimingPage(views_, boxes_);
    raceInformationPage_ = new RaceInformationPage;

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setAccessibleName(tr("Status"));
    // No size grip: the panels run edge to edge to the bar's right end, as a
    // native status bar's do, so the clock has room for its longest text.
    statusBar_->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        QLabel* panel = NewPlainLabel(statusBar_, QStringLiteral("statusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        statusLabels_[static_cast<size_t>(i)] = panel;
    }
    statusPanels_ = new StatusPanels(statusLabels_, StatusPanelWidths[0], StatusPanelWidths[1], statusBar_);
    statusBar_->addWidget(statusPanels_, 1);
    setStatusBar(statusBar_);

    // Maximised on a 4K screen, the first paint goes in bands. The window
    // then paints nothing of its own, so the parts paint their background.
    central->setAutoFillBackground(true);
    statusBar_->setAutoFillBackground(true);
    BandedFirstPaint::install(*this, *central);

    // It is given the information page's labels and two of the status labels, so those have to
    // exist first.
    competitorsPage_ = new CompetitorsPage(session_.state(), raceInformationPage_->labels(), *statusLabels_[1],
                                           *statusLabels_[2]);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("refreshTimer"));
    refreshTimer_->setInterval(RefreshIntervalMs);
    // One run refreshes the list page alone; the other two pages have no part in this timer.
    // Stopping it after an error keeps a lasting fault from raising a box every half second.
    refresh_ = new RecoveringRefresh(*refreshTimer_, boxes_, *this, [this] { competitorsPage_->refresh(); });

    raceDayWindows_ = new RaceDayWindows(views_, *this, &boxes_);
    raceDayFiles_ = new RaceDayFiles(*this, boxes_, session_, settings_, *competitorsPage_);
    // Find and follow: Ctrl+F from any tab goes to the list's search box.
    competitorsPage_->setFollow(&views_.follow());
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setObjectName(QStringLiteral("findShortcut"));
    connect(find, &QShortcut::activated, this, [this] {
        pageTabs_->setCurrentWidget(competitorsPage_);
        competitorsPage_->startFind();
    });
    centralLayout->insertWidget(1, raceDayFiles_->recordingBanner());

    finishAnnouncement_ = new FinishAnnouncement(views_, this);
    finishAnnouncement_->addTarget(timingPage_->board(), timingPage_->board().accessibleName());
    finishAnnouncement_->addTarget(competitorsPage_->list(), competitorsPage_->list().accessibleName());
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    reconnectAction_ = file->addAction(tr("&Reconnect"));
    reconnectAction_->setObjectName(QStringLiteral("reconnectAction"));
    reconnectAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    autoReconnectAction_ = file->addAction(tr("Reconnect &automatically"));
    autoReconnectAction_->setObjectName(QStringLiteral("autoReconnectAction"));
    autoReconnectAction_->setCheckable(true);
    autoReconnectAction_->setChecked(settings_.reconnectAutomatically());
    file->addSeparator();
    raceDayFiles_->addMenuItems(*file);
    publishToBrokerAction_ = file->addAction(tr("Publish to a &Broker..."));
    publishToBrokerAction_->setObjectName(QStringLiteral("publishToBrokerAction"));
    file->addSeparator();
    exitAction_ = file->addAction(tr("E&xit"));
    exitAction_->setObjectName(QStringLiteral("exitAction"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    aboutAction_ = help->addAction(tr("&About..."));
    aboutAction_->setObjectName(QStringLiteral("aboutAction"));
    changeListAction_ = help->addAction(tr("&List of Improvements"));
    changeListAction_->setObjectName(QStringLiteral("changeListAction"));

    // insertMenu returns the menu's action, so menu() gets the menu itself back. Inserting before
    // Help's action gives the order File, Window, Help although Help was added first; the menu
    // belongs to this window.
    QMenu* window = menuBar()->insertMenu(help->menuAction(), new QMenu(tr("&Window"), this))->menu();
    fullScreenBoardAction_ = window->addAction(tr("&Full Screen Board"));
    fullScreenBoardAction_->setObjectName(QStringLiteral("fullScreenBoardAction"));
    fullScreenBoardAction_->setShortcut(QKeySequence(Qt::Key_F11));
    newBoardWindowAction_ = window->addAction(tr("New &Board Window"));
    newBoardWindowAction_->setObjectName(QStringLiteral("newBoardWindowAction"));
    announcerViewAction_ = window->addAction(tr("&Announcer View"));
    announcerViewAction_->setObjectName(QStringLiteral("announcerViewAction"));
    publishToBrowsersAction_ = window->addAction(tr("&Publish to Browsers..."));
    publishToBrowsersAction_->setObjectName(QStringLiteral("publishToBrowsersAction"));
    resultsBoardAction_ = window->addAction(tr("Full Res&ults Board"));
    resultsBoardAction_->setObjectName(QStringLiteral("resultsBoardAction"));
    window->addSeparator();
    highContrastAction_ = window->addAction(tr("&High Contrast"));
    highContrastAction_->setObjectName(QStringLiteral("highContrastAction"));
    highContrastAction_->setCheckable(true);
    highContrastAction_->setChecked(settings_.highContrast());
    runningTimeAction_ = window->addAction(tr("&Running Time on Boards"));
    runningTimeAction_->setObjectName(QStringLiteral("runningTimeAction"));
    runningTimeAction_->setCheckable(true);
    runningTimeAction_->setChecked(settings_.runningTimeOnBoard());
    reopenWindowsAction_ = window->addAction(tr("Re&open Boards After Restart"));
    reopenWindowsAction_->setObjectName(QStringLiteral("reopenWindowsAction"));
    reopenWindowsAction_->setCheckable(true);
    reopenWindowsAction_->setChecked(settings_.reopenWindows());

    // The tabs take over the pages, which were made without a parent. The first one added becomes
    // the current tab, so Timing is in front until onShown switches to Competitors. As the tab
    // signal isn't connected yet, onTabChanged doesn't run here.
    pageTabs_->addTab(timingPage_, tr("Timing"));
    pageTabs_->addTab(competitorsPage_, tr("Competitors"));
    pageTabs_->addTab(raceInformationPage_, tr("Race Information"));
    competitorsPage_->orderTabs();
}

void MainWindow::connectHandlers()
{
    // Wraps a handler so that its exception ends in a message box; Qt doesn't support exceptions
    // passing from a slot through the event loop.
    auto guarded = [this](void (MainWindow::*handler)()) {
        return [this, handler] { RunGuarded(boxes_, this, [this, handler] { (this->*handler)(); }); };
    };
    auto guardedRaceDay = [this](void (RaceDayWindows::*handler)()) {
        RaceDayWindows* windows = raceDayWindows_;
        return [this, windows, handler] { RunGuarded(boxes_, this, [windows, handler] { (windows->*handler)(); }); };
    };
    connect(exitAction_, &QAction::triggered, this, guarded(&MainWindow::onExit));
    connect(aboutAction_, &QAction::triggered, this, guarded(&MainWindow::onAbout));
    connect(changeListAction_, &QAction::triggered, this, guarded(&MainWindow::onChangeList));
    connect(competitorsPage_, &CompetitorsPage::viewDataClicked, this, guarded(&MainWindow::onViewData));
    connect(pageTabs_, &QTabWidget::currentChanged, this,
            [this](int index) { RunGuarded(boxes_, this, [this, index] { onTabChanged(index); }); });
    connect(competitorsPage_, &CompetitorsPage::competitorActivated, this,
            guarded(&MainWindow::onCompetitorActivated));
    // onRefreshTimer guards its own steps: an error leaves the timer off
    // until the next reply changes the race.
    connect(refreshTimer_, &QTimer::timeout, this, &MainWindow::onRefreshTimer);
    connect(&session_, &RaceSession::replyApplied, refresh_, &RecoveringRefresh::dataChanged);
    connect(&session_, &RaceSession::caughtUp, refresh_, &RecoveringRefresh::dataChanged);
    connect(fullScreenBoardAction_, &QAction::triggered, this,
            guardedRaceDay(&RaceDayWindows::toggleFullScreenBoard));
    connect(newBoardWindowAction_, &QAction::triggered, this, guardedRaceDay(&RaceDayWindows::openBoardWindow));
    connect(announcerViewAction_, &QAction::triggered, this, guardedRaceDay(&RaceDayWindows::showAnnouncer));
    connect(resultsBoardAction_, &QAction::triggered, this, guardedRaceDay(&RaceDayWindows::openResultsBoard));
    connect(runningTimeAction_, &QAction::toggled, &settings_, &Settings::setRunningTimeOnBoard);
    connect(reopenWindowsAction_, &QAction::toggled, &settings_, &Settings::setReopenWindows);
    connect(highContrastAction_, &QAction::toggled, &settings_, &Settings::setHighContrast);
    // The way back: a setting changed elsewhere shows in the menu. The pair can't go round in
    // circles, because setChecked with the state the action already has emits no toggled signal.
    // The reopen setting has no such way back.
    connect(&settings_, &Settings::runningTimeOnBoardChanged, runningTimeAction_, &QAction::setChecked);
    connect(&settings_, &Settings::highContrastChanged, highContrastAction_, &QAction::setChecked);
    connect(banner_, &ConnectionBanner::reconnectClicked, this, guarded(&MainWindow::onReconnectClicked));
    connect(reconnectAction_, &QAction::triggered, this, guarded(&MainWindow::onReconnectClicked));
    connect(autoReconnectAction_, &QAction::toggled, this,
            [this](bool on) { RunGuarded(boxes_, this, [this, on] { onAutoReconnectToggled(on); }); });
    connect(publishToBrowsersAction_, &QAction::triggered, this, &MainWindow::publishToBrowsersRequested);
    connect(publishToBrokerAction_, &QAction::triggered, this, &MainWindow::publishToBrokerRequested);

    // While a reply is applied: what these raise ends the poll with its error.
    connect(&session_, &RaceSession::captionChanged, this, [this](const QString& caption) {
        // Kept because onLinkStatusChanged builds the title again from the plain caption; the
        // title on screen may already tell an earlier state of the link.
        connectedCaption_ = caption;
        setWindowTitle(QString::fromStdU16String(LinkCaption(caption.toStdU16String(), session_.linkStatus(), ShownLinkTexts())));
    });
    // A board or announcer screen that could not be drawn, once while it fails.
    connect(&views_, &RaceViews::failed, this,
            [this](std::exception_ptr error) { RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); }); });
    connect(&session_, &RaceSession::handedOver, this, guarded(&MainWindow::onHandedOver));
    // The new race shows everywhere at once, the list too.
    connect(&session_, &RaceSession::reconnected, this, guarded(&MainWindow::onRefreshTimer));
    // Every window's sign before any box: a box never holds them back.
    connect(&session_, &RaceSession::linkStatusChanged, this, [this](const LinkStatus& status) {
        RunGuarded(boxes_, this, [this, &status] { onLinkStatusChanged(status); });
    });
    // Not wrapped here: onConnectionLost puts its own guard around the error, and so does
    // onReconnectFailed.
    connect(&session_, &RaceSession::connectionLost, this, &MainWindow::onConnectionLost);
    // Told after the poll that applied it, never inside it.
    connect(&session_, &RaceSession::valueRejected, this, [this](std::exception_ptr error) {
        QTimer::singleShot(0, this, [this, error] { RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); }); });
    });
    connect(&session_, &RaceSession::reconnectFailed, this, &MainWindow::onReconnectFailed);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    RunGuarded(boxes_, this, [this] { onShown(); });
    if (!timingBoardSized_) {
        // The tabs get their size only once the shown window has been laid
        // out; every tab has the size of the current one.
        timingBoardSized_ = true;
        // The flag is set before this is queued, so a second show can't queue it again.
        QTimer::singleShot(0, this, [this] {
            // Unless the board has taken its shape already (the first poll
            // may have brought the course status).
            if (timingPage_->board().columnCount() == 1)
                timingPage_->showInitialState();
        });
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RunGuarded(boxes_, this, [this] { onResized(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // keepPlaces comes first, while the board windows are still open to be noted, and the
    // connection is closed before the program is told to end. The event is accepted afterwards
    // even if a step in here throws.
    RunGuarded(boxes_, this, [this] {
        // What is open now comes back at the next start.
        raceDayWindows_->keepPlaces();
        session_.closeConnection();
        terminate_();
    });
    event->accept();
}

// Runs at each show made by the program. The Competitors tab comes to the front every time, but
// the board windows are reopened at the first show alone, so showing this window again doesn't
// open them twice.
void MainWindow::onShown()
{
    pageTabs_->setCurrentWidget(competitorsPage_);
    refreshTimer_->start();
    if (!windowsReopened_) {
        windowsReopened_ = true;
        if (settings_.reopenWindows())
            raceDayWindows_->reopen(settings_.openWindows());
    }
}

// The second panel follows the window's outer width, frame included: at 800 it gets 800 - 450 =
// 350. Columns, panel and board are fitted again on every resize.
void MainWindow::onResized()
{
    competitorsPage_->sizeColumns();
    statusPanels_->setSecondPanelWidth(frameGeometry().width() - StatusPanelAllowance);
    timingPage_->relayout();
}

// Coming to the front, the timing page is fitted again, since its size may have changed while
// another tab was current. The index is turned into a page, so the order of the tabs can change
// without touching this.
void MainWindow::onTabChanged(int index)
{
    if (pageTabs_->widget(index) == timingPage_)
        timingPage_->relayout();
}

void MainWindow::onCompetitorActivated()
{
    if (partners_.competitorDialog)
        partners_.competitorDialog->showCompetitor(session_.state(), competitorsPage_->list());
}

// Called by the timer and again right after a reconnect, when waiting up to 500 ms would leave the
// old race in the list.
void MainWindow::onRefreshTimer()
{
    refresh_->run();
}

void MainWindow::onExit()
{
    terminate_();
}

void MainWindow::onAbout()
{
    if (partners_.aboutDialog)
        ShowAndActivate(*partners_.aboutDialog);
}

void MainWindow::onChangeList()
{
    ChangeListDialog::openModal(this);
}

void MainWindow::onViewData()
{
    if (partners_.rawDataWindow)
        ShowAndActivate(*partners_.rawDataWindow);
}

// Serves the banner's button and File > Reconnect. An error thrown at once goes to the guard in
// connectHandlers; a later failure comes back through reconnectFailed.
void MainWindow::onReconnectClicked()
{
    session_.reconnect();
}

// Centred before it is shown, so the window doesn't jump after it appears. openRecording uses this
// too, when a recording takes the place of a connection.
void MainWindow::onHandedOver()
{
    // The connect window is hidden for good, so a plain show leaves nothing
    // to block; closing this window ends the program.
    CenterOnScreen(*this);
    ShowAndActivate(*this);
}

// Rethrown so that the guard can treat it like an error raised here; the pointer must not be null.
// The time of the loss isn't used.
void MainWindow::onConnectionLost(std::exception_ptr error, const QTime& /*lostAt*/)
{
    RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); });
}

void MainWindow::onReconnectFailed(std::exception_ptr error, const QTime& /*lostAt*/)
{
    // While the session tries again by itself the banners tell of each
    // failure; one box per lost connection is enough.
    if (session_.linkStatus().State == LinkState::Reconnecting)
        return;
    // Reached when the session is not trying again by itself, for example after File > Reconnect
    // failed with the automatic option off, so the user who asked is told the reason.
    RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); });
}

// The banner follows every change, but the title waits for a first caption: until captionChanged
// has come, connectedCaption_ is empty and the window keeps its plain name. Later changes build
// the title from the kept caption and the new status.
void MainWindow::onLinkStatusChanged(const LinkStatus& status)
{
    banner_->showStatus(status);
    if (!connectedCaption_.isEmpty())
        setWindowTitle(QString::fromStdU16String(LinkCaption(connectedCaption_.toStdU16String(), status, ShownLinkTexts())));
}

// The session is told as well as the settings, because the constructor hands it the stored value
// just once; without the first call the choice would count from the next start.
void MainWindow::onAutoReconnectToggled(bool on)
{
    session_.setAutoReconnect(on);
    settings_.setReconnectAutomatically(on);
}
