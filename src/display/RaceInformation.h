#pragma once
// The Race Information tab and the status line: texts only, the widgets
// apply them.

#include <array>
#include <optional>

#include "race/RaceDatabase.h"
#include "base/Text.h"
#include "base/Translatable.h"

using RaceInformationTexts = std::array<Text, 8>;

// The words of the tab, as templates: "Race Name : %1" ... "Vertical Drop :
// %1 Meters", then "Male" and "Female".
constexpr size_t RaceInformationWordCount = 10;
using RaceInformationWords = std::array<Text, RaceInformationWordCount>;
const char* RaceInformationWordEnglish(size_t word);
const RaceInformationWords& EnglishRaceInformationWords();
template <typename Translate>
RaceInformationWords TranslateRaceInformationWords(Translate translate)
{
    return TranslateWords<RaceInformationWords>("RaceInformation", RaceInformationWordEnglish, translate);
}

// The texts of RIL1 .. RIL8 for the current gender; nullopt when the timing
// program is not "QB", so the labels keep whatever state they have.
std::optional<RaceInformationTexts> ShowRaceInformation(const RaceState& state,
                                                        const RaceInformationWords& words = EnglishRaceInformationWords());

// A local date and time as the clock of the status line reads it.
struct LocalDateTime {
    int Year = 0;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;   // 0..23
    int Minute = 0;
    int Second = 0;
};

// "dddd, mmm d, yyyy  h:nn:ss am/pm      " with the weekday's full name and
// the month's abbreviated name in the user's language, which the caller
// supplies.
Text FormatStatusClock(const LocalDateTime& now, const Text& weekdayName, const Text& monthName);

// The words of the summary: its template, the genders and the events.
enum class SummaryWord {
    Summary, // "%1, %2 - %3 Competitors": event, gender, number
    Men,
    Ladies,
    Downhill, // then the other events in the order of their race type
    Slalom,
    GiantSlalom,
    SuperG,
    SuperCombined,
    KinderKombi,
    Count
};
using RaceSummaryWords = std::array<Text, static_cast<size_t>(SummaryWord::Count)>;
const char* RaceSummaryWordEnglish(SummaryWord word);
const RaceSummaryWords& EnglishRaceSummaryWords();
template <typename Translate>
RaceSummaryWords TranslateRaceSummaryWords(Translate translate)
{
    return TranslateWords<RaceSummaryWords>("RaceSummary",
                                  [](size_t i) { return RaceSummaryWordEnglish(static_cast<SummaryWord>(i)); },
                                  translate);
}

// Event, gender and number of competitors; empty when the timing program is not "QB".
Text RaceSummary(const RaceState& state, const RaceSummaryWords& words = EnglishRaceSummaryWords());
// The current gender as the summary names it: "Men", "Ladies".
Text GenderWord(const RaceState& state, const RaceSummaryWords& words = EnglishRaceSummaryWords());

// The tab in another language: its words, and the event named with the
// status line's words for it (the English tab keeps the timing program's
// event names, spaces and all).
std::optional<RaceInformationTexts> ShowRaceInformation(const RaceState& state, const RaceInformationWords& words,
                                                        const RaceSummaryWords& eventWords);

struct TitleLineTexts {
    Text Summary; // the second status panel
    Text Clock;   // the third status panel
};

TitleLineTexts UpdateTitleLine(const RaceState& state, const LocalDateTime& now, const Text& weekdayName,
                               const Text& monthName, const RaceSummaryWords& words = EnglishRaceSummaryWords());
