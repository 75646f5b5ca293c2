/*
 * Shows one page of the results in a grid and turns the pages by a timer. The choice, the filter,
 * the page number, the follow list and the race itself all reach the screen through refresh, which
 * asks ResultsPage for the page, writes the cells and then colours the followed rows. Sizes are
 * kept apart from that: layoutGrid sets fonts, column widths and row heights whenever the content
 * widget is resized. The context menu is built anew from the current state at each opening.
 */
#include "ui/results/ResultsBoardWindow.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "display/BoardTitle.h"
#include "platform/Settings.h"
#include "race/ResultRules.h"
#include "session/FollowKeeper.h"
#include "session/RaceViews.h"
#include "ui/common/BandedFirstPaint.h"
#include "ui/common/CloseQuestion.h"
#include "ui/board/BoardCellDelegate.h"
#include "ui/board/BoardWindow.h"
#include "ui/common/QtTextGrid.h"

namespace {
QString toQString(const Text& text)
{
    return QString::fromStdU16String(text);
}
} // namespace

ResultsBoardWindow::ResultsBoardWindow(RaceViews& views, QWidget* parent)
    : QWidget(parent, Qt::Window), views_(views), state_(views.state()), follow_(views.follow().list())
{
    setObjectName(QStringLiteral("resultsBoardWindow"));
    setWindowTitle(tr("Results"));
    const auto translate = [](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    };
    words_ = TranslateResultsWords(translate);
    genderWords_ = TranslateRaceSummaryWords(translate);
    setAccessibleName(windowTitle());
    // Closing deletes the window, so a plain pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    closeQuestion_ = new CloseQuestion(*this);
    resize(1024, 768);
    QWidget* content = BandedFirstPaint::makeContent(*this);

    auto* titleRow = new QWidget(content);
    titleRow->setObjectName(QStringLiteral("resultsTitleRow"));
    heading_ = new QLabel(titleRow);
    heading_->setObjectName(QStringLiteral("resultsHeading"));
    heading_->setTextFormat(Qt::PlainText);
    pageLabel_ = new QLabel(titleRow);
    pageLabel_->setObjectName(QStringLiteral("resultsPage"));
    pageLabel_->setTextFormat(Qt::PlainText);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(8, 2, 8, 2);
    titleLayout->addWidget(heading_, 1);
    titleLayout->addWidget(pageLabel_);

    grid_ = new QTableWidget(content);
    grid_->setObjectName(QStringLiteral("resultsGrid"));
    grid_->setAccessibleName(tr("Results"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // Without a minimum of 0 the style's own minimum could keep narrow columns and low rows from
    // shrinking to the sizes layoutGrid sets.
    grid_->horizontalHeader()->setMinimumSectionSize(0);
    grid_->verticalHeader()->setMinimumSectionSize(0);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setShowGrid(false);
    grid_->setWordWrap(false);
    grid_->setTextElideMode(Qt::ElideNone);
    // A view does not own its delegate; the grid as parent deletes it.
    grid_->setItemDelegate(new BoardCellDelegate(grid_));
    grid_->setColumnCount(ResultsColumns);
    // One row more than a page holds: the real header is hidden and row 0 carries the headings.
    grid_->setRowCount(ResultsRowsPerPage + 1);
    contrastPanel_ = new QLabel(content);
    contrastPanel_->hide();

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleRow);
    layout->addWidget(grid_, 1);

    // The content widget is the grid's parent, which is how eventFilter recognises it.
    content->installEventFilter(this);

    pageTimer_ = new QTimer(this);
    pageTimer_->setObjectName(QStringLiteral("resultsPageTimer"));
    // At least one second: a setting of 0 would make the timer fire on every pass of the event
    // loop. The setting is read here only, so an open window keeps its pace.
    pageTimer_->setInterval(std::max(1, views_.settings().resultsPageSeconds()) * 1000);
    connect(pageTimer_, &QTimer::timeout, this, &ResultsBoardWindow::nextPage);
    pageTimer_->start();
    followMarks_ = NewFollowMarksAction(*this);
    connect(followMarks_, &QAction::toggled, this, &ResultsBoardWindow::refresh);
    // Before refresh, which picks the colour of followed rows from the grid's palette.
    setHighContrast(views_.settings().highContrast());
    refresh();

    connect(&views_, &RaceViews::boardChanged, this, &ResultsBoardWindow::onBoardChanged);
    connect(&views_.follow(), &FollowKeeper::changed, this, &ResultsBoardWindow::refresh);
    connect(&views_.settings(), &Settings::highContrastChanged, this, &ResultsBoardWindow::setHighContrast);
}

// A change that is skipped here is not queued. The page timer keeps running while the window is
// hidden and calls refresh without this test, so it brings the board up to date as well.
void ResultsBoardWindow::onBoardChanged()
{
    // Out of sight during a catch-up it waits for the next change.
    if (views_.mayWaitWhileHidden() && !isVisible())
        return;
    refresh();
}

void ResultsBoardWindow::setChoice(ResultsChoice choice)
{
    choice_ = choice;
    // The new list may have fewer pages, so it starts from the first; setFilter does the same.
    page_ = 1;
    refresh();
}

void ResultsBoardWindow::setFilter(const ListFilter& filter)
{
    filter_ = filter;
    page_ = 1;
    refresh();
}

void ResultsBoardWindow::setHighContrast(bool on)
{
    // Comes first, because with high contrast off the window and title colours below are taken
    // from the grid's palette.
    ApplyBoardContrast(*grid_, *contrastPanel_, on);
    QPalette p = palette();
    p.setColor(QPalette::Window, on ? QColor(Qt::black) : grid_->palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, on ? QColor(255, 221, 0) : grid_->palette().color(QPalette::Text));
    heading_->setPalette(p);
    pageLabel_->setPalette(p);
    setPalette(p);
}

void ResultsBoardWindow::nextPage()
{
    // No upper bound is checked here. From page 7 of 7 this asks for page 8, and refresh then
    // stores the page number that ResultsPage settled on.
    ++page_;
    refresh();
}

void ResultsBoardWindow::refresh()
{
    const ResultsPageView view = ResultsPage(state_, choice_, filter_, page_, ResultsRowsPerPage, words_);
    page_ = view.Page;
    const Text title = BoardTitleText(state_, tr("Run").toStdU16String(), genderWords_);
    // Without a race title its separator goes too, so the heading starts with "Results".
    const QString heading = (title.empty() ? QString() : toQString(title) + QStringLiteral("  \u00B7  "))
        + tr("Results") + QStringLiteral(" ") + toQString(view.Heading);
    heading_->setText(heading);
    pageLabel_->setText(toQString(view.PageText));

    QtTextGrid grid(*grid_);
    // The loop below reads ResultsColumns entries without a check, so the headings, like each row
    // of the view, must have that many.
    const std::vector<Text> headings = ResultsHeadings(ResultsKind(state_, choice_), words_);
    for (int col = 0; col < ResultsColumns; ++col)
        SetCellIfChanged(grid, col, 0, headings[static_cast<size_t>(col)]);
    for (int row = 0; row < ResultsRowsPerPage; ++row) {
        // Rows past the end of the list are written as empty text, or a short last page would
        // still show the page before. With 3 results, grid rows 1 to 3 are filled and those from 4
        // on are blanked.
        const bool filled = row < static_cast<int>(view.Rows.size());
        for (int col = 0; col < ResultsColumns; ++col)
            SetCellIfChanged(grid, col, row + 1,
                             filled ? view.Rows[static_cast<size_t>(row)][static_cast<size_t>(col)] : Text());
    }
    // The rank ends at its column's right edge: the bib beside it is centred
    // in its own, so the two never read as one number ("13 10").
    for (int row = 0; row <= ResultsRowsPerPage; ++row)
        for (const auto& [col, alignment] : {std::pair{0, Qt::AlignRight}, std::pair{1, Qt::AlignHCenter},
                                             std::pair{ResultsColumns - 1, Qt::AlignRight}})
            if (QTableWidgetItem* item = grid_->item(row, col))
                item->setTextAlignment(alignment | Qt::AlignVCenter);

    // Followed competitors stand out, as on the Timing board.
    const bool dark = grid_->palette().color(QPalette::Base).lightness() < 128;
    const QBrush followed(dark ? QColor(20, 60, 140) : QColor(190, 220, 255));
    // May be null, in which case no row is marked.
    const SexType* block = state_.CurrentSexData();
    for (int row = 1; row <= ResultsRowsPerPage; ++row) {
        const auto at = static_cast<size_t>(row - 1);
        // Slots runs parallel to the page's rows: entry 0 is the index in Competitors of the
        // competitor in grid row 1. The size test has to come before the lookup, as a short page
        // has fewer slots than the grid has rows.
        const bool marked = block && followMarks_->isChecked() && !follow_.Empty() && at < view.Slots.size()
            && follow_.Follows(block->Competitors[view.Slots[at]]);
        // An invalid variant clears the background, so a mark does not stay behind when another
        // competitor moves into the row.
        const QVariant brush = marked ? QVariant(followed) : QVariant();
        for (int col = 0; col < ResultsColumns; ++col) {
            QTableWidgetItem* item = grid_->item(row, col);
            // Cells without an item need no clearing. In a marked row the missing items are
            // created, so that the colour runs across the whole row, empty cells included.
            if (!item && !marked)
                continue;
            if (!item) {
                item = new QTableWidgetItem;
                grid_->setItem(row, col, item);
            }
            // Setting the same brush again would cause a needless repaint.
            if (item->data(Qt::BackgroundRole) != brush)
                item->setData(Qt::BackgroundRole, brush);
        }
    }
}

void ResultsBoardWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("resultsMenu"));
    QAction* run = menu.addAction(tr("Current run"));
    // A click flips the tick by itself, but the menu lives for one opening only, so the ticks come
    // from choice_ and filter_ each time.
    run->setCheckable(true);
    run->setChecked(choice_ == ResultsChoice::CurrentRun);
    connect(run, &QAction::triggered, this, [this] { setChoice(ResultsChoice::CurrentRun); });
    QAction* combined = menu.addAction(tr("Combined"));
    combined->setCheckable(true);
    combined->setChecked(choice_ == ResultsChoice::Combined);
    // Combined can be picked only in a race of exactly two runs.
    combined->setEnabled(CurrentHeader(state_).NumRuns == 2);
    connect(combined, &QAction::triggered, this, [this] { setChoice(ResultsChoice::Combined); });
    menu.addSection(tr("Classes"));
    QAction* all = menu.addAction(tr("All classes"));
    all->setCheckable(true);
    all->setChecked(filter_.Classes.empty());
    // A fresh filter drops the team and club choices too, not only the classes.
    connect(all, &QAction::triggered, this, [this] { setFilter(ListFilter{}); });
    for (const Text& cls : FilterChoices(state_, &QBCompetitorType::CompClass)) {
        QAction* action = menu.addAction(toQString(cls));
        action->setCheckable(true);
        action->setChecked(filter_.Classes.contains(cls));
        // Connected after setChecked, so that setting the tick does not itself change the filter.
        // The class is captured by value because the loop's reference is gone by the time the menu
        // runs. Unticking the last class leaves the set empty, which counts as all classes.
        connect(action, &QAction::toggled, this, [this, cls](bool on) {
            ListFilter filter = filter_;
            if (on)
                filter.Classes.insert(cls);
            else
                filter.Classes.erase(cls);
            setFilter(filter);
        });
    }
    menu.addSeparator();
    // This action and the close action outlive the menu, which does not own actions handed to it,
    // so the follow tick is remembered between openings.
    menu.addAction(followMarks_);
    menu.addSeparator();
    menu.addAction(closeQuestion_->action());
    menu.exec(event->globalPos());
}

void ResultsBoardWindow::setCloseQuestion(MessageBoxes* boxes)
{
    closeQuestion_->setBoxes(boxes);
}

void ResultsBoardWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F11) {
        isFullScreen() ? showNormal() : showFullScreen();
        return;
    }
    // Outside full screen Esc is left to the base class.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        showNormal();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ResultsBoardWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The content's own layout has placed the grid by the time its resize
    // comes here; the window's resize comes before that.
    if (watched == grid_->parentWidget() && event->type() == QEvent::Resize)
        layoutGrid();
    // The event is only observed; the content widget still gets it.
    return QWidget::eventFilter(watched, event);
}

void ResultsBoardWindow::layoutGrid()
{
    // The Timing board's rules: widths from the width, rows fill the height,
    // the type from the smaller of the two.
    const int rows = ResultsRowsPerPage + 1;
    QFont font = grid_->font();
    font.setBold(true);
    // The divisions are whole numbers. With 22 rows, a grid 1024 wide and 660 high allows 22 by
    // width and 30 * 6 / 10 = 18 by height, so the type is 18 pixels. It never goes below 10.
    font.setPixelSize(std::max(10, std::min(grid_->width() / 45, grid_->height() / rows * 6 / 10)));
    grid_->setFont(font);
    QFont title = font;
    title.setPixelSize(font.pixelSize() * 11 / 10);
    heading_->setFont(title);
    pageLabel_->setFont(title);
    // The title's new type changes its height and so the grid's: the rows
    // share the height the grid has after that, or the last one is cut.
    heading_->parentWidget()->updateGeometry();
    // Runs the layout now and not at the next event, since the grid's size is read right below.
    if (QLayout* layout = grid_->parentWidget()->layout())
        layout->activate();
    // Keeps 20 pixels free. A grid 1024 wide shares out 1004, and a column of 10 percent gets 100,
    // rounded down.
    const int width = std::max(0, grid_->width() - 20);
    for (int col = 0; col < ResultsColumns; ++col)
        grid_->setColumnWidth(col, ResultsColumnPercents[col] * width / 100);
    // All rows get the same height: (660 - 4) / 22 = 29. The lower bound of 1 covers a grid that
    // has no height yet.
    grid_->verticalHeader()->setDefaultSectionSize(std::max(1, (grid_->height() - 4) / rows));
}
