#pragma once
// What the data windows say about the connection, word for word: the sign
// across a window, the short line in a board's or the announcer's corner,
// and the main window's caption. The same texts everywhere, so a projector
// and the operator's screen never disagree.

#include <array>

#include "base/Text.h"
#include "base/Translatable.h"
#include "display/LinkStatus.h"

// The words of these texts, as templates (%1 ... for what is filled in).
enum class LinkWord {
    NoAnswerSince, // "No answer from the timing program since %1"
    DataAge,       // "%1 (data %2 old)."
    Seconds,       // "%1 s"
    MinutesSeconds,
    HoursMinutes,
    LostAt,        // "Connection lost at %1"
    LostBecause,   // "%1: %2"
    ShowingLast,   // "Showing the last data received."
    RetryIn,       // "Reconnecting in %1 s (attempt %2)"
    Retrying,      // "Reconnecting (attempt %1)..."
    CornerLive,
    CornerNoAnswer,
    CornerLost,
    ConnectedTo,      // "connected to " in the caption
    DisconnectedFrom, // what it reads while the connection is lost
    Recording,        // "Replay of a recording, not live"
    Count
};
using LinkTexts = std::array<Text, static_cast<size_t>(LinkWord::Count)>;
// The English template of a word, for translating the whole table.
const char* LinkWordEnglish(LinkWord word);
// The table in English.
const LinkTexts& EnglishLinkTexts();
// The table with each template passed through translate(context, english).
template <typename Translate>
LinkTexts TranslateLinkTexts(Translate translate)
{
    return TranslateWords<LinkTexts>("LinkStatusText",
                                  [](size_t i) { return LinkWordEnglish(static_cast<LinkWord>(i)); },
                                  translate);
}

// The sign across a data window; empty while Live.
//   NoAnswer:     "No answer from the timing program since 10:42:13 (data 12 s old)."
//   Lost:         "Connection lost at 10:42:13: <reason>. Showing the last data received."
//   Reconnecting: "Connection lost at 10:42:13: <reason>. Reconnecting in 4 s (attempt 3).
//                  Showing the last data received." ("Reconnecting (attempt 3)..." while
//                  the attempt runs)
// The reason is worded as the default error box words it, on one line.
Text LinkBannerText(const LinkStatus& status, const LinkTexts& texts = EnglishLinkTexts());

// "No answer from the timing program since 10:42:13": the sign without the
// data's age, where there is room for no more (the connect window).
Text NoAnswerText(const TimeOfDay& since, const LinkTexts& texts = EnglishLinkTexts());

// The corner line: "Live", "No answer since 10:42:13", "Lost at 10:42:13",
// "Reconnecting in 4 s (attempt 3)" or "Reconnecting (attempt 3)...".
Text LinkCornerText(const LinkStatus& status, const LinkTexts& texts = EnglishLinkTexts());

// The main window's caption: while the connection is lost or being made
// again, "connected to" in it reads "disconnected from".
Text LinkCaption(const Text& caption, const LinkStatus& status, const LinkTexts& texts = EnglishLinkTexts());

// An error text on one line, with the full stop the default error box adds.
Text OneLineErrorText(const Text& error);
