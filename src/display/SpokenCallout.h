#pragma once
// What the speaker's voice says for a finish, a DNF or a DSQ: "Bib 12, Per
// Second, 49.00, first, 1.12 ahead". Times are read as the board shows
// them; places one to ten as words, higher ones as "11th"; the gap is to
// the best of the others.

#include <array>
#include <optional>

#include "base/Translatable.h"
#include "display/Announcer.h"

enum class CalloutWord {
    Bib,          // "Bib %1"
    Ahead,        // "%1 ahead"
    Behind,       // "%1 behind"
    Level,        // "level with the lead"
    DidNotFinish, // "did not finish"
    Disqualified, // "disqualified"
    Combined,     // "combined %1, %2"
    First, Second, Third, Fourth, Fifth, Sixth, Seventh, Eighth, Ninth, Tenth,
    Count
};
using CalloutWords = std::array<Text, static_cast<size_t>(CalloutWord::Count)>;
const char* CalloutWordEnglish(CalloutWord word);
const CalloutWords& EnglishCalloutWords();
template <typename Translate>
CalloutWords TranslateCalloutWords(Translate translate)
{
    return TranslateWords<CalloutWords>("Callout",
                                        [](size_t i) { return CalloutWordEnglish(static_cast<CalloutWord>(i)); },
                                        translate);
}

// The call-out of a ticker event; none for a start or a split.
std::optional<Text> SpokenCallout(const AnnouncerEvent& event, const CalloutWords& words = EnglishCalloutWords(),
                                  const ProjectionWords& places = EnglishProjectionWords());
