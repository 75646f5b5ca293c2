/*
 * Builds a spoken line by starting with the bib phrase and appending parts after commas: the name,
 * then what the event's kind calls for. The phrases come from the word table the caller passes,
 * indexed by CalloutWord, so a translated table changes the wording without touching the logic.
 * Places above ten go to PlaceText, which has its own table.
 */
#include "display/SpokenCallout.h"

#include <cstdlib>

#include "race/TimeTexts.h"

namespace {

// Entries stand in the order of CalloutWord, which indexes them; a new word needs its entry at the
// same position.
constexpr const char* EnglishWords[static_cast<size_t>(CalloutWord::Count)] = {
    GP_TRANSLATE_NOOP("Callout", "Bib %1"),
    GP_TRANSLATE_NOOP("Callout", "%1 ahead"),
    GP_TRANSLATE_NOOP("Callout", "%1 behind"),
    GP_TRANSLATE_NOOP("Callout", "level with the lead"),
    GP_TRANSLATE_NOOP("Callout", "did not finish"),
    GP_TRANSLATE_NOOP("Callout", "disqualified"),
    GP_TRANSLATE_NOOP("Callout", "combined %1, %2"),
    GP_TRANSLATE_NOOP("Callout", "first"),
    GP_TRANSLATE_NOOP("Callout", "second"),
    GP_TRANSLATE_NOOP("Callout", "third"),
    GP_TRANSLATE_NOOP("Callout", "fourth"),
    GP_TRANSLATE_NOOP("Callout", "fifth"),
    GP_TRANSLATE_NOOP("Callout", "sixth"),
    GP_TRANSLATE_NOOP("Callout", "seventh"),
    GP_TRANSLATE_NOOP("Callout", "eighth"),
    GP_TRANSLATE_NOOP("Callout", "ninth"),
    GP_TRANSLATE_NOOP("Callout", "tenth"),
};

const Text& Word(const CalloutWords& words, CalloutWord word)
{
    return words[static_cast<size_t>(word)];
}

Text SpokenPlace(int32_t rank, const CalloutWords& words, const ProjectionWords& places)
{
    // Counts on First to Tenth being consecutive: rank 3 gives First + 2, which is Third.
    if (rank >= 1 && rank <= 10)
        return Word(words, static_cast<CalloutWord>(static_cast<int>(CalloutWord::First) + rank - 1));
    return PlaceText(rank, places);
}

// The gap without its sign, which the words say instead.
Text SpokenGap(int32_t gap, const CalloutWords& words)
{
    if (gap == 0)
        return Word(words, CalloutWord::Level);
    // The sign is taken to be the first character: -1120 becomes 1120, then "+1.12", and the cut
    // leaves "1.12".
    Text size = FormatDifference(std::abs(gap));
    size.erase(0, 1);
    return FillTemplate(Word(words, gap < 0 ? CalloutWord::Ahead : CalloutWord::Behind), {size});
}

} // namespace

const char* CalloutWordEnglish(CalloutWord word)
{
    return EnglishWords[static_cast<size_t>(word)];
}

const CalloutWords& EnglishCalloutWords()
{
    // Built on the first call and kept, so the returned reference stays valid as a default
    // argument.
    static const CalloutWords words = [] {
        CalloutWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return words;
}

std::optional<Text> SpokenCallout(const AnnouncerEvent& event, const CalloutWords& words, const ProjectionWords& places)
{
    Text text = FillTemplate(Word(words, CalloutWord::Bib), {event.Bib});
    if (!event.Name.empty())
        text += u", " + event.Name;
    switch (event.Kind) {
    case AnnouncerEventKind::Finish:
        text += u", " + FormatAnnouncerTime(event.Time);
        if (event.Rank > 0)
            text += u", " + SpokenPlace(event.Rank, words, places);
        // Difference is optional, so a gap of 0 is still spoken, as level, while a missing one
        // adds nothing.
        if (event.Difference)
            text += u", " + SpokenGap(*event.Difference, words);
        if (event.CombinedTime > 0 && event.CombinedRank > 0)
            text += u", " + FillTemplate(Word(words, CalloutWord::Combined),
                                          {FormatAnnouncerTime(event.CombinedTime), SpokenPlace(event.CombinedRank, words, places)});
        return text;
    case AnnouncerEventKind::DidNotFinish:
        return text + u", " + Word(words, CalloutWord::DidNotFinish);
    case AnnouncerEventKind::Disqualified:
        return text + u", " + Word(words, CalloutWord::Disqualified);
    default:
        return std::nullopt;
    }
}
