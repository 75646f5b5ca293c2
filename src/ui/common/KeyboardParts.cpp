/*
 * Equips widgets for the keyboard: an event filter switches a button's flat look with the focus,
 * and window-wide shortcut actions close a window. Each object made here is a child of the widget
 * it serves, so callers have nothing to keep or delete.
 */
#include "ui/common/KeyboardParts.h"

#include <QAction>
#include <QFocusEvent>
#include <QPushButton>
#include <QWidget>

namespace {
class FocusMark : public QObject {
public:
    explicit FocusMark(QPushButton& button) : QObject(&button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // A click gives the focus too; only the keyboard needs the mark.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                button_.setFlat(false);
        } else if (event->type() == QEvent::FocusOut) {
            // Done whatever the reason, so a button that was not flat to begin with turns flat
            // when it first loses the focus.
            button_.setFlat(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton& button_;
};
} // namespace

void MarkKeyboardFocus(QPushButton& button)
{
    button.installEventFilter(new FocusMark(button));
}

void AddCloseKeys(QWidget& window, bool escape)
{
    auto* close = new QAction(&window);
    close->setObjectName(QStringLiteral("closeWindowAction"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WindowShortcut);
    // Being the window's child is not enough: the shortcut works only once the action is added to
    // a widget.
    window.addAction(close);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
    if (!escape)
        return;
    auto* leave = new QAction(&window);
    leave->setObjectName(QStringLiteral("leaveWindowAction"));
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    leave->setShortcutContext(Qt::WindowShortcut);
    window.addAction(leave);
    // With the window as context the connection ends with it, so the captured reference cannot
    // outlive it.
    QObject::connect(leave, &QAction::triggered, &window, [&window] {
        if (window.isFullScreen())
            window.showNormal();
        else
            window.close();
    });
}
