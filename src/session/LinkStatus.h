#pragma once
// What every data window (and anything that publishes the race) says about
// the connection to the timing program: live, no answer for a while, lost,
// or waiting to reconnect.

#include <QMetaType>
#include <QString>
#include <QTime>

enum class LinkState {
    Live,          // replies arrive as asked for
    NoAnswer,      // a reply has been awaited longer than the threshold
    Lost,          // the poll failed; polling has stopped
    Reconnecting,  // a reconnect is under way or waits for its next attempt
};

struct LinkStatus {
    LinkState state = LinkState::Live;
    // When the last reply arrived (NoAnswer) or the connection failed (Lost,
    // Reconnecting); invalid while Live.
    QTime since;
    // Reconnecting: the attempt that runs or comes next (1 for the first),
    // and the seconds until it starts (0 while it runs).
    int attempt = 0;
    int secondsToRetry = 0;
    // Lost and Reconnecting: the error's text.
    QString reason;

    bool operator==(const LinkStatus&) const = default;
};

Q_DECLARE_METATYPE(LinkStatus)
