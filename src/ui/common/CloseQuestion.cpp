/*
 * Filters the window's Close events and asks before letting one through, while the Ctrl+W action
 * raises a flag that lets its own close pass unasked.
 */
#include "ui/common/CloseQuestion.h"

#include <QAction>
#include <QCloseEvent>
#include <QWidget>

#include "platform/MessageBoxes.h"

CloseQuestion::CloseQuestion(QWidget& window) : QObject(&window), window_(window), action_(new QAction(&window))
{
    action_->setText(tr("&Close Board"));
    action_->setObjectName(QStringLiteral("boardCloseAction"));
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    action_->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action_);
    connect(action_, &QAction::triggered, this, &CloseQuestion::closeNow);
    window.installEventFilter(this);
}

void CloseQuestion::closeNow()
{
    closing_ = true;
    // close() delivers the Close event before it returns, so the flag covers this one call and the
    // next close asks again.
    window_.close();
    closing_ = false;
}

bool CloseQuestion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Close && boxes_ && !closing_
        && !boxes_->ask(&window_, tr("Close Board"),
                        tr("Close this board? The people watching it will no longer see the race."))) {
        // Returning true as well keeps the refused event from the window's own closeEvent.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
