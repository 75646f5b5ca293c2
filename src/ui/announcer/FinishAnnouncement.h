#pragma once
// Tells a screen reader of each new finisher. Qt 6.4 has no live region or
// announcement event, so the news goes into the accessible name of the
// summary widgets (the boards and the list): a screen reader speaks a name
// change of the widget that has the focus, and nothing takes the focus away
// from where the user left it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class RaceViews;

class FinishAnnouncement : public QObject {
    Q_OBJECT
public:
    explicit FinishAnnouncement(RaceViews& views, QObject* parent = nullptr);

    // The widget keeps baseName and gains the last finisher after it.
    void addTarget(QWidget& widget, const QString& baseName);
    // What is announced now: empty before the first finisher.
    QString text() const { return text_; }

    // With each new announcer's screen of the views.
    void refresh();

private:
    struct Target {
        QPointer<QWidget> widget;
        QString baseName;
    };
    void apply(const Target& target) const;

    RaceViews& views_;
    QList<Target> targets_;
    QString text_;
};
