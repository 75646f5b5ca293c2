/*
 * Words the state of the connection by filling templates from a table indexed by LinkWord, either
 * the English one built here or a translated one handed in. The banner and corner functions switch
 * on the link state and share RetryText; the banner also draws on LostText, NoAnswerText and
 * AgeText. LinkCaption works differently, swapping one phrase inside a caption that already
 * exists.
 */
#include "display/LinkStatusText.h"

#include <iterator>

#include "base/Translatable.h"

namespace {

// A word's position here is its LinkWord value, so both lists must be reordered together.
constexpr const char* EnglishWords[] = {
    GP_TRANSLATE_NOOP("LinkStatusText", "No answer from the timing program since %1"),
    GP_TRANSLATE_NOOP("LinkStatusText", "%1 (data %2 old)."),
    GP_TRANSLATE_NOOP("LinkStatusText", "%1 s"),
    GP_TRANSLATE_NOOP("LinkStatusText", "%1 min %2 s"),
    GP_TRANSLATE_NOOP("LinkStatusText", "%1 h %2 min"),
    GP_TRANSLATE_NOOP("LinkStatusText", "Connection lost at %1"),
    GP_TRANSLATE_NOOP("LinkStatusText", "%1: %2"),
    GP_TRANSLATE_NOOP("LinkStatusText", "Showing the last data received."),
    GP_TRANSLATE_NOOP("LinkStatusText", "Reconnecting in %1 s (attempt %2)"),
    GP_TRANSLATE_NOOP("LinkStatusText", "Reconnecting (attempt %1)..."),
    GP_TRANSLATE_NOOP("LinkStatusText", "Live"),
    GP_TRANSLATE_NOOP("LinkStatusText", "No answer since %1"),
    GP_TRANSLATE_NOOP("LinkStatusText", "Lost at %1"),
    GP_TRANSLATE_NOOP("LinkStatusText", "connected to "),
    GP_TRANSLATE_NOOP("LinkStatusText", "disconnected from "),
    GP_TRANSLATE_NOOP("LinkStatusText", "Replay of a recording, not live"),
};
// Catches a missing or surplus entry, but not two that changed places.
static_assert(std::size(EnglishWords) == static_cast<size_t>(LinkWord::Count));

const Text& Word(const LinkTexts& texts, LinkWord word)
{
    return texts[static_cast<size_t>(word)];
}

// Shows at most two units and drops the rest: 59 gives "59 s", 125 gives "2 min 5 s", and 7325
// gives "2 h 2 min" without its 5 seconds. Hours do not roll over into days, so 90000 gives "25 h
// 0 min".
Text AgeText(int seconds, const LinkTexts& texts)
{
    if (seconds < 60)
        return FillTemplate(Word(texts, LinkWord::Seconds), {DecimalText(seconds)});
    if (seconds < 3600)
        return FillTemplate(Word(texts, LinkWord::MinutesSeconds), {DecimalText(seconds / 60), DecimalText(seconds % 60)});
    return FillTemplate(Word(texts, LinkWord::HoursMinutes), {DecimalText(seconds / 3600), DecimalText(seconds / 60 % 60)});
}

Text RetryText(const LinkStatus& status, const LinkTexts& texts)
{
    if (status.SecondsToRetry > 0)
        return FillTemplate(Word(texts, LinkWord::RetryIn),
                            {DecimalText(status.SecondsToRetry), DecimalText(status.Attempt)});
    return FillTemplate(Word(texts, LinkWord::Retrying), {DecimalText(status.Attempt)});
}

// With the English templates both branches end in a full stop, one added here and the other by
// OneLineErrorText, so the banner can go on after a single space.
Text LostText(const LinkStatus& status, const LinkTexts& texts)
{
    const Text at = FillTemplate(Word(texts, LinkWord::LostAt), {TimeOfDayText(status.Since)});
    if (status.Reason.empty())
        return at + u"."; // given up by hand, with no error to tell
    return FillTemplate(Word(texts, LinkWord::LostBecause), {at, OneLineErrorText(status.Reason)});
}

} // namespace

const char* LinkWordEnglish(LinkWord word)
{
    return EnglishWords[static_cast<size_t>(word)];
}

const LinkTexts& EnglishLinkTexts()
{
    // Built on the first call and kept until the program ends, so the reference returned can serve
    // as a default argument.
    static const LinkTexts texts = [] {
        LinkTexts made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return texts;
}

// An empty error stays empty and gets no full stop. A lone CR or LF becomes a space of its own.
Text OneLineErrorText(const Text& error)
{
    Text line;
    line.reserve(error.size() + 1);
    for (size_t i = 0; i < error.size(); ++i) {
        const char16_t c = error[i];
        // Skipping the CR leaves the LF to give the single space: "a", CR, LF, "b" reads "a b.".
        if (c == u'\r' && i + 1 < error.size() && error[i + 1] == u'\n')
            continue; // CR LF is one break
        line += (c == u'\r' || c == u'\n') ? u' ' : c;
    }
    if (!line.empty() && line.back() != u'.')
        line += u'.';
    return line;
}

Text NoAnswerText(const TimeOfDay& since, const LinkTexts& texts)
{
    return FillTemplate(Word(texts, LinkWord::NoAnswerSince), {TimeOfDayText(since)});
}

Text LinkBannerText(const LinkStatus& status, const LinkTexts& texts)
{
    const Text& showingLast = Word(texts, LinkWord::ShowingLast);
    switch (status.State) {
    case LinkState::Live:
        return Text();
    case LinkState::NoAnswer:
        return FillTemplate(Word(texts, LinkWord::DataAge),
                            {NoAnswerText(status.Since, texts), AgeText(status.AgeSeconds, texts)});
    case LinkState::Lost:
        return LostText(status, texts) + u" " + showingLast;
    case LinkState::Reconnecting:
        // The English waiting text has no stop of its own and gets one here; the text for a
        // running attempt already ends in dots.
        return LostText(status, texts) + u" " + RetryText(status, texts)
            + (status.SecondsToRetry > 0 ? u"." : u"") + u" " + showingLast;
    case LinkState::Recording:
        return Word(texts, LinkWord::Recording);
    }
    // Reached only by a value outside the enum. As the switch has no default, a compiler can warn
    // about a state added without a case.
    return Text();
}

Text LinkCornerText(const LinkStatus& status, const LinkTexts& texts)
{
    switch (status.State) {
    case LinkState::Live:
        return Word(texts, LinkWord::CornerLive);
    case LinkState::NoAnswer:
        return FillTemplate(Word(texts, LinkWord::CornerNoAnswer), {TimeOfDayText(status.Since)});
    case LinkState::Lost:
        return FillTemplate(Word(texts, LinkWord::CornerLost), {TimeOfDayText(status.Since)});
    case LinkState::Reconnecting:
        return RetryText(status, texts);
    case LinkState::Recording:
        return Word(texts, LinkWord::Recording);
    }
    return Text();
}

// The search is exact and case-sensitive, so the caption must contain the phrase from the same
// table; otherwise it comes back unchanged. Only the first occurrence is replaced.
Text LinkCaption(const Text& caption, const LinkStatus& status, const LinkTexts& texts)
{
    if (status.State != LinkState::Lost && status.State != LinkState::Reconnecting)
        return caption;
    const Text& connected = Word(texts, LinkWord::ConnectedTo);
    // An empty phrase would be found at position 0, and the replacement would then be put in front
    // of the whole caption.
    const size_t at = connected.empty() ? Text::npos : caption.find(connected);
    if (at == Text::npos)
        return caption;
    Text changed = caption;
    changed.replace(at, connected.size(), Word(texts, LinkWord::DisconnectedFrom));
    return changed;
}
