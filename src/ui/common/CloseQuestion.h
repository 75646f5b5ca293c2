#pragma once
// A public board (the one on the second screen, the results at the finish)
// is not closed by a slip: closing it asks first, unless by Ctrl+W, which
// says plainly what it does. Without message boxes it closes at once.

#include <QObject>

class MessageBoxes;
class QAction;
class QWidget;

class CloseQuestion : public QObject {
    Q_OBJECT
public:
    // Belongs to window; adds "Close Board" (Ctrl+W) to it.
    explicit CloseQuestion(QWidget& window);

    void setBoxes(MessageBoxes* boxes) { boxes_ = boxes; }
    // Closes the window without asking.
    void closeNow();
    // "Close Board", Ctrl+W: for the window's own menu.
    QAction* action() const { return action_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QAction* action_;
    MessageBoxes* boxes_ = nullptr;
    bool closing_ = false;
};
