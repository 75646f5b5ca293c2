#pragma once
// The message processor: applies one split reply to the race state.

#include "race/RaceDatabase.h"
#include "stream/Reply.h"
#include "base/Version.h"

// What a reply changed beyond the race data, for the windows to show.
struct ReplyEffects {
    // The timing program named itself as one we follow: the main window's
    // caption becomes ConnectedCaption.
    bool captionChanged = false;
    // The course status (TimingLines, DNFBib) was replaced: the board is redrawn.
    bool courseChanged = false;
};

// Throws RangeCheckError, IntegerOverflowError or ConvertError as the
// messages demand; elements applied before the error stay applied.
ReplyEffects ProcessReply(const SplitReplyType& reply, RaceState& state);

// What the caption says after the program's name and version, as a template
// for the address; the shell hands it over translated.
extern const char* const ConnectedToEnglish; // "connected to Quenby Software on %1"

// The main window's caption once connected; address is the connect window's
// address text as typed.
Text ConnectedCaption(const Text& address, const Text& connectedTo = AsciiText(ConnectedToEnglish));
