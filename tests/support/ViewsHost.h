#pragma once
// A race session and its views with no connection and no main window: what
// a test of one window needs. The test fills state() as the messages would
// and calls Course() where a course message would come.

#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"
#include "stream/MessageWriter.h"
#include "stream/Reply.h"

struct ViewsHost {
    Settings settings;
    TimingClient client;
    RaceSession session{client, settings.auditKey()};
    RaceViews views{session, settings};

    RaceState& state() { return session.state(); }
    // A course message was applied: the board is rebuilt and every window shows it.
    void Course()
    {
        emit session.courseChanged();
        views.flush();
    }
    // A competitor message of record arrived and every window shows it.
    void Arrive(const QBCompetitorType& record, int sex = 1)
    {
        SplitReplyType reply;
        SplitReply(StampedLine(++sequence, CompetitorMessage(sex, record, state().AuditKey)), reply);
        session.applyReply(reply);
        views.flush();
    }
    int sequence = 1000;
};
