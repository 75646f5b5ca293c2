#pragma once
// What the data windows say about the connection, word for word: the sign
// across a window, the short line in a board's or the announcer's corner,
// and the main window's caption. The same texts everywhere, so a projector
// and the operator's screen never disagree.

#include "base/Text.h"
#include "display/LinkStatus.h"

// The sign across a data window; empty while Live.
//   NoAnswer:     "No answer from the timing program since 10:42:13 (data 12 s old)."
//   Lost:         "Connection lost at 10:42:13: <reason>. Showing the last data received."
//   Reconnecting: "Connection lost at 10:42:13: <reason>. Reconnecting in 4 s (attempt 3).
//                  Showing the last data received." ("Reconnecting (attempt 3)..." while
//                  the attempt runs)
// The reason is worded as the default error box words it, on one line.
Text LinkBannerText(const LinkStatus& status);

// "No answer from the timing program since 10:42:13": the sign without the
// data's age, where there is room for no more (the connect window).
Text NoAnswerText(const TimeOfDay& since);

// The corner line: "Live", "No answer since 10:42:13", "Lost at 10:42:13",
// "Reconnecting in 4 s (attempt 3)" or "Reconnecting (attempt 3)...".
Text LinkCornerText(const LinkStatus& status);

// The main window's caption: while the connection is lost or being made
// again, "connected to" in it reads "disconnected from".
Text LinkCaption(const Text& caption, const LinkStatus& status);

// An error text on one line, with the full stop the default error box adds.
Text OneLineErrorText(const Text& error);
