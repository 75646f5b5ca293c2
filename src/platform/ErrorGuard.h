#pragma once
// The one guard every event handler of the shell runs through: an error ends
// the handler and is shown in the default error box (title "Glidepane",
// critical icon, OK), a full stop appended when the text has none.

#include <QString>
#include <exception>
#include <utility>

#include "platform/MessageBoxes.h"

class QWidget;

// The text of the default error box for an error message.
QString DefaultErrorText(const QString& message);

// Shows the default error box for an exception caught by a guard.
void ShowDefaultError(MessageBoxes& boxes, QWidget* parent, const std::exception& error);

// Runs handler; returns false when it raised an error (already shown).
template <typename Handler>
bool RunGuarded(MessageBoxes& boxes, QWidget* parent, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception& error) {
        ShowDefaultError(boxes, parent, error);
        return false;
    }
}
