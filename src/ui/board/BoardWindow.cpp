/*
 * Runs the timing board in a window of its own: a title row with a clock above a grid that
 * TimingBoardView fills, with the notice panel laid over it. This class decides sizes, colours,
 * keys and menu, and passes the look on to the view. Changes of size, look or board contents end
 * in a relayout, where the notice is sized before the view places things. High contrast swaps the
 * grid's palette and delegate and keeps the former ones for the way back.
 */
#include "ui/common/KeyboardParts.h"
#include "ui/board/BoardWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVariant>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "display/BoardTitle.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "ui/common/BandedFirstPaint.h"
#include "ui/common/CloseQuestion.h"
#include "ui/board/BoardCellDelegate.h"
#include "ui/common/LargeTypeLabel.h"
#include "ui/common/LinkSign.h"
#include "ui/board/TimingBoardView.h"

namespace {

const QColor ContrastBackground(Qt::black);
const QColor ContrastText(Qt::white);
const QColor ContrastResult(255, 221, 0); // a yellow that stays yellow on cheap projectors
const QColor ContrastLine(80, 80, 80);
const QColor ContrastSelection(48, 48, 48);
const QColor ContrastPanel(48, 48, 48);

// Dynamic property under which a widget carries its saved palette; it is present just while
// contrast colours are applied.
const char NormalPaletteProperty[] = "glidepaneNormalPalette";

constexpr int FirstResultColumn = 5;
constexpr int SectionLabelRows[] = {1, 4, 9, 14};

// Bibs and names white; headings, section labels and results yellow; the
// lines between rows dark grey. Keeps the grid's own delegate to give back.
class ContrastDelegate : public BoardCellDelegate {
public:
    // The parent is the grid, which isYellow asks for its first result column. The normal delegate
    // is only referred to, through a QPointer, and is not owned here.
    ContrastDelegate(QAbstractItemDelegate* normal, QObject* parent)
        : BoardCellDelegate(parent), normal_(normal)
    {
    }
    QAbstractItemDelegate* normalDelegate() const { return normal_; }

protected:
    QColor lineColour(const QStyleOptionViewItem&) const override { return ContrastLine; }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        BoardCellDelegate::initStyleOption(option, index);
        const QColor colour = isYellow(index) ? ContrastResult : ContrastText;
        // Text and HighlightedText get the same colour, so selecting a cell changes its background
        // but not its type.
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
        option->palette.setColor(QPalette::Highlight, ContrastSelection);
        option->palette.setColor(QPalette::Base, ContrastBackground);
    }

private:
    bool isYellow(const QModelIndex& index) const
    {
        if (index.model()->rowCount() != TimingRowsPerBoard)
            return false; // the "not started" cell
        // A grid may name its own first result column; without that property, column 5 counts as
        // the first.
        const QVariant first = parent() ? parent()->property(BoardFirstResultColumnProperty) : QVariant();
        if (index.row() == 0 || index.column() >= (first.isValid() ? first.toInt() : FirstResultColumn))
            return true;
        // Section labels stand in column 0, so the other cells of those rows keep the colour their
        // column gives them.
        return index.column() == 0
            && std::find(std::begin(SectionLabelRows), std::end(SectionLabelRows), index.row())
                   != std::end(SectionLabelRows);
    }

    QPointer<QAbstractItemDelegate> normal_;
};

// The palette a widget had before high contrast, so switching off restores
// exactly that.
void keepNormalPalette(QWidget& widget)
{
    // Saves on the first call only. A second call with contrast already on would otherwise store
    // the contrast palette as the normal one.
    if (!widget.property(NormalPaletteProperty).isValid())
        widget.setProperty(NormalPaletteProperty, QVariant::fromValue(widget.palette()));
}

void restoreNormalPalette(QWidget& widget)
{
    const QVariant normal = widget.property(NormalPaletteProperty);
    if (!normal.isValid())
        return;
    widget.setPalette(normal.value<QPalette>());
    // Setting an invalid QVariant removes the property, so the next switch to contrast saves the
    // palette afresh.
    widget.setProperty(NormalPaletteProperty, QVariant());
}

} // namespace

void ApplyBoardContrast(QTableWidget& grid, QLabel& dnfPanel, bool highContrast)
{
    // The delegate's type tells whether contrast is already on, which makes repeated calls with
    // the same value harmless.
    auto* contrast = dynamic_cast<ContrastDelegate*>(grid.itemDelegate());
    if (highContrast) {
        keepNormalPalette(grid);
        QPalette palette = grid.palette();
        palette.setColor(QPalette::Base, ContrastBackground);
        palette.setColor(QPalette::Window, ContrastBackground);
        palette.setColor(QPalette::Text, ContrastText);
        palette.setColor(QPalette::Highlight, ContrastSelection);
        palette.setColor(QPalette::HighlightedText, ContrastResult);
        grid.setPalette(palette);
        // Only when none is in place, since a second one would take the first for the normal
        // delegate and the way back would be lost.
        if (!contrast)
            grid.setItemDelegate(new ContrastDelegate(grid.itemDelegate(), &grid));

        keepNormalPalette(dnfPanel);
        QPalette panel = dnfPanel.palette();
        panel.setColor(QPalette::Window, ContrastPanel);
        panel.setColor(QPalette::WindowText, ContrastResult);
        dnfPanel.setPalette(panel);
    } else {
        restoreNormalPalette(grid);
        if (contrast) {
            grid.setItemDelegate(contrast->normalDelegate());
            // The grid has its former delegate back before this one goes, and deleteLater puts the
            // deletion off until control returns to the event loop.
            contrast->deleteLater();
        }
        restoreNormalPalette(dnfPanel);
    }
    grid.viewport()->update();
}

// The action belongs to the window and starts unchecked; it does nothing until the caller connects
// its toggled signal.
QAction* NewFollowMarksAction(QWidget& window)
{
    auto* action = new QAction(QObject::tr("Mark Followed Competitors"), &window);
    action->setObjectName(QStringLiteral("followMarksAction"));
    action->setCheckable(true);
    action->setChecked(false);
    return action;
}

BoardWindow::BoardWindow(RaceViews& views, Mode mode, QWidget* parent)
    : QWidget(parent, Qt::Window),
      views_(views),
      mode_(mode),
      genderWords_(TranslateRaceSummaryWords([](const char* context, const char* english) {
          return QCoreApplication::translate(context, english).toStdU16String();
      }))
{
    setObjectName(QStringLiteral("boardWindow"));
    setWindowTitle(tr("Timing"));
    // Closing destroys the window, so whoever holds a pointer to it must expect it to go.
    setAttribute(Qt::WA_DeleteOnClose);
    if (mode_ == Mode::Projector)
        AddCloseKeys(*this, false);
    resize(800, 450);
    QWidget* content = BandedFirstPaint::makeContent(*this);

    linkSign_ = new LinkSign(content);
    QFont signFont = linkSign_->font();
    signFont.setPixelSize(22);
    linkSign_->setFont(signFont);
    titleRow_ = new QWidget(content);
    titleRow_->setObjectName(QStringLiteral("boardTitleRow"));
    titleRow_->setAutoFillBackground(true);
    title_ = new LargeTypeLabel(titleRow_);
    title_->setObjectName(QStringLiteral("boardTitle"));
    title_->setTextFormat(Qt::PlainText);
    clock_ = new LargeTypeLabel(titleRow_);
    clock_->setObjectName(QStringLiteral("boardClock"));
    clock_->setTextFormat(Qt::PlainText);
    auto* titleLayout = new QHBoxLayout(titleRow_);
    titleLayout->setContentsMargins(8, 2, 8, 2);
    // The title takes the spare width and the clock keeps its own, which is why showTitle shortens
    // the title and not the clock.
    titleLayout->addWidget(title_, 1);
    titleLayout->addWidget(clock_);
    titleClock_ = new QTimer(this);
    titleClock_->setObjectName(QStringLiteral("boardTitleClock"));
    titleClock_->setInterval(1000);
    boardArea_ = new QWidget(content);
    boardArea_->setObjectName(QStringLiteral("boardArea"));
    linkCorner_ = new LinkCorner(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(linkSign_);
    layout->addWidget(titleRow_);
    layout->addWidget(boardArea_, 1);
    layout->addWidget(linkCorner_);

    grid_ = new QTableWidget(boardArea_);
    grid_->setObjectName(QStringLiteral("boardGrid"));
    grid_->setAccessibleName(tr("Timing board"));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dnfPanel_ = new QLabel(boardArea_);
    dnfPanel_->setObjectName(QStringLiteral("boardDnfPanel"));
    // The view works on the grid, panel and area made above, so they have to exist first;
    // buildActions in turn reads the view's look to check the right layout.
    view_ = new TimingBoardView(views_, *grid_, *dnfPanel_, *boardArea_);
    buildActions();
    // A coach's follow list is not for the venue's screens.
    view_->setShowsFollowMarks(false);
    followMarks_ = NewFollowMarksAction(*this);
    connect(followMarks_, &QAction::toggled, view_, &TimingBoardView::setShowsFollowMarks);
    // The signals connected further down report changes only, so the present contrast and link
    // status are applied here by hand.
    setHighContrast(views_.settings().highContrast());
    showLinkStatus(views_.session().linkStatus());

    connect(grid_, &QTableWidget::itemSelectionChanged, this, [this] {
        // Row 0 is the heading row and -1 means no current row; both are left alone.
        if (grid_->currentRow() > 0)
            view_->selectHeadingRow();
    });
    // The grid has the focus; its keys reach the window through this.
    grid_->installEventFilter(this);
    // The sign comes and goes: the board follows the room it leaves.
    boardArea_->installEventFilter(this);
    connect(titleClock_, &QTimer::timeout, this, &BoardWindow::showTitle);
    connect(view_, &TimingBoardView::shown, this, &BoardWindow::onBoardShown);
    connect(&views_.settings(), &Settings::highContrastChanged, this, &BoardWindow::setHighContrast);
    connect(&views_.session(), &RaceSession::linkStatusChanged, this, &BoardWindow::showLinkStatus);
    titleClock_->start();
    // The font comes before the text, because showTitle measures with it when it shortens the
    // title.
    sizeTitle();
    showTitle();
}

BoardWindow::~BoardWindow() = default;

void BoardWindow::buildActions()
{
    auto* layouts = new QActionGroup(this);
    // Actions are appended in the order of the enum values, so an action's place in layoutActions_
    // is its layout's number. setLook relies on this to find the one to check.
    for (int i = 0; i < BoardLayoutCount; ++i) {
        const auto kind = static_cast<BoardLayoutKind>(i);
        QAction* action = layouts->addAction(
            QCoreApplication::translate("BoardLayout", BoardLayoutEnglishName(kind)));
        action->setObjectName(QStringLiteral("boardLayoutAction%1").arg(i));
        action->setCheckable(true);
        action->setChecked(kind == view_->look().Layout);
        // triggered comes from a user's choice and not from setChecked, so the checks made in
        // setLook do not come back here.
        connect(action, &QAction::triggered, this, [this, kind] {
            BoardLook look = view_->look();
            look.Layout = kind;
            setLook(look);
            // Sent from here and from stepSize but not from setLook, so a look set by the program
            // is not reported as a choice.
            emit lookChosen(this->look());
        });
        layoutActions_.append(action);
    }
    largerAction_ = new QAction(tr("&Larger Type"), this);
    largerAction_->setObjectName(QStringLiteral("boardLargerAction"));
    // On many keyboards plus is the shifted equals key, so Ctrl with the unshifted key works as
    // well.
    largerAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    smallerAction_ = new QAction(tr("&Smaller Type"), this);
    smallerAction_->setObjectName(QStringLiteral("boardSmallerAction"));
    smallerAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(largerAction_, &QAction::triggered, this, [this] { stepSize(1); });
    connect(smallerAction_, &QAction::triggered, this, [this] { stepSize(-1); });
    for (QAction* action : {largerAction_, smallerAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only while its action sits on a widget, and the context menu exists
        // just while it is open.
        addAction(action);
    }
    // The projected board has the close keys of the window it covers.
    if (mode_ == Mode::Window)
        closeQuestion_ = new CloseQuestion(*this);
}

void BoardWindow::setLook(const BoardLook& look)
{
    BoardLook kept = look;
    // stepSize adds its step without looking at the limits and leans on this: one step beyond the
    // largest comes back as the largest.
    kept.SizeStep = std::clamp(kept.SizeStep, MinBoardSizeStep, MaxBoardSizeStep);
    view_->setLook(kept);
    const int chosen = static_cast<int>(kept.Layout);
    for (int i = 0; i < layoutActions_.size(); ++i)
        layoutActions_[i]->setChecked(i == chosen);
    // At either end of the range the action that would lead out of it is disabled, and its
    // shortcut with it.
    largerAction_->setEnabled(kept.SizeStep < MaxBoardSizeStep);
    smallerAction_->setEnabled(kept.SizeStep > MinBoardSizeStep);
    relayout();
}

const BoardLook& BoardWindow::look() const
{
    return view_->look();
}

void BoardWindow::stepSize(int by)
{
    BoardLook look = view_->look();
    look.SizeStep += by;
    setLook(look);
    // Sends the look as kept after clamping, not the local copy, which may lie outside the range.
    emit lookChosen(this->look());
}

void BoardWindow::setCloseQuestion(MessageBoxes* boxes)
{
    if (closeQuestion_)
        closeQuestion_->setBoxes(boxes);
}

void BoardWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Its own items only: the window's key actions have no text to show.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("boardMenu"));
    menu.addActions(layoutActions_);
    menu.addSeparator();
    menu.addAction(largerAction_);
    menu.addAction(smallerAction_);
    menu.addSeparator();
    menu.addAction(followMarks_);
    if (closeQuestion_) {
        menu.addSeparator();
        menu.addAction(closeQuestion_->action());
    }
    // Blocks until the menu closes, so the menu can live on the stack; the actions belong to
    // others and outlive it.
    menu.exec(event->globalPos());
}

// Runs every second from the timer and also after a resize or a newly shown board, so texts are
// set only when they differ.
void BoardWindow::showTitle()
{
    const QTime now = QTime::currentTime();
    const QString clock = QString::fromStdU16String(TimeOfDayText(TimeOfDay{now.hour(), now.minute(), now.second()}));
    if (clock_->text() != clock)
        clock_->setText(clock);
    const Text title = BoardTitleText(views_.state(), tr("Run").toStdU16String(), genderWords_);
    // One line whatever the window's width: a long race name gives way first.
    const QString shown = title_->fontMetrics().elidedText(QString::fromStdU16String(title), Qt::ElideMiddle,
                                                           std::max(0, title_->contentsRect().width()));
    if (title_->text() != shown)
        title_->setText(shown);
    // The tool tip keeps the whole title, however much of it the row has room for.
    title_->setToolTip(QString::fromStdU16String(title));
}

void BoardWindow::sizeTitle()
{
    // As large as the board's own rows are high, near enough.
    QFont font = grid_->font();
    font.setBold(true);
    // The tighter of width and height decides: at 800 by 450 these give 20 and 18, so the type is
    // 18 pixels, and it never falls below 12.
    font.setPixelSize(std::max(12, std::min(width() / 40, height() / 24)));
    if (title_->font() != font) {
        title_->setFont(font);
        clock_->setFont(font);
    }
}

void BoardWindow::onBoardShown()
{
    showTitle();
    // A new notice may need another size, and with it another place.
    if (dnfPanel_->isVisible() && sizeNotices())
        view_->relayout();
    // Grid and panel are siblings in the same area, so the panel has to be raised to lie over the
    // grid.
    if (dnfPanel_->isVisible())
        dnfPanel_->raise();
}

void BoardWindow::showLinkStatus(const LinkStatus& status)
{
    linkSign_->showStatus(status);
    linkCorner_->showStatus(status);
}

void BoardWindow::setHighContrast(bool on)
{
    highContrast_ = on;
    // Must come before the grid's palette is read below, since the title row and corner line take
    // their colours from the result.
    ApplyBoardContrast(*grid_, *dnfPanel_, on);
    QPalette palette = grid_->palette();
    // With contrast on, the background is the grid's black Base; with it off, the Window colour is
    // set to itself and nothing changes.
    palette.setColor(QPalette::Window, palette.color(on ? QPalette::Base : QPalette::Window));
    palette.setColor(QPalette::WindowText, on ? ContrastResult : palette.color(QPalette::Text));
    titleRow_->setPalette(palette);
    // The corner line on black too, in white: a light grey strip under a
    // black board is what the eye goes to first.
    QPalette corner = palette;
    corner.setColor(QPalette::WindowText, on ? ContrastText : palette.color(QPalette::Text));
    linkCorner_->setPalette(corner);
    // Without its own fill the label would not paint the black from the palette; with contrast
    // off, its parent's background shows through again.
    linkCorner_->setAutoFillBackground(on);
    view_->markFollowed();
}

// Returns true when the key is used up, which Esc is even where it does nothing. Both callers pass
// on only keys pressed without modifiers.
bool BoardWindow::handleKey(int key)
{
    if (key == Qt::Key_F11) {
        if (mode_ == Mode::Projector)
            close();
        else if (isFullScreen())
            showNormal();
        else
            showFullScreen();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (mode_ == Mode::Projector)
            close();
        else if (isFullScreen())
            showNormal();
        // A board out of full screen stays: it may be the one on the
        // second screen, and Esc is pressed for many other reasons.
        return true;
    }
    return false;
}

bool BoardWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is not swallowed: after the relayout the event still goes on to the area itself.
    if (watched == boardArea_ && event->type() == QEvent::Resize)
        relayout();
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && handleKey(key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BoardWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier && handleKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

void BoardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Title font, title text, then board: the elided text depends on the font. A resize that also
    // changes the board area brings a further relayout through the event filter.
    sizeTitle();
    showTitle();
    relayout();
}

void BoardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}

bool BoardWindow::sizeNotices()
{
    // Sized from the board's own rows: a notice as high as two of them, in
    // type a little larger than theirs, across most of the board; a long
    // name makes it wider, up to the board's width, and then its type smaller.
    const int rowHeight = std::max(0, (boardArea_->height() - 30) / TimingRowsPerBoard);
    QFont panelFont = dnfPanel_->font();
    panelFont.setBold(true);
    panelFont.setPixelSize(std::max(13, rowHeight * 9 / 10));
    // Never below the standard panel width, which also keeps the lower bound of the clamp further
    // down from exceeding its upper one.
    const int widest = std::max(TimingDNFPanelWidth, boardArea_->width() - 20);
    const int padding = 2 * std::max(8, rowHeight / 2);
    const int text = QFontMetrics(panelFont).horizontalAdvance(dnfPanel_->text());
    // Shrinks the type in proportion: with widest 780, padding 20 and a text 1000 wide, 18 pixels
    // become 18 * 760 / 1000 = 13. Testing for text above 0 keeps an empty notice from dividing by
    // zero.
    if (text + padding > widest && text > 0)
        panelFont.setPixelSize(std::max(8, panelFont.pixelSize() * (widest - padding) / text));
    // Measured again because the type may just have shrunk.
    const int needed = QFontMetrics(panelFont).horizontalAdvance(dnfPanel_->text()) + padding;
    // In an area 800 wide the usual width is 480; a notice needing 500 gets 500, and none gets
    // more than widest.
    const QSize panel(std::clamp(std::max(boardArea_->width() * 3 / 5, needed), TimingDNFPanelWidth, widest),
                      std::max(TimingDNFPanelHeight, rowHeight * 2));
    // Worked out before the setters below, after which the comparison would find no difference.
    // The corner line's font does not count, as it does not concern the notice.
    const bool changed = dnfPanel_->size() != panel || dnfPanel_->font() != panelFont;
    if (dnfPanel_->font() != panelFont)
        dnfPanel_->setFont(panelFont);
    if (dnfPanel_->size() != panel)
        dnfPanel_->setFixedSize(panel);
    QFont cornerFont = linkCorner_->font();
    cornerFont.setBold(true);
    // Follows the window's height, not the board area's: 1080 gives 33 pixels, and small windows
    // stop at 12.
    cornerFont.setPixelSize(std::max(12, height() / 32));
    if (linkCorner_->font() != cornerFont)
        linkCorner_->setFont(cornerFont);
    return changed;
}

void BoardWindow::relayout()
{
    // The result is not needed here, since the view lays out in any case; it has to run first so
    // that the view finds the notice at its final size.
    sizeNotices();
    // No layout manages the grid inside the area, so it is stretched over it by hand.
    grid_->setGeometry(boardArea_->rect());
    // A lone column is widened to nearly the whole area, stopping 10 pixels short; with more
    // columns the widths are not touched here.
    if (grid_->columnCount() == 1)
        grid_->setColumnWidth(0, std::max(0, boardArea_->width() - 10));
    view_->relayout();
}
