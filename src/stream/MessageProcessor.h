#pragma once
// The message processor: applies one split reply to the race state.

#include <exception>

#include "race/RaceDatabase.h"
#include "stream/Reply.h"

// What a reply changed beyond the race data, for the windows to show.
struct ReplyEffects {
    // The timing program named itself as one we follow: the main window's
    // caption changes.
    bool captionChanged = false;
    // The course status (TimingLines, DNFBib) was replaced: the board is redrawn.
    bool courseChanged = false;
    // The first value that could not be stored (RangeCheckError,
    // IntegerOverflowError, ConvertError): that field was left out, or the
    // whole record where its CompID (or the bib of a DeleteComp) was bad;
    // everything else in the reply was applied. Null when all was stored.
    std::exception_ptr rejected;
};

// Never throws for a value: one that cannot be stored is left out and named
// in the effects, so a single bad value never hides the rest of the race.
ReplyEffects ProcessReply(const SplitReplyType& reply, RaceState& state);
