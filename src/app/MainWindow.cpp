#include "app/MainWindow.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "about/AboutDialog.h"
#include "about/ChangeListDialog.h"
#include "platform/Settings.h"
#include "display/Announcer.h"
#include "ui/AnnouncerWindow.h"
#include "ui/BoardWindow.h"
#include "ui/CompetitorListView.h"
#include "ui/CompetitorDialog.h"
#include "ui/QtTextGrid.h"
#include "ui/TimingBoardView.h"
#include "platform/ErrorGuard.h"
#include "session/ConnectWindowLink.h"
#include "ui/ConnectionBanner.h"
#include "ui/StatusPanels.h"
#include "platform/PixelFont.h"
#include "session/PollSession.h"
#include "ui/RawDataWindow.h"
#include "session/TimingClient.h"

namespace {
constexpr int ClientWidth = 781;
constexpr int ClientHeight = 494;
constexpr int OptionPanelHeight = 25;
constexpr int ViewdataButtonLeft = 672;
constexpr int StatusPanelWidths[3] = {200, 300, 50};
// The second status panel is this much narrower than the window.
constexpr int StatusPanelAllowance = 450;
constexpr int RaceInformationTops[8] = {24, 52, 81, 109, 138, 166, 195, 224};

const QString Tahoma = QStringLiteral("Tahoma");
const QString Arial = QStringLiteral("Arial");

QTableWidget* NewTextGrid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    return grid;
}

QLabel* NewPlainLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text.isEmpty() ? name : text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

bool IsTypedKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        break;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}
} // namespace

MainWindow::MainWindow(MessageBoxes& boxes, TimingClient& client, Settings& settings, QWidget* parent)
    : QMainWindow(parent), IdTCPClient1(client), boxes_(boxes), settings_(settings),
      terminate_([] { QCoreApplication::exit(0); })
{
    BuildChildren();
    BuildMenus();
    ConnectHandlers();
    FormCreate();
}

MainWindow::~MainWindow()
{
    // These windows read the race state and the announcer, which go first.
    qDeleteAll(BoardWindows());
    delete announcerWindow_.data();
}

void MainWindow::SetPartners(const Partners& partners)
{
    partners_ = partners;
}

void MainWindow::SetTerminate(std::function<void()> terminate)
{
    terminate_ = std::move(terminate);
}

void MainWindow::BuildChildren()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Skarvin Glidepane"));
    setAccessibleName(windowTitle());
    setFont(PixelFont(Tahoma, 11));

    // The connection banner, hidden until a poll fails, sits above the tabs.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainArea"));
    Banner = new ConnectionBanner(central);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("pageTabs"));
    PageControl1->setAccessibleName(QStringLiteral("Views"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(Banner);
    centralLayout->addWidget(PageControl1);
    setCentralWidget(central);

    TimingTabSheet = new QWidget;
    TimingTabSheet->setObjectName(QStringLiteral("timingPage"));
    TimingTabSheet->setAccessibleName(QStringLiteral("Timing"));
    TimingGrid = NewTextGrid(TimingTabSheet, QStringLiteral("timingBoard"));
    TimingGrid->setAccessibleName(QStringLiteral("Timing board"));
    TimingGrid->setFont(PixelFont(Arial, 11, true));
    TimingGrid->setShowGrid(false);
    auto* timingLayout = new QVBoxLayout(TimingTabSheet);
    timingLayout->setContentsMargins(0, 0, 0, 0);
    timingLayout->addWidget(TimingGrid);

    DNFPanel = NewPlainLabel(TimingTabSheet, QStringLiteral("dnfPanel"));
    DNFPanel->setAccessibleName(QStringLiteral("Did not finish"));
    DNFPanel->setFont(PixelFont(Tahoma, 13));
    DNFPanel->setAlignment(Qt::AlignCenter);
    DNFPanel->setFixedSize(273, 33);
    DNFPanel->setAutoFillBackground(true);
    {
        QPalette palette = DNFPanel->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
        DNFPanel->setPalette(palette);
    }
    DNFPanel->hide();

    CompetitorsTabSheet = new QWidget;
    CompetitorsTabSheet->setObjectName(QStringLiteral("competitorsPage"));
    CompetitorsTabSheet->setAccessibleName(QStringLiteral("Competitors"));
    OptionPanel = new QFrame(CompetitorsTabSheet);
    OptionPanel->setObjectName(QStringLiteral("listOptions"));
    OptionPanel->setAccessibleName(QStringLiteral("Options"));
    OptionPanel->setFixedHeight(OptionPanelHeight);

    Label1 = NewPlainLabel(OptionPanel, QStringLiteral("sortLabel"), QStringLiteral("Sorted by"));
    Label1->setFont(PixelFont(Arial, 11));
    Label1->adjustSize();
    Label1->move(8, (OptionPanelHeight - Label1->height()) / 2);

    SortComboBox = new QComboBox(OptionPanel);
    SortComboBox->setObjectName(QStringLiteral("sortBox"));
    SortComboBox->setAccessibleName(QStringLiteral("Sorted by"));
    SortComboBox->setEditable(false);
    SortComboBox->setGeometry(61, 2, 100, 21);
    Label1->setBuddy(SortComboBox);

    Label2 = NewPlainLabel(OptionPanel, QStringLiteral("listHint"),
                           QStringLiteral("Double click on any competitor to view full competitor information"));
    Label2->setFont(PixelFont(Arial, 11));
    Label2->adjustSize();
    Label2->move(176, (OptionPanelHeight - Label2->height()) / 2);

    ViewdataButton = new QPushButton(OptionPanel);
    ViewdataButton->setObjectName(QStringLiteral("viewDataButton"));
    ViewdataButton->setText(QStringLiteral("View Data"));
    ViewdataButton->setAccessibleName(ViewdataButton->text());
    ViewdataButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ViewdataButton->setFlat(true);
    ViewdataButton->setGeometry(ViewdataButtonLeft, 1, 97, 22);

    CompGrid = NewTextGrid(CompetitorsTabSheet, QStringLiteral("competitorList"));
    CompGrid->setAccessibleName(QStringLiteral("Competitors list"));
    CompGrid->setFont(PixelFont(Arial, 13));
    CompGrid->verticalHeader()->setDefaultSectionSize(20);
    CompGrid->setColumnCount(1);
    CompGrid->setColumnWidth(0, 5);
    // The heading row stays in view above the competitors as they scroll.
    QtTextGrid(*CompGrid, HeadingRow::ColumnHeader).SetRowCount(2);
    showHeadingRowAsColumnHeader(*CompGrid, 20);
    CompGrid->setToolTip(QStringLiteral("Double Click to view full competitor information"));
    // A text too wide for its column is clipped, never shortened to "…".
    CompGrid->setTextElideMode(Qt::ElideNone);

    auto* competitorsLayout = new QVBoxLayout(CompetitorsTabSheet);
    competitorsLayout->setContentsMargins(0, 0, 0, 0);
    competitorsLayout->setSpacing(0);
    competitorsLayout->addWidget(OptionPanel);
    competitorsLayout->addWidget(CompGrid);

    RaceInformationTab = new QWidget;
    RaceInformationTab->setObjectName(QStringLiteral("raceInformationPage"));
    RaceInformationTab->setAccessibleName(QStringLiteral("Race Information"));
    for (int i = 1; i <= 8; ++i) {
        QLabel* label = NewPlainLabel(RaceInformationTab, QStringLiteral("raceInfoLabel%1").arg(i));
        label->setAccessibleName(QStringLiteral("RIL%1").arg(i));
        label->setFont(PixelFont(Arial, 13));
        // Sized to its text whenever the text changes.
        label->move(32, RaceInformationTops[i - 1]);
        label->hide();
        RIL[i] = label;
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("statusBar"));
    StatusBar1->setAccessibleName(QStringLiteral("Status"));
    // No size grip: the panels run edge to edge to the bar's right end, as a
    // native status bar's do, so the clock has room for its longest text.
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        QLabel* panel = NewPlainLabel(StatusBar1, QStringLiteral("statusPanel%1").arg(i));
        panel->setAccessibleName(QStringLiteral("Status %1").arg(i + 1));
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        StatusBar1Panels[static_cast<size_t>(i)] = panel;
    }
    statusPanels_ = new StatusPanels(StatusBar1Panels, StatusPanelWidths[0], StatusPanelWidths[1], StatusBar1);
    StatusBar1->addWidget(statusPanels_, 1);
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("pollTimer"));
    Timer1->setInterval(TimerIntervalMs);
    CompDisplayTimer = new QTimer(this);
    CompDisplayTimer->setObjectName(QStringLiteral("refreshTimer"));
    CompDisplayTimer->setInterval(TimerIntervalMs);

    timingBoard_ = std::make_unique<TimingBoardView>(*TimingGrid, *DNFPanel, *TimingTabSheet);
    announcer_ = std::make_unique<Announcer>();

    poll_ = new PollSession(
        IdTCPClient1, LastSequence, [this](const Text& line) { appendLine(line); },
        [this](const SplitReplyType& reply) {
            const ReplyEffects effects = ProcessReply(reply, raceState);
            if (effects.captionChanged)
                SetMainCaption(ConnectedCaption(AddressText()));
            if (effects.courseChanged)
                UpdateTimingScreen();
            AfterReply();
        },
        this);
}

void MainWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    Exit1 = file->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("exitAction"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    About1 = help->addAction(QStringLiteral("&About..."));
    About1->setObjectName(QStringLiteral("aboutAction"));
    Listofimprovements1 = help->addAction(QStringLiteral("&List of Improvements"));
    Listofimprovements1->setObjectName(QStringLiteral("changeListAction"));

    QMenu* window = menuBar()->insertMenu(help->menuAction(), new QMenu(QStringLiteral("&Window"), this))->menu();
    FullScreenBoard1 = window->addAction(QStringLiteral("&Full Screen Board"));
    FullScreenBoard1->setObjectName(QStringLiteral("fullScreenBoardAction"));
    FullScreenBoard1->setShortcut(QKeySequence(Qt::Key_F11));
    NewBoardWindow1 = window->addAction(QStringLiteral("New &Board Window"));
    NewBoardWindow1->setObjectName(QStringLiteral("newBoardWindowAction"));
    AnnouncerView1 = window->addAction(QStringLiteral("&Announcer View"));
    AnnouncerView1->setObjectName(QStringLiteral("announcerViewAction"));
    window->addSeparator();
    HighContrast1 = window->addAction(QStringLiteral("&High Contrast"));
    HighContrast1->setObjectName(QStringLiteral("highContrastAction"));
    HighContrast1->setCheckable(true);
    HighContrast1->setChecked(settings_.highContrast());
    if (HighContrast1->isChecked())
        applyBoardContrast(*TimingGrid, *DNFPanel, true);

    PageControl1->addTab(TimingTabSheet, QStringLiteral("Timing"));
    PageControl1->addTab(CompetitorsTabSheet, QStringLiteral("Competitors"));
    PageControl1->addTab(RaceInformationTab, QStringLiteral("Race Information"));

    setTabOrder(SortComboBox, ViewdataButton);
    setTabOrder(ViewdataButton, CompGrid);
}

void MainWindow::ConnectHandlers()
{
    auto guarded = [this](void (MainWindow::*handler)()) {
        return [this, handler] { RunGuarded(boxes_, this, [this, handler] { (this->*handler)(); }); };
    };
    connect(Exit1, &QAction::triggered, this, guarded(&MainWindow::Exit1Click));
    connect(About1, &QAction::triggered, this, guarded(&MainWindow::About1Click));
    connect(Listofimprovements1, &QAction::triggered, this, guarded(&MainWindow::Listofimprovements1Click));
    connect(ViewdataButton, &QPushButton::clicked, this, guarded(&MainWindow::ViewdataButtonClick));
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { RunGuarded(boxes_, this, [this, index] { PageControl1Change(index); }); });
    connect(TimingGrid, &QTableWidget::itemSelectionChanged, this, guarded(&MainWindow::TimingGridClick));
    connect(CompGrid, &QTableWidget::cellDoubleClicked, this, guarded(&MainWindow::CompGridDblClick));
    connect(Timer1, &QTimer::timeout, this, guarded(&MainWindow::Timer1Timer));
    // CompDisplayTimerTimer guards its own steps so an error leaves the timer off.
    connect(CompDisplayTimer, &QTimer::timeout, this, &MainWindow::CompDisplayTimerTimer);
    connect(&IdTCPClient1, &TimingClient::connected, this, guarded(&MainWindow::IdTCPClient1Connected));
    connect(&IdTCPClient1, &TimingClient::disconnected, this, guarded(&MainWindow::IdTCPClient1Disconnected));
    connect(poll_, &PollSession::finished, this, &MainWindow::OnPollFinished);
    connect(poll_, &PollSession::failed, this, &MainWindow::OnPollFailed);
    connect(FullScreenBoard1, &QAction::triggered, this, guarded(&MainWindow::FullScreenBoard1Click));
    connect(NewBoardWindow1, &QAction::triggered, this, guarded(&MainWindow::NewBoardWindow1Click));
    connect(AnnouncerView1, &QAction::triggered, this, guarded(&MainWindow::AnnouncerView1Click));
    connect(HighContrast1, &QAction::toggled, this,
            [this](bool on) { RunGuarded(boxes_, this, [this, on] { HighContrast1Click(on); }); });
    connect(Banner, &ConnectionBanner::reconnectClicked, this, guarded(&MainWindow::ReconnectClick));
    connect(&IdTCPClient1, &TimingClient::connectFailed, this, [this](std::exception_ptr error) {
        // The connect window, hidden for good by now, shows no box: this one does.
        if (reconnecting_)
            ReconnectFailed(error);
    });

    OptionPanel->installEventFilter(this);
    TimingTabSheet->installEventFilter(this);
    SortComboBox->installEventFilter(this);
    SortComboBox->view()->installEventFilter(this);
}

void MainWindow::FormCreate()
{
    LastSequence = 0;
    raceState.DNFBib.clear();
    BuildCompetitorLayouts();
    timingBoard_->showInitialState();
    // Column 0 gets the tab's width minus 10 again once the window is first shown.
    timingGridSized_ = false;

    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

void MainWindow::FormShow()
{
    PageControl1->setCurrentWidget(CompetitorsTabSheet);
    CompDisplayTimer->start();
}

void MainWindow::FormResize()
{
    SizeCompGridColumns();
    statusPanels_->setSecondPanelWidth(frameGeometry().width() - StatusPanelAllowance);
    LayoutTimingScreen();
}

void MainWindow::PageControl1Change(int index)
{
    if (PageControl1->widget(index) == TimingTabSheet)
        LayoutTimingScreen();
}

void MainWindow::TimingGridClick()
{
    // Judged by the selection: a keyboard move selects the new row before it
    // becomes the current one.
    const QModelIndexList selected = TimingGrid->selectionModel()->selectedIndexes();
    const bool onlyFirstRow = !selected.isEmpty()
        && std::all_of(selected.begin(), selected.end(), [](const QModelIndex& index) { return index.row() == 0; });
    if (TimingGrid->rowCount() > 0 && !onlyFirstRow)
        timingBoard_->selectHeadingRow();
}

void MainWindow::CompGridDblClick()
{
    if (partners_.competitorInfo)
        partners_.competitorInfo->showCompetitor(raceState, *CompGrid);
}

void MainWindow::CompDisplayTimerTimer()
{
    CompDisplayTimer->stop();
    RunGuarded(boxes_, this, [this] {
        UpdateTitleLine();
        SortCompetitors();
        RefreshCompetitorList();
        ShowRaceInformation();
        CompDisplayTimer->start();
    });
}

void MainWindow::Timer1Timer()
{
    PollTimingProgram();
}

void MainWindow::IdTCPClient1Connected()
{
    appendLine(u"connected");
    if (partners_.connectWindow)
        partners_.connectWindow->setStatusText(QStringLiteral("Connected, requesting data..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ResetRaceData(raceState.RaceData());
    firstPoll_ = true;
    PollTimingProgram();
}

void MainWindow::IdTCPClient1Disconnected()
{
    appendLine(u"disconnected");
    Timer1->stop();
    poll_->Cancel();
}

void MainWindow::FormClose()
{
    IdTCPClient1.Disconnect();
    terminate_();
}

void MainWindow::Exit1Click()
{
    terminate_();
}

void MainWindow::About1Click()
{
    if (!partners_.aboutBox)
        return;
    partners_.aboutBox->show();
    partners_.aboutBox->raise();
    partners_.aboutBox->activateWindow();
}

void MainWindow::Listofimprovements1Click()
{
    ChangeListDialog::openModal(this);
}

void MainWindow::ViewdataButtonClick()
{
    if (!partners_.viewData)
        return;
    partners_.viewData->show();
    partners_.viewData->raise();
    partners_.viewData->activateWindow();
}

void MainWindow::PollTimingProgram()
{
    Timer1->stop();
    poll_->Start();
}

bool MainWindow::PollRunning() const
{
    return poll_->IsRunning();
}

void MainWindow::appendLine(const Text& text)
{
    if (partners_.viewData)
        partners_.viewData->appendLine(QString::fromStdU16String(text));
}

Text MainWindow::AddressText() const
{
    if (partners_.connectWindow)
        return partners_.connectWindow->addressText().toStdU16String();
    return IdTCPClient1.Host().toStdU16String();
}

void MainWindow::SetMainCaption(const Text& caption)
{
    setWindowTitle(QString::fromStdU16String(caption));
}

void MainWindow::OnPollFinished()
{
    Timer1->start();
    if (!firstPoll_)
        return;
    firstPoll_ = false;
    // The catch-up is history, not news.
    announcer_->Rebaseline(raceState);
    if (announcerWindow_)
        announcerWindow_->refresh();
    if (reconnecting_) {
        reconnecting_ = false;
        Banner->hide();
        return;
    }
    RunGuarded(boxes_, this, [this] {
        Timer1->start();
        if (partners_.connectWindow)
            partners_.connectWindow->hideConnectWindow();
        ShowMainWindow();
    });
}

void MainWindow::OnPollFailed(std::exception_ptr error)
{
    // The banner tells when the connection was lost, not when the box was closed.
    const QTime lostAt = QTime::currentTime();
    if (firstPoll_ && reconnecting_) {
        firstPoll_ = false;
        IdTCPClient1.Disconnect();
        ReconnectFailed(error);
        return;
    }
    if (firstPoll_) {
        // The session never started: the connection closes again and the
        // connect window reports why.
        firstPoll_ = false;
        IdTCPClient1.Disconnect();
        if (partners_.connectWindow) {
            partners_.connectWindow->showConnectError(error);
            return;
        }
    }
    RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); });
    if (isVisible())
        ShowConnectionLost(error, lostAt);
}

void MainWindow::ShowMainWindow()
{
    // The connect window is hidden for good, so a plain show leaves nothing
    // to block; closing this window ends the program.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    show();
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    RunGuarded(boxes_, this, [this] { FormShow(); });
    if (!timingGridSized_) {
        // The tabs get their size only once the shown window has been laid
        // out; every tab has the size of the current one.
        timingGridSized_ = true;
        QTimer::singleShot(0, this, [this] {
            // Unless the board has taken its shape already (the first poll
            // may have brought the course status).
            if (TimingGrid->columnCount() == 1)
                timingBoard_->showInitialState();
        });
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RunGuarded(boxes_, this, [this] { FormResize(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    RunGuarded(boxes_, this, [this] { FormClose(); });
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OptionPanel && event->type() == QEvent::Resize) {
        // The button keeps its place at the first size and follows the
        // strip's right end when the window grows or shrinks.
        const int left = ViewdataButtonLeft + width() - ClientWidth;
        ViewdataButton->move(std::max(Label2->geometry().right() + 8, left), 1);
    } else if (watched == TimingTabSheet && event->type() == QEvent::Resize) {
        // The tab also changes size without the window doing so, when the
        // connection banner comes or goes; the board must fill it still.
        RunGuarded(boxes_, this, [this] { LayoutTimingScreen(); });
    } else if ((watched == SortComboBox || watched == SortComboBox->view())
               && event->type() == QEvent::KeyPress) {
        // Only a pick from the list changes the sort choice, so typed keys are
        // dropped. Alt+Down and F4 still open the list, and the open list
        // still moves with the arrows, so the keyboard alone can choose.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inOpenList = watched == SortComboBox->view();
        if (IsTypedKey(*key) && !(inOpenList && key->text().isEmpty()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::UpdateTimingScreen()
{
    timingBoard_->showRace(raceState);
    for (BoardWindow* board : BoardWindows())
        board->showRace(raceState);
}

void MainWindow::LayoutTimingScreen()
{
    timingBoard_->relayout(raceState);
}

void MainWindow::BuildCompetitorLayouts()
{
    // A new list view starts with no layout chosen, so the first refresh fills the sort choices.
    competitorList_ = std::make_unique<CompetitorListView>(
        *CompGrid, *SortComboBox, RIL.items, *StatusBar1Panels[1], *StatusBar1Panels[2], raceState);
}

void MainWindow::SizeCompGridColumns()
{
    competitorList_->sizeColumns();
}

void MainWindow::UpdateTitleLine()
{
    competitorList_->updateTitleLine();
}

void MainWindow::SortCompetitors()
{
    competitorList_->sortCompetitors();
}

void MainWindow::RefreshCompetitorList()
{
    competitorList_->refreshList();
}

void MainWindow::ShowRaceInformation()
{
    competitorList_->showRaceInformation();
}

QList<BoardWindow*> MainWindow::BoardWindows() const
{
    QList<BoardWindow*> open;
    for (BoardWindow* board : boards_)
        if (board)
            open.append(board);
    return open;
}

BoardWindow* MainWindow::FullScreenBoard() const
{
    return projector_;
}

AnnouncerWindow* MainWindow::AnnouncerView() const
{
    return announcerWindow_;
}

void MainWindow::AfterReply()
{
    // The first poll's catch-up is taken in one go once it is done.
    if (firstPoll_)
        return;
    const QTime now = QTime::currentTime();
    announcer_->Observe(raceState, TimeOfDay{now.hour(), now.minute(), now.second()});
    if (announcerWindow_ && announcerWindow_->isVisible())
        announcerWindow_->refresh();
}

BoardWindow* MainWindow::OpenBoardWindow(bool projector)
{
    auto* board = new BoardWindow(raceState, projector ? BoardWindow::Mode::Projector : BoardWindow::Mode::Window, this);
    board->copyBoard(*TimingGrid, *DNFPanel);
    board->setHighContrast(HighContrast1->isChecked());
    boards_.removeAll(nullptr);
    boards_.append(board);
    return board;
}

void MainWindow::FullScreenBoard1Click()
{
    if (projector_) {
        projector_->close();
        return;
    }
    BoardWindow* board = OpenBoardWindow(true);
    projector_ = board;
    // Over this window, on its screen; this window itself is left alone.
    if (const QScreen* here = screen())
        board->setGeometry(here->geometry());
    board->showFullScreen();
    board->raise();
    board->activateWindow();
}

void MainWindow::NewBoardWindow1Click()
{
    BoardWindow* board = OpenBoardWindow(false);
    board->show();
    board->raise();
    board->activateWindow();
}

void MainWindow::AnnouncerView1Click()
{
    if (!announcerWindow_)
        announcerWindow_ = new AnnouncerWindow(*announcer_, raceState, this);
    announcerWindow_->show();
    announcerWindow_->raise();
    announcerWindow_->activateWindow();
}

void MainWindow::HighContrast1Click(bool on)
{
    applyBoardContrast(*TimingGrid, *DNFPanel, on);
    for (BoardWindow* board : BoardWindows())
        board->setHighContrast(on);
    settings_.setHighContrast(on);
}

void MainWindow::ReconnectClick()
{
    if (reconnecting_)
        return;
    reconnecting_ = true;
    Banner->setReconnecting(true);
    if (!IdTCPClient1.IsIdle())
        IdTCPClient1.Disconnect();
    // The database is emptied on connecting, so the catch-up starts from
    // the beginning again.
    LastSequence = 0;
    try {
        IdTCPClient1.Connect();
    } catch (...) {
        ReconnectFailed(std::current_exception());
    }
}

void MainWindow::ShowConnectionLost(std::exception_ptr error, const QTime& lostAt)
{
    Banner->showLost(lostAt, ConnectionBanner::errorMessage(error));
}

void MainWindow::ReconnectFailed(std::exception_ptr error)
{
    const QTime lostAt = QTime::currentTime();
    reconnecting_ = false;
    RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); });
    ShowConnectionLost(error, lostAt);
}
