/*
 * Presents the log view to assistive technology as one read-only text made of the cursor's line.
 * Qt asks the factory for an interface, and that object asks the view afresh at each text, cursor
 * or selection query, so it keeps no copy that could go stale. Offsets count from the start of the
 * cursor's line and mean something else once the cursor moves to another line.
 */
#include "ui/log/LogViewAccessible.h"

#include <QAccessible>
#include <algorithm>

#include "ui/log/LogView.h"

namespace {
QAccessibleInterface* LogViewFactory(const QString& className, QObject* object)
{
    // The cast below rests on this name test. A null return tells Qt that this factory does not
    // serve the object.
    if (className == QLatin1String("LogView") && object && object->isWidgetType())
        return new LogViewAccessible(static_cast<LogView*>(object));
    return nullptr;
}
} // namespace

LogViewAccessible::LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

void LogViewAccessible::install()
{
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(LogViewFactory);
        return true;
    }();
    (void)installed;
}

LogView* LogViewAccessible::view() const
{
    return static_cast<LogView*>(widget());
}

void* LogViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast moves the pointer to the second base class. A plain this, passed through void*,
    // would point at the wrong part of the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LogViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The role given to the base class is editable text, so the state has to say that nothing can
    // be typed.
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString LogViewAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return view()->cursorLineText();
    return QAccessibleWidget::text(kind);
}

void LogViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex != 0)
        return;
    const auto [start, end] = view()->selectionInCursorLine();
    *startOffset = static_cast<int>(start);
    *endOffset = static_cast<int>(end);
}

int LogViewAccessible::selectionCount() const
{
    const auto [start, end] = view()->selectionInCursorLine();
    // An empty range means no selection: 3 to 8 counts as one, 5 to 5 as none.
    return start == end ? 0 : 1;
}

// The record is read-only and a reader moves through it with the keys, so
// these change nothing.
void LogViewAccessible::addSelection(int, int) {}
void LogViewAccessible::removeSelection(int) {}
void LogViewAccessible::setSelection(int, int, int) {}
void LogViewAccessible::setCursorPosition(int) {}
void LogViewAccessible::scrollToSubstring(int, int) {}

int LogViewAccessible::cursorPosition() const
{
    return static_cast<int>(view()->cursorColumn());
}

QString LogViewAccessible::text(int startOffset, int endOffset) const
{
    const QString line = view()->cursorLineText();
    const int start = std::clamp(startOffset, 0, static_cast<int>(line.size()));
    // The end is clamped against the start already clamped, so the length is never negative. In a
    // line of 10 characters, 8 to 50 gives the last 2 and 7 to 3 gives an empty text.
    const int end = std::clamp(endOffset, start, static_cast<int>(line.size()));
    return line.mid(start, end - start);
}

int LogViewAccessible::characterCount() const
{
    return static_cast<int>(view()->cursorLineText().size());
}

QRect LogViewAccessible::characterRect(int) const
{
    return {};
}

int LogViewAccessible::offsetAtPoint(const QPoint&) const
{
    return -1;
}

QString LogViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}
