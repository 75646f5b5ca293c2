/*
 * Builds the texts that describe the current race: the race information lines, the one-line
 * summary and the status clock. Their words come from tables indexed by position, in English from
 * here or handed in translated, and the templates are filled from the current header. Outside QB
 * the information lines are nullopt and the summary is empty.
 */
#include "display/RaceInformation.h"

#include <cstdint>

#include "base/NumberFormat.h"
#include "base/Translatable.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

namespace {

// Changes only A to Z; accented and other letters pass through as they are.
Text LowerCaseAscii(Text text)
{
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// The templates come first, in the order of the values in RaceInformationFor, then the two genders
// at MaleWord and FemaleWord; moving an entry means changing those as well. The array's size is
// fixed, so a missing entry still compiles and leaves a null pointer at the end.
constexpr const char* EnglishWords[RaceInformationWordCount] = {
    GP_TRANSLATE_NOOP("RaceInformation", "Race Name : %1"),
    GP_TRANSLATE_NOOP("RaceInformation", "Event : %1"),
    GP_TRANSLATE_NOOP("RaceInformation", "Gender : %1"),
    GP_TRANSLATE_NOOP("RaceInformation", "Ski Area : %1"),
    GP_TRANSLATE_NOOP("RaceInformation", "Location : %1"),
    GP_TRANSLATE_NOOP("RaceInformation", "Start Elevation : %1 Meters"),
    GP_TRANSLATE_NOOP("RaceInformation", "Finish Elevation : %1 Meters"),
    GP_TRANSLATE_NOOP("RaceInformation", "Vertical Drop : %1 Meters"),
    GP_TRANSLATE_NOOP("RaceInformation", "Male"),
    GP_TRANSLATE_NOOP("RaceInformation", "Female"),
};
// From Downhill on, the entries follow the header's RaceType, counted from 1. Whatever SummaryWord
// lists between Downhill and Count is taken as an event, so another kind of word belongs before
// Downhill.
constexpr const char* EnglishSummaryWords[static_cast<size_t>(SummaryWord::Count)] = {
    GP_TRANSLATE_NOOP("RaceSummary", "%1, %2 - %3 Competitors"),
    GP_TRANSLATE_NOOP("RaceSummary", "Men"),
    GP_TRANSLATE_NOOP("RaceSummary", "Ladies"),
    GP_TRANSLATE_NOOP("RaceSummary", "Downhill"),
    GP_TRANSLATE_NOOP("RaceSummary", "Slalom"),
    GP_TRANSLATE_NOOP("RaceSummary", "Giant Slalom"),
    GP_TRANSLATE_NOOP("RaceSummary", "Super-G"),
    GP_TRANSLATE_NOOP("RaceSummary", "Super Combined"),
    GP_TRANSLATE_NOOP("RaceSummary", "Kinder Kombi"),
};
constexpr size_t MaleWord = 8;
constexpr size_t FemaleWord = 9;

} // namespace

// The index is not checked: word must be below RaceInformationWordCount.
const char* RaceInformationWordEnglish(size_t word)
{
    return EnglishWords[word];
}

const RaceInformationWords& EnglishRaceInformationWords()
{
    static const RaceInformationWords words = [] {
        RaceInformationWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return words;
}

namespace {

// Serves both public overloads: a null eventWords means the event is worded by EventName alone.
std::optional<RaceInformationTexts> RaceInformationFor(const RaceState& state, const RaceInformationWords& words,
                                                       const RaceSummaryWords* eventWords)
{
    if (!state.IsQB())
        return std::nullopt;
    // While no gender is chosen the header is an empty one.
    const HeaderDataType& header = CurrentHeader(state);
    const int sex = state.RaceData().CurrentSex;
    // With neither gender chosen the value is empty, but the line still appears with its label.
    const Text gender = sex == 1 ? words[MaleWord] : sex == 2 ? words[FemaleWord] : Text();
    // Subtracted in 64 bits, so extreme elevations cannot overflow. 2100 and 1650 give 450; a
    // finish above the start gives a negative drop.
    const int64_t drop = static_cast<int64_t>(header.StartElev) - header.FinishElev;
    constexpr int EventCount = static_cast<int>(SummaryWord::Count) - static_cast<int>(SummaryWord::Downhill);
    // The range check guards the table index: RaceType 1 takes the Downhill entry itself, while 0
    // or a number past the last event falls back to EventName.
    const Text event = eventWords && header.RaceType >= 1 && header.RaceType <= EventCount
                           ? (*eventWords)[static_cast<size_t>(SummaryWord::Downhill) + static_cast<size_t>(header.RaceType - 1)]
                           : EventName(header);
    // Paired by index with the first templates in words, so the order must match theirs, and
    // RaceInformationTexts can have no more entries than this array.
    const Text values[8] = {header.RaceName,       event,                       gender,
                            header.SkiAreaName,    header.RaceLocation,         DecimalText(header.StartElev),
                            DecimalText(header.FinishElev), DecimalText(drop)};
    RaceInformationTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = FillTemplate(words[i], {values[i]});
    return texts;
}

} // namespace

std::optional<RaceInformationTexts> ShowRaceInformation(const RaceState& state, const RaceInformationWords& words)
{
    return RaceInformationFor(state, words, nullptr);
}

std::optional<RaceInformationTexts> ShowRaceInformation(const RaceState& state, const RaceInformationWords& words,
                                                        const RaceSummaryWords& eventWords)
{
    return RaceInformationFor(state, words, &eventWords);
}

// The weekday and month arrive already worded, while the order of the parts and the am and pm are
// fixed here. The trailing spaces are part of the text.
Text FormatStatusClock(const LocalDateTime& now, const Text& weekdayName, const Text& monthName)
{
    // Hour 0 shows as 12 am, 12 as 12 pm and 15 as 3 pm.
    const int hour12 = now.Hour % 12 == 0 ? 12 : now.Hour % 12;
    return weekdayName + u", " + monthName + u" " + DecimalText(now.Day) + u", " + DecimalText(now.Year) + u"  "
        + DecimalText(hour12) + u":" + TwoDigits(now.Minute) + u":" + TwoDigits(now.Second)
        + (now.Hour < 12 ? u" am" : u" pm") + u"      ";
}

const char* RaceSummaryWordEnglish(SummaryWord word)
{
    return EnglishSummaryWords[static_cast<size_t>(word)];
}

const RaceSummaryWords& EnglishRaceSummaryWords()
{
    static const RaceSummaryWords words = [] {
        RaceSummaryWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishSummaryWords[i]);
        return made;
    }();
    return words;
}

// Any other gender value takes its name from GenderName, lowered first so that the capitals set by
// CapitalizeWords are not undone.
Text GenderWord(const RaceState& state, const RaceSummaryWords& words)
{
    const int sex = state.RaceData().CurrentSex;
    if (sex == 1)
        return words[static_cast<size_t>(SummaryWord::Men)];
    if (sex == 2)
        return words[static_cast<size_t>(SummaryWord::Ladies)];
    return CapitalizeWords(LowerCaseAscii(GenderName(state)));
}

Text RaceSummary(const RaceState& state, const RaceSummaryWords& words)
{
    if (!state.IsQB())
        return {};
    const HeaderDataType& header = CurrentHeader(state);
    // The return type is spelled out because a plain lambda would return a copy of the text.
    const auto word = [&](SummaryWord w) -> const Text& { return words[static_cast<size_t>(w)]; };
    constexpr int EventCount = static_cast<int>(SummaryWord::Count) - static_cast<int>(SummaryWord::Downhill);
    // Chosen as in the information lines, except that the fallback name is trimmed because it
    // stands directly before a comma here. In English, RaceType 2 with 57 women reads "Slalom,
    // Ladies - 57 Competitors".
    const Text event = header.RaceType >= 1 && header.RaceType <= EventCount
                           ? words[static_cast<size_t>(SummaryWord::Downhill) + static_cast<size_t>(header.RaceType - 1)]
                           : TrimSpaces(EventName(header));
    return FillTemplate(word(SummaryWord::Summary), {event, GenderWord(state, words), DecimalText(CurrentCompetitorCount(state))});
}

TitleLineTexts UpdateTitleLine(const RaceState& state, const LocalDateTime& now, const Text& weekdayName,
                               const Text& monthName, const RaceSummaryWords& words)
{
    // The clock does not depend on the race, so it is still filled in when the summary is empty.
    return {RaceSummary(state, words), FormatStatusClock(now, weekdayName, monthName)};
}
