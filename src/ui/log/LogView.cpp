/*
 * Paints a LogStore's lines and moves a cursor and selection over them, with the vertical scroll
 * bar's value serving as the number of the top line. showLines() sets how many of the store's
 * lines count as shown, and the other methods work within that number. Keys and mouse become a
 * Spot, which moveCursor() stores, scrolls to, repaints and announces to screen readers. The
 * selection is whatever lies between anchor_ and cursor_, in either order. Painting keeps its laid
 * out lines in drawn_, where hit testing and cursor scrolling reuse them, and widens the
 * horizontal range as wider lines turn up.
 */
#include "ui/log/LogView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>

#include "session/LogStore.h"
#include "ui/log/LogViewAccessible.h"

namespace {
// Room left of the text, as a plain text area leaves it.
constexpr int Margin = 4;

// Columns throughout the view count positions in this decoded text, not bytes in the store, so
// find() has to convert between the two.
QString FromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
} // namespace

// The store is held by reference and has to outlive the view. Nothing is shown until showLines()
// is called; until then the scroll range is empty, so atEnd() is true and the first lines shown
// are followed.
LogView::LogView(const LogStore& store, QWidget* parent) : QAbstractScrollArea(parent), store_(store)
{
    LogViewAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    updateScrollBars();

    // For the mouse alone; the keys work without them.
    copyAction_ = new QAction(tr("&Copy"), this);
    copyAction_->setObjectName(QStringLiteral("copyAction"));
    copyAction_->setShortcut(QKeySequence::Copy);
    copyAction_->setShortcutContext(Qt::WidgetShortcut);
    selectAllAction_ = new QAction(tr("Select &All"), this);
    selectAllAction_->setObjectName(QStringLiteral("selectAllAction"));
    selectAllAction_->setShortcut(QKeySequence::SelectAll);
    selectAllAction_->setShortcutContext(Qt::WidgetShortcut);
    dragScroll_.setInterval(50);
    // A mouse held still outside the view sends no move events, so the timer repeats the last drag
    // position. Each tick picks a line beyond the edge, and moveCursor() scrolls it into sight.
    connect(&dragScroll_, &QTimer::timeout, this, [this] { moveCursor(spotAt(dragAt_), true); });
    connect(copyAction_, &QAction::triggered, this, &LogView::copy);
    connect(selectAllAction_, &QAction::triggered, this, &LogView::selectAll);
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    // Set afresh on each opening, since the selection and the line count change between menus. The
    // keys don't depend on this state: keyPressEvent() handles them itself.
    copyAction_->setEnabled(hasSelection());
    selectAllAction_->setEnabled(shown_ > 0);
    QMenu menu(this);
    menu.addAction(copyAction_);
    menu.addAction(selectAllAction_);
    menu.exec(event->globalPos());
}

// At least 1, because pageLines(), spotAt() and paintEvent() divide by it.
int LogView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

// Counts whole lines only: 605 pixels at 20 a line give 30. A view lower than one line still
// counts as 1, so paging always has a step.
int LogView::pageLines() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

qsizetype LogView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

// Also true when all lines fit, as the range is then 0 to 0.
bool LogView::atEnd() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

// Lines the store already has but showLines() has not yet admitted give an empty string, like any
// other index out of range.
QString LogView::lineText(qsizetype index) const
{
    if (index < 0 || index >= shown_)
        return {};
    return FromBytes(store_.Line(static_cast<size_t>(index)));
}

// The number shown never goes down: a smaller count is raised to shown_ and changes nothing. The
// clamp needs the store to hold at least shown_ lines. The width guess is capped at 1 << 20
// characters to keep the product with the character width small enough for an int.
void LogView::showLines(qsizetype count)
{
    count = std::clamp<qsizetype>(count, shown_, static_cast<qsizetype>(store_.LineCount()));
    if (count == shown_)
        return;
    // Has to be read before the range grows. With 100 lines and a page of 20 the bar stands at 80
    // of 80; after 10 more lines the maximum is 90, and the same 80 would no longer look like the
    // end.
    const bool follow = atEnd();
    shown_ = count;
    // A first guess from the bytes; drawing the lines puts it right.
    contentWidth_ = std::max(contentWidth_, static_cast<int>(std::min<size_t>(store_.LongestLine(), 1 << 20))
                                                * fontMetrics().averageCharWidth());
    updateScrollBars();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

// The vertical range is in lines, the horizontal one in pixels. With 100 lines and a page of 20
// the top line can be 0 to 80; a content width of 1000 in a viewport of 600 scrolls 0 to 408, a
// margin on both sides included. Call it after any change to shown_, contentWidth_, the font or
// the viewport's size.
void LogView::updateScrollBars()
{
    const int page = pageLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(page);
    vertical->setRange(0, static_cast<int>(std::clamp<qsizetype>(shown_ - page, 0, INT_MAX)));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontal->setRange(0, std::max(0, contentWidth_ + 2 * Margin - viewport()->width()));
}

void LogView::resizeEvent(QResizeEvent* event)
{
    // The bar still has its old range here. A page shrinking from 20 to 15 lines moves the maximum
    // of 100 lines from 80 to 85, so a view at the end must be moved along or its last lines drop
    // out of sight.
    const bool follow = atEnd();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The kept layouts were made with the old font and would go on being drawn in it.
        drawn_.clear();
        updateScrollBars();
    }
}

// Makes exactly one row without wrapping, which is why callers can read everything from lineAt(0).
// The leading is included so that the row's height agrees with the line spacing used to place the
// lines.
std::unique_ptr<QTextLayout> LogView::layOut(const QString& text) const
{
    auto layout = std::make_unique<QTextLayout>(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine row = layout->createLine();
    if (row.isValid())
        row.setLeadingIncluded(true);
    layout->endLayout();
    return layout;
}

// The result refers either into drawn_ or to the layout put in made, so the caller keeps made
// alive while using it and must not repaint in between. Lines laid out in part are passed over,
// because a column or x position may lie beyond the part.
const QTextLayout& LogView::layoutOf(qsizetype line, std::unique_ptr<QTextLayout>& made) const
{
    if (const auto found = drawn_.find(line); found != drawn_.end() && found->second.whole)
        return *found->second.layout;
    made = layOut(lineText(line));
    return *made;
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = lineHeight();
    const qsizetype first = firstVisibleLine();
    // One line more than fits whole, for the one cut off at the bottom edge.
    const qsizetype last = std::min(shown_, first + viewport()->height() / height + 1);
    const int left = Margin - horizontalScrollBar()->value();
    const Spot from = std::min(anchor_, cursor_);
    const Spot to = std::max(anchor_, cursor_);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::Text));
    int widest = contentWidth_;
    // Characters enough to reach the right edge, unless they are very narrow.
    const int right = horizontalScrollBar()->value() + viewport()->width();
    // Reckons with characters half the average width. For a right edge at 800 and an average of 8
    // that is 800 / 4 + 8 = 208 characters.
    const qsizetype enough = right / std::max(1, fontMetrics().averageCharWidth() / 2) + 8;
    decltype(drawn_) drawn;
    for (qsizetype i = first; i < last; ++i) {
        Drawn made;
        // Layouts still in sight move to the new map; those left behind go when drawn_ is replaced
        // after the loop. Keying by line number works as long as a shown line's text stays the
        // same.
        if (const auto found = drawn_.find(i); found != drawn_.end())
            made = std::move(found->second);
        // A partial layout is made again once scrolling sideways or a wider view brings the right
        // edge past its end.
        if (!made.whole && (!made.layout || made.layout->lineAt(0).naturalTextWidth() < right)) {
            const QString text = lineText(i);
            made.length = text.size();
            made.whole = text.size() <= enough;
            made.layout = layOut(made.whole ? text : text.left(enough));
            // The characters were narrower than reckoned and leave a gap before the right edge, so
            // the whole line is laid out after all.
            if (!made.whole && made.layout->lineAt(0).naturalTextWidth() < right) {
                made.layout = layOut(text);
                made.whole = true;
            }
        }
        QTextLayout& layout = *made.layout;
        const QPointF at(left, static_cast<qreal>((i - first) * height));
        QList<QTextLayout::FormatRange> selections;
        if (from != to && i >= from.line && i <= to.line) {
            const qsizetype start = i == from.line ? from.column : 0;
            // The selection can lie wholly beyond a partial layout: columns 300 to 350 with 208
            // characters laid out give an end of 208, and the length is then held at 0 rather than
            // -92.
            const qsizetype end = std::min<qsizetype>(i == to.line ? to.column : layout.text().size(),
                                                      layout.text().size());
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(start);
            range.length = static_cast<int>(std::max<qsizetype>(0, end - start));
            range.format.setBackground(palette().brush(group, QPalette::Highlight));
            range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
            selections.append(range);
            // The line break is selected too: a small mark after the text.
            if (i < to.line && made.whole) {
                const qreal x = at.x() + layout.lineAt(0).naturalTextWidth();
                painter.fillRect(QRectF(x, at.y(), fontMetrics().averageCharWidth(), height),
                                 palette().brush(group, QPalette::Highlight));
            }
        }
        layout.draw(&painter, at, selections);
        if (i == cursor_.line && hasFocus() && cursor_.column <= layout.text().size())
            layout.drawCursor(&painter, at, static_cast<int>(cursor_.column));
        // Of a line laid out in part, the rest as wide as the part.
        const qreal width = layout.lineAt(0).naturalTextWidth();
        // Scales the part's width up to the full length: 208 characters 1600 pixels wide in a line
        // of 5000 give about 38461. An empty text is excluded because its size is the divisor.
        const qreal whole = made.whole || layout.text().isEmpty()
                                ? width
                                : width * static_cast<qreal>(made.length) / static_cast<qreal>(layout.text().size());
        widest = std::max(widest, static_cast<int>(whole) + 1);
        drawn.emplace(i, std::move(made));
    }
    drawn_ = std::move(drawn);
    // The width only grows here, so the horizontal range doesn't jump about as long lines scroll
    // out of sight.
    if (widest > contentWidth_) {
        contentWidth_ = widest;
        updateScrollBars();
    }
}

LogView::Spot LogView::spotAt(const QPoint& point) const
{
    if (shown_ == 0)
        return {};
    const qsizetype line =
        std::clamp<qsizetype>(firstVisibleLine() + (point.y() < 0 ? -1 : point.y() / lineHeight()), 0, shown_ - 1);
    std::unique_ptr<QTextLayout> made;
    const QTextLayout& layout = layoutOf(line, made);
    const qreal x = point.x() - Margin + horizontalScrollBar()->value();
    return {line, layout.lineAt(0).xToCursor(x)};
}

// Without keepAnchor both ends meet and the selection is gone. wantedColumn_ is left to the
// callers, since moving up and down must not change it.
void LogView::moveCursor(Spot to, bool keepAnchor)
{
    const qsizetype fromLine = cursor_.line;
    cursor_ = to;
    if (!keepAnchor)
        anchor_ = to;
    ensureCursorVisible();
    viewport()->update();
    tellCursorMoved(fromLine);
}

QString LogView::cursorLineText() const
{
    return shown_ == 0 ? QString() : lineText(cursor_.line);
}

std::pair<qsizetype, qsizetype> LogView::selectionInCursorLine() const
{
    const Spot from = std::min(anchor_, cursor_);
    const Spot to = std::max(anchor_, cursor_);
    if (from == to)
        return {0, 0};
    const qsizetype start = from.line < cursor_.line ? 0 : from.column;
    const qsizetype end = to.line > cursor_.line ? cursorLineText().size() : to.column;
    return {start, end};
}

void LogView::tellCursorMoved(qsizetype fromLine)
{
    if (!QAccessible::isActive())
        return;
    // The new line's text is announced before the column within it, and only when the line
    // changed, so moving along a line doesn't repeat its text.
    if (cursor_.line != fromLine) {
        QAccessibleValueChangeEvent changed(this, cursorLineText());
        QAccessible::updateAccessibility(&changed);
    }
    QAccessibleTextCursorEvent moved(this, static_cast<int>(cursor_.column));
    QAccessible::updateAccessibility(&moved);
}

void LogView::ensureCursorVisible()
{
    QScrollBar* vertical = verticalScrollBar();
    if (cursor_.line < vertical->value())
        vertical->setValue(static_cast<int>(cursor_.line));
    else if (cursor_.line >= vertical->value() + pageLines())
        vertical->setValue(static_cast<int>(cursor_.line - pageLines() + 1));
    std::unique_ptr<QTextLayout> made;
    const QTextLayout& layout = layoutOf(cursor_.line, made);
    const int x = static_cast<int>(layout.lineAt(0).cursorToX(static_cast<int>(cursor_.column)));
    // The range is widened first, as the scroll bar would otherwise cut the new value off at its
    // old maximum.
    if (x + 1 > contentWidth_) {
        contentWidth_ = x + 1;
        updateScrollBars();
    }
    QScrollBar* horizontal = horizontalScrollBar();
    if (x < horizontal->value())
        horizontal->setValue(std::max(0, x - viewport()->width() / 4));
    else if (x + 2 * Margin > horizontal->value() + viewport()->width())
        horizontal->setValue(x + 2 * Margin - viewport()->width() * 3 / 4);
}

QString LogView::selectedText() const
{
    const Spot from = std::min(anchor_, cursor_);
    const Spot to = std::max(anchor_, cursor_);
    if (from == to)
        return {};
    if (from.line == to.line)
        return lineText(from.line).mid(from.column, to.column - from.column);
    QString text = lineText(from.line).mid(from.column);
    for (qsizetype i = from.line + 1; i < to.line; ++i) {
        text += QLatin1Char('\n');
        text += lineText(i);
    }
    text += QLatin1Char('\n');
    text += lineText(to.line).left(to.column);
    return text;
}

// The view stays where it is, though the cursor goes to the end of the last line.
void LogView::selectAll()
{
    if (shown_ == 0)
        return;
    const qsizetype fromLine = cursor_.line;
    anchor_ = {};
    cursor_ = {shown_ - 1, lineText(shown_ - 1).size()};
    copyToSelectionClipboard();
    viewport()->update();
    tellCursorMoved(fromLine);
}

void LogView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

// For platforms with a separate mouse selection, such as X11; elsewhere it does nothing.
void LogView::copyToSelectionClipboard() const
{
    QClipboard* clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// Encodes the text before the column again to count its bytes: in "é=1" column 1 is byte 2.
qsizetype LogView::byteOffset(qsizetype line, qsizetype column) const
{
    return lineText(line).left(column).toUtf8().size();
}

bool LogView::find(const QString& text, bool forward)
{
    if (text.isEmpty() || shown_ == 0)
        return false;
    // Starting past the selection in the direction of the search lets a repeated search move on
    // from the match it has just selected.
    const Spot from = forward ? std::max(anchor_, cursor_) : std::min(anchor_, cursor_);
    const QByteArray needle = text.toUtf8();
    const auto found =
        store_.Find(std::string_view(needle.constData(), static_cast<size_t>(needle.size())),
                    {static_cast<size_t>(from.line), static_cast<size_t>(byteOffset(from.line, from.column))}, forward);
    // Lines logged since the last showing are not yet in sight.
    if (!found || found->Line >= static_cast<size_t>(shown_))
        return false;
    const auto line = static_cast<qsizetype>(found->Line);
    const std::string_view bytes = store_.Line(found->Line);
    // The way back from bytes to columns: in "é=1" a match at byte 2 is at column 1. The match's
    // own length is converted likewise, from as many bytes as the needle has.
    const qsizetype column = FromBytes(bytes.substr(0, found->Byte)).size();
    const qsizetype fromLine = cursor_.line;
    anchor_ = {line, column};
    cursor_ = {line, column + FromBytes(bytes.substr(found->Byte, needle.size())).size()};
    tellCursorMoved(fromLine);
    // Shown a few lines from the top, not on the edge.
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value() || line >= vertical->value() + pageLines())
        vertical->setValue(static_cast<int>(std::max<qsizetype>(0, line - pageLines() / 3)));
    // The line is in sight by now, so this brings the match's end into view sideways.
    ensureCursorVisible();
    copyToSelectionClipboard();
    viewport()->update();
    return true;
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (shown_ == 0) {
        event->ignore();
        return;
    }
    const qsizetype lastLine = shown_ - 1;
    const auto lineEnd = [this](qsizetype line) { return lineText(line).size(); };
    // The column is cut to the line's length but wantedColumn_ is kept: from column 40 across a
    // line of 10 the cursor stands at 10, and on a longer line it is back at 40.
    const auto upDown = [&](qsizetype lines) {
        const qsizetype line = std::clamp<qsizetype>(cursor_.line + lines, 0, lastLine);
        return Spot{line, std::min(wantedColumn_, lineEnd(line))};
    };
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    // Each movement with and without Shift.
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (const Move& move : moves) {
        // The Shift form decides whether the anchor stays; the switch below looks at the plain
        // form alone, so both share one case.
        const bool select = event == move.select;
        if (!select && event != move.move)
            continue;
        Spot to = cursor_;
        bool keepColumn = false;
        switch (move.move) {
        case QKeySequence::MoveToNextChar:
            to = cursor_.column < lineEnd(cursor_.line) ? Spot{cursor_.line, cursor_.column + 1}
                 : cursor_.line < lastLine             ? Spot{cursor_.line + 1, 0}
                                                       : cursor_;
            break;
        case QKeySequence::MoveToPreviousChar:
            to = cursor_.column > 0   ? Spot{cursor_.line, cursor_.column - 1}
                 : cursor_.line > 0 ? Spot{cursor_.line - 1, lineEnd(cursor_.line - 1)}
                                    : cursor_;
            break;
        case QKeySequence::MoveToNextLine:
            to = upDown(1);
            keepColumn = true;
            break;
        case QKeySequence::MoveToPreviousLine:
            to = upDown(-1);
            keepColumn = true;
            break;
        case QKeySequence::MoveToNextPage:
            to = upDown(pageLines());
            keepColumn = true;
            // The view turns by the same page as the cursor, which thus keeps its height in the
            // view except near the ends of the log.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + pageLines());
            break;
        case QKeySequence::MoveToPreviousPage:
            to = upDown(-pageLines());
            keepColumn = true;
            verticalScrollBar()->setValue(verticalScrollBar()->value() - pageLines());
            break;
        case QKeySequence::MoveToStartOfLine:
            to = {cursor_.line, 0};
            break;
        case QKeySequence::MoveToEndOfLine:
            to = {cursor_.line, lineEnd(cursor_.line)};
            break;
        case QKeySequence::MoveToStartOfDocument:
            to = {};
            break;
        default: // the end of the log
            to = {lastLine, lineEnd(lastLine)};
            break;
        }
        if (!keepColumn)
            wantedColumn_ = to.column;
        moveCursor(to, select);
        // showLines() asks atEnd() whether to stay with new lines, so the bar has to stand at its
        // maximum.
        if (move.move == QKeySequence::MoveToEndOfDocument)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum()); // following again
        if (select)
            copyToSelectionClipboard();
        return;
    }
    // Typing changes nothing: the log is the record of what was received.
    event->ignore();
}

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const Spot spot = spotAt(event->position().toPoint());
    wantedColumn_ = spot.column;
    moveCursor(spot, event->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Kept for the timer, which goes on selecting from this position while the mouse rests outside
    // the view.
    dragAt_ = event->position().toPoint();
    const Spot spot = spotAt(dragAt_);
    wantedColumn_ = spot.column;
    moveCursor(spot, true);
    if (dragAt_.y() < 0 || dragAt_.y() >= viewport()->height())
        dragScroll_.start();
    else
        dragScroll_.stop();
}

void LogView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        dragScroll_.stop();
        // Done once on release, so a long selection isn't put together again at every mouse move.
        copyToSelectionClipboard();
    }
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || shown_ == 0)
        return;
    // The whole line: a reply is read as one.
    const Spot spot = spotAt(event->position().toPoint());
    // selecting_ stays false, so moving the mouse before the button is released doesn't shrink the
    // selected line.
    const qsizetype fromLine = cursor_.line;
    anchor_ = {spot.line, 0};
    cursor_ = {spot.line, lineText(spot.line).size()};
    wantedColumn_ = cursor_.column;
    tellCursorMoved(fromLine);
    copyToSelectionClipboard();
    viewport()->update();
}

void LogView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The cursor and the highlight's colours depend on the focus, so both focus events repaint.
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
