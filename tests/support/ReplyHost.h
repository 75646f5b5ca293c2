#pragma once
// Runs a reply through the message processor and hands what it changed to a
// stand-in for the main window, as the program's session does: the caption
// for the connect window's address, then a redraw of the board, then the
// error of a value left out.

#include <string>

#include "display/WindowCaption.h"
#include "stream/MessageProcessor.h"

template <typename Host>
void ProcessReplyFor(const SplitReplyType& reply, RaceState& state, Host& host)
{
    const ReplyEffects effects = ProcessReply(reply, state);
    if (effects.captionChanged)
        host.SetMainCaption(ConnectedCaption(host.AddressText()));
    if (effects.courseChanged)
        host.UpdateTimingScreen();
    // The session shows a value left out in the error box; here it is thrown.
    if (effects.rejected)
        std::rethrow_exception(effects.rejected);
}

// A main window that only counts what it was asked to show.
class QuietHost {
public:
    Text AddressText() const { return u"127.0.0.1"; }
    void SetMainCaption(const Text& caption) { Caption = caption; }
    void UpdateTimingScreen() { ++TimingScreenUpdates; }

    Text Caption;
    int TimingScreenUpdates = 0;
};

// Splits and applies one reply line the way the poll hands it over.
template <typename Host>
void ApplyLine(const std::string& line, RaceState& state, Host& host)
{
    SplitReplyType reply;
    SplitReply(BytesToText(line), reply);
    ProcessReplyFor(reply, state, host);
}
