/*
 * Draws the race views' board on a grid and a DNF panel that belong to a page or window. A new
 * board arrives in onBoardChanged, which either draws it at once or sets outOfDate_ so that the
 * container's next Show event does. showBoard writes the board through TimingBoard, lays the
 * columns out again if the headings were set, then refreshes the panel, the follow marks and the
 * running times. Running times are kept under an item role of their own, so a tick changes them
 * without touching the board's text.
 */
#include "ui/board/TimingBoardView.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QObject>
#include <QTableWidget>
#include <algorithm>

#include <QEvent>
#include <QTime>

#include "display/CompetitorMarks.h"
#include "display/CourseClock.h"
#include "race/ResultRules.h"
#include "session/FollowKeeper.h"
#include "session/RaceViews.h"
#include "ui/board/BoardCellDelegate.h"

// The container is the QObject parent, so the view is deleted with it; the views, grid and panel
// are held by reference and must live as long.
TimingBoardView::TimingBoardView(RaceViews& views, QTableWidget& grid, QLabel& dnfPanel, QWidget& container)
    : QObject(&container), views_(views), grid_(grid), dnfPanel_(dnfPanel), container_(container), textGrid_(grid),
      words_(TranslateTimingWords([](const char* context, const char* english) {
          return QCoreApplication::translate(context, english).toStdU16String();
      }))
{
    grid_.horizontalHeader()->hide();
    grid_.verticalHeader()->hide();
    // Fixed sections can't be dragged by the user; widths and heights come from applyLayout and
    // showInitialState.
    grid_.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row heights follow the tab, however small the font makes them.
    grid_.horizontalHeader()->setMinimumSectionSize(0);
    grid_.verticalHeader()->setMinimumSectionSize(0);
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPixelSize(11);
    gridFont.setBold(true);
    grid_.setFont(gridFont);
    grid_.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_.setSelectionMode(QAbstractItemView::SingleSelection);
    grid_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_.setWordWrap(false);
    grid_.setTextElideMode(Qt::ElideNone);
    grid_.setShowGrid(false);
    // setItemDelegate takes no ownership, so the grid is made the delegate's parent to free it.
    grid_.setItemDelegate(new BoardCellDelegate(&grid_));
    if (grid_.accessibleName().isEmpty())
        grid_.setAccessibleName(QStringLiteral("Timing"));

    // geometry() reads this size back when the panel's place is worked out.
    dnfPanel_.setFixedSize(TimingDNFPanelWidth, TimingDNFPanelHeight);
    QFont panelFont(QStringLiteral("Tahoma"));
    panelFont.setPixelSize(13);
    dnfPanel_.setFont(panelFont);
    QPalette panelPalette = dnfPanel_.palette();
    panelPalette.setColor(QPalette::Window, panelPalette.color(QPalette::Dark));
    dnfPanel_.setPalette(panelPalette);
    dnfPanel_.setAutoFillBackground(true);
    dnfPanel_.setFrameStyle(QFrame::Panel | QFrame::Raised);
    dnfPanel_.setAlignment(Qt::AlignCenter);
    // Plain text keeps a caption with markup characters from being read as rich text.
    dnfPanel_.setTextFormat(Qt::PlainText);
    dnfPanel_.hide();

    // Drawn before the signals are connected. shown() is emitted in here too, before a caller can
    // connect to it, so whoever builds the view must do its own first update.
    showInitialState();
    showBoard();

    connect(&views_, &RaceViews::boardChanged, this, &TimingBoardView::onBoardChanged);
    connect(&views_, &RaceViews::runningTimesTick, this, qOverload<>(&TimingBoardView::showRunningTimes));
    connect(&views_.follow(), &FollowKeeper::changed, this, &TimingBoardView::markFollowed);
    container_.installEventFilter(this);
}

void TimingBoardView::showInitialState()
{
    // A started board keeps its rows, so a late call does no harm.
    if (views_.board().Started())
        return;
    TimingBoard::ShowNotStarted(textGrid_, words_);
    ApplyBoardSpans(grid_);
    // A container 800 wide gives a column of 790; one of 6 gives 0, not -4.
    grid_.setColumnWidth(0, std::max(0, container_.width() - 10));
    grid_.selectRow(0);
}

void TimingBoardView::onBoardChanged()
{
    // Several boards that arrive while hidden cost a single redraw once the container shows.
    if (views_.mayWaitWhileHidden() && !container_.isVisible()) {
        outOfDate_ = true;
        return;
    }
    showBoard();
}

bool TimingBoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &container_ && event->type() == QEvent::Show && outOfDate_)
        showBoard();
    // The base class returns false, so the container still gets its event.
    return QObject::eventFilter(watched, event);
}

void TimingBoardView::showBoard()
{
    // Cleared on every draw, whatever called for it, so the next Show event doesn't draw the same
    // board again.
    outOfDate_ = false;
    const CourseBoard& board = views_.board();
    TimingBoard timing(textGrid_, words_, look_);
    const TimingUpdate update = timing.Show(board);
    if (update.HeadingsSet) {
        markResultColumns();
        if (board.Started())
            applyLayout(timing.LayoutTimingScreen(geometry(), board.Runs, board.LeaderKind));
        else
            showInitialState();
        // New columns join the selected row, so the whole row stays marked.
        grid_.selectRow(std::max(0, grid_.currentRow()));
    }
    applyPanel(update.Panel);
    markFollowed();
    showRunningTimes();
    emit shown();
}

// Reads the grid's palette at each call, so it has to run after a contrast change, not before it.
void TimingBoardView::markFollowed()
{
    const std::vector<int> rows = FollowedBoardRows(views_.board(), views_.state(), views_.follow().list());
    // Pale blue on a light board, deep blue on a dark (high-contrast) one.
    const bool dark = grid_.palette().color(QPalette::Base).lightness() < 128;
    const QBrush followed(dark ? QColor(20, 60, 140) : QColor(190, 220, 255));
    for (int row = 0; row < grid_.rowCount(); ++row) {
        const bool marked = std::find(rows.begin(), rows.end(), row) != rows.end();
        // An empty QVariant removes the brush, and the cell falls back to the grid's own
        // background.
        const QVariant brush = marked ? QVariant(followed) : QVariant();
        for (int col = 0; col < grid_.columnCount(); ++col) {
            QTableWidgetItem* item = grid_.item(row, col);
            if (!item) {
                if (!marked)
                    continue;
                item = new QTableWidgetItem;
                grid_.setItem(row, col, item);
            }
            // Writing only real differences spares the grid a change signal and repaint for each
            // cell.
            if (item->data(Qt::BackgroundRole) != brush)
                item->setData(Qt::BackgroundRole, brush);
        }
    }
}

void TimingBoardView::relayout()
{
    const CourseBoard& board = views_.board();
    applyLayout(TimingBoard(textGrid_, words_, look_).LayoutTimingScreen(geometry(), board.Runs, board.LeaderKind));
}

void TimingBoardView::setLook(const BoardLook& look)
{
    if (look == look_)
        return;
    look_ = look;
    // showBoard lays out only when the headings were set, so relayout follows to bring the new
    // look to widths and type in either case.
    showBoard();
    relayout();
}

void TimingBoardView::markResultColumns()
{
    const CourseBoard& board = views_.board();
    const BoardColumns columns = BoardColumnsFor(look_.Layout, board.Columns == 6 ? 1 : 2, board.LeaderKind);
    const auto first = std::find_if(columns.begin(), columns.end(),
                                    [](const BoardColumnShare& c) { return IsResultColumn(c.Column); });
    // With no result column, first is the end of the list and the property holds the column count:
    // 6 for columns 0 to 5, which matches none of them.
    grid_.setProperty(BoardFirstResultColumnProperty, static_cast<int>(first - columns.begin()));
}

// TimingPage calls this from its selection handler. Selecting row 0 triggers that handler again,
// which then finds only row 0 selected and stops.
void TimingBoardView::selectHeadingRow()
{
    if (grid_.rowCount() > 0)
        grid_.selectRow(0);
}

// Sizes as they stand at the call: during a resize the container can already have its new size
// while the grid still has the old one.
TimingGeometry TimingBoardView::geometry() const
{
    TimingGeometry geometry;
    geometry.TabWidth = container_.width();
    geometry.TabHeight = container_.height();
    geometry.GridWidth = grid_.width();
    geometry.GridHeight = grid_.height();
    geometry.PanelWidth = dnfPanel_.width();
    geometry.PanelHeight = dnfPanel_.height();
    return geometry;
}

void TimingBoardView::applyLayout(const TimingLayout& layout)
{
    ApplyBoardSpans(grid_);
    // The grid and the layout may differ in column count; the shorter one sets the limit.
    const int cols = std::min<int>(grid_.columnCount(), static_cast<int>(layout.ColumnWidths.size()));
    for (int col = 0; col < cols; ++col) {
        const int width = std::max(0, layout.ColumnWidths[static_cast<size_t>(col)]);
        if (grid_.columnWidth(col) != width)
            grid_.setColumnWidth(col, width);
    }

    // The default size covers the rows that exist and those added later.
    grid_.verticalHeader()->setDefaultSectionSize(std::max(0, layout.RowHeight));

    // A tab too small for a 1-point font keeps the font it has.
    if (layout.FontPoints && *layout.FontPoints > 0 && grid_.font().pointSize() != *layout.FontPoints) {
        // A font set in pixels reports a point size of -1, so the constructor's 11-pixel font
        // gives way to the first usable point size.
        QFont font = grid_.font();
        font.setPointSize(*layout.FontPoints);
        grid_.setFont(font);
    }

    // The panel's position is relative to the grid, wherever the panel lives.
    QPoint origin;
    // A panel inside the grid needs no offset. Otherwise the grid's place is added: a grid at (0,
    // 40) and a layout position of (10, 5) put the panel at (10, 45). mapTo requires the parent to
    // be an ancestor of the grid.
    QWidget* panelParent = dnfPanel_.parentWidget();
    if (panelParent && panelParent != &grid_ && panelParent->isAncestorOf(&grid_))
        origin = grid_.mapTo(panelParent, QPoint(0, 0));
    dnfPanel_.move(origin + QPoint(layout.PanelLeft, layout.PanelTop));
}

void TimingBoardView::applyPanel(const DnfPanelState& panel)
{
    if (!panel.Visible) {
        dnfPanel_.hide();
        return;
    }
    const QString caption = QString::fromStdU16String(panel.Caption);
    if (dnfPanel_.text() != caption)
        dnfPanel_.setText(caption);
    dnfPanel_.show();
    // Raised above its siblings, or the grid could cover it.
    dnfPanel_.raise();
}

void TimingBoardView::showRunningTimes()
{
    // Microseconds since local midnight. A full day is 86,400,000,000, too many for 32 bits, hence
    // the int64_t factor.
    showRunningTimes(views_.boardClock(), QTime::currentTime().msecsSinceStartOfDay() * int64_t{1000});
}

void TimingBoardView::showRunningTimes(const CourseClock* clock, int64_t now)
{
    constexpr int OnCourseLabelRow = 4;
    auto overlay = [this](int row, int col, const QString& text) {
        if (row >= grid_.rowCount() || col < 0 || col >= grid_.columnCount())
            return;
        QTableWidgetItem* item = grid_.item(row, col);
        // Clearing a cell that has no item creates none.
        if (!item) {
            if (text.isEmpty())
                return;
            item = new QTableWidgetItem;
            grid_.setItem(row, col, item);
        }
        if (item->data(BoardOverlayRole).toString() != text)
            item->setData(BoardOverlayRole, text.isEmpty() ? QVariant() : QVariant(text));
    };
    // The one-column "not started" grid has no On Course lines to write on.
    const bool board = grid_.rowCount() == TimingRowsPerBoard && grid_.columnCount() > 1;
    if (!board)
        return;
    const RaceState& state = views_.state();
    const int last = grid_.columnCount() - 1;
    bool any = false;
    for (int i = 0; i < CourseBoard::OnCourseRows; ++i) {
        QString shown;
        // Without a clock the text stays empty, and the calls below wipe the figures left from the
        // last tick.
        if (clock) {
            if (const QBCompetitorType* c = RowCompetitor(state, views_.board().OnCourse[static_cast<size_t>(i)])) {
                // The second run counts only in a two-run race and once its start is set; with
                // NumRuns 2 and Time[2].MicroStart 0, the first run's start is used.
                const int run = CurrentHeader(state).NumRuns == 2 && c->Time[2].MicroStart != 0 ? 2 : 1;
                // No running time leaves the cell blank. Of the formatted text only the part after
                // the last space is kept, so padding in front is dropped.
                if (const std::optional<int32_t> ms = clock->RunningTime(c->Time[run].MicroStart, now))
                    shown = QString::fromStdU16String(RunningTimeText(*ms)).section(QLatin1Char(' '), -1);
            }
        }
        // One figure on any line is enough to keep the label; it goes when the last figure does.
        any = any || !shown.isEmpty();
        overlay(OnCourseGridRow + i, last, shown);
        // A layout of more columns leaves none where the last one was.
        for (int col = 0; col < last; ++col)
            overlay(OnCourseGridRow + i, col, QString());
    }
    // The section line says what the figures are.
    overlay(OnCourseLabelRow, 0, any ? QObject::tr("running time") : QString());
}
