#pragma once
// The message processor: applies one split reply to the race state.

#include "race/RaceDatabase.h"
#include "stream/Reply.h"
#include "stream/Version.h"

// What the processor needs from the main window.
class ProcessReplyHost {
public:
    virtual ~ProcessReplyHost() = default;
    virtual Text IPEditText() const = 0;
    virtual void SetMainCaption(const Text& caption) = 0;
    virtual void UpdateTimingScreen() = 0;
};

// Throws RangeCheckError, IntegerOverflowError or ConvertError as the
// messages demand; elements applied before the error stay applied.
void ProcessReply(const SplitReplyType& reply, RaceState& state, ProcessReplyHost& host);
