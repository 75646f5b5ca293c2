#pragma once
// What makes a window work with the keyboard alone.

class QPushButton;
class QWidget;

// A flat button draws no frame, so it shows none when tabbed to either: it
// is drawn raised while the keyboard has put the focus on it.
void MarkKeyboardFocus(QPushButton& button);

// Ctrl+W closes the window; so does Esc, which first leaves full screen.
// For windows that handle Esc themselves, escape is false.
void AddCloseKeys(QWidget& window, bool escape = true);
