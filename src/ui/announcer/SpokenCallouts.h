#pragma once
// Spoken call-outs of finishes, DNFs and DSQs for the announcer, off until
// turned on with their menu item. Each new ticker event of those kinds is
// handed to the speech engine once; with no engine the item says so and
// cannot be turned on.

#include <QObject>
#include <optional>

#include "display/Announcer.h"
#include "display/SpokenCallout.h"

class QAction;
class RaceViews;
class SpeechEngine;

class SpokenCallouts : public QObject {
    Q_OBJECT
public:
    // At most this many of the newest are spoken when more came at once.
    static constexpr int MostAtOnce = 3;

    SpokenCallouts(RaceViews& views, SpeechEngine& engine, QObject* parent = nullptr);

    // The checkable menu item, made once, owned by this object.
    QAction* action();

private:
    void onAnnouncerChanged();
    void setOn(bool on);

    RaceViews& views_;
    SpeechEngine& engine_;
    QAction* action_ = nullptr;
    bool on_ = false;
    // The newest ticker event when the last call-outs went (or speech was
    // turned on): only what comes after it is news.
    std::optional<AnnouncerEvent> lastSeen_;
    CalloutWords words_;
    ProjectionWords places_;
};
