#pragma once
// Every message box of the program goes through this interface: a Qt
// implementation for the program, a recording fake for tests (no test ever
// waits on a modal box). Texts are always shown as plain text.

#include <QMessageBox>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

class MessageBoxes {
public:
    enum class Kind { Error, Warning, Information, Question };
    virtual ~MessageBoxes() = default;
    // One OK button; the icon follows kind.
    virtual void show(QWidget* parent, Kind kind, const QString& title, const QString& text) = 0;
    // Yes and No; true for Yes.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    void show(QWidget* parent, Kind kind, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text) override;
};

class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        QWidget* parent = nullptr;
    };
    void show(QWidget* parent, Kind kind, const QString& title, const QString& text) override
    {
        shown.push_back({kind, title, text, parent});
        if (whileShown)
            whileShown();
    }
    bool ask(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({Kind::Question, title, text});
        return answer;
    }
    std::vector<Shown> shown;
    bool answer = false;
    // Runs while a box is up, as the user would before closing it.
    std::function<void()> whileShown;
};

// The application title, also the title of the default error box.
inline const QString ApplicationTitle = QStringLiteral("Glidepane");
