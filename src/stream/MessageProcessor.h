#pragma once
// The message processor: applies one split reply to the race state.

#include "race/RaceDatabase.h"
#include "stream/Reply.h"

// What a reply changed beyond the race data, for the windows to show.
struct ReplyEffects {
    // The timing program named itself as one we follow: the main window's
    // caption changes.
    bool captionChanged = false;
    // The course status (TimingLines, DNFBib) was replaced: the board is redrawn.
    bool courseChanged = false;
};

// Throws RangeCheckError, IntegerOverflowError or ConvertError as the
// messages demand; elements applied before the error stay applied.
ReplyEffects ProcessReply(const SplitReplyType& reply, RaceState& state);
