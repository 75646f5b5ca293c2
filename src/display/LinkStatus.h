#pragma once
// What every data window (and anything that publishes the race) says about
// the connection to the timing program: live, no answer for a while, lost,
// waiting to reconnect, or not connected at all because a recording is shown.

#include "base/Text.h"
#include "race/TimeTexts.h"

enum class LinkState {
    Live,          // replies arrive as asked for
    NoAnswer,      // a reply has been awaited longer than the threshold
    Lost,          // the poll failed; polling has stopped
    Reconnecting,  // a reconnect is under way or waits for its next attempt
    Recording,     // a recording is shown; no connection, no retry
};

struct LinkStatus {
    LinkState State = LinkState::Live;
    // When the last reply arrived (NoAnswer) or the connection failed (Lost,
    // Reconnecting); not used while Live.
    TimeOfDay Since;
    // Reconnecting: the attempt that runs or comes next (1 for the first),
    // and the seconds until it starts (0 while it runs).
    int Attempt = 0;
    int SecondsToRetry = 0;
    // NoAnswer: how old the data shown is, in whole seconds since Since.
    int AgeSeconds = 0;
    // Lost and Reconnecting: the error's text.
    Text Reason;

    bool operator==(const LinkStatus&) const = default;
};
