/*
 * Shows modal Qt message boxes that carry the application's window icon. Both calls wait in exec
 * until the user closes the box, so it can live on the stack.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>

namespace {
QMessageBox::Icon IconFor(MessageBoxes::Kind kind)
{
    switch (kind) {
    case MessageBoxes::Kind::Error:
        return QMessageBox::Critical;
    case MessageBoxes::Kind::Warning:
        return QMessageBox::Warning;
    case MessageBoxes::Kind::Question:
        return QMessageBox::Question;
    case MessageBoxes::Kind::Information:
        // Leaves the switch for the return below, which gives every path a value.
        break;
    }
    return QMessageBox::Information;
}
} // namespace

void QtMessageBoxes::show(QWidget* parent, Kind kind, const QString& title, const QString& text)
{
    QMessageBox box(IconFor(kind), title, text, QMessageBox::Ok, parent);
    // Markup in the text, such as "<b>", appears literally instead of being formatted.
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(QApplication::windowIcon());
    box.exec();
}

bool QtMessageBoxes::ask(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(QApplication::windowIcon());
    return box.exec() == QMessageBox::Yes;
}
