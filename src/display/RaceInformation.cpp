#include "display/RaceInformation.h"

#include <cstdint>

#include "base/NumberFormat.h"
#include "base/Translatable.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/NumberReaders.h"

namespace {

Text LowerCaseAscii(Text text)
{
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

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
constexpr size_t MaleWord = 8;
constexpr size_t FemaleWord = 9;

} // namespace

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

std::optional<RaceInformationTexts> ShowRaceInformation(const RaceState& state, const RaceInformationWords& words)
{
    if (!state.IsQB())
        return std::nullopt;
    // While no gender is chosen the header is an empty one.
    const HeaderDataType& header = CurrentHeader(state);
    const int sex = state.RaceData().CurrentSex;
    const Text gender = sex == 1 ? words[MaleWord] : sex == 2 ? words[FemaleWord] : Text();
    const int64_t drop = static_cast<int64_t>(header.StartElev) - header.FinishElev;
    const Text values[8] = {header.RaceName,       EventName(header),           gender,
                            header.SkiAreaName,    header.RaceLocation,         DecimalText(header.StartElev),
                            DecimalText(header.FinishElev), DecimalText(drop)};
    RaceInformationTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = FillTemplate(words[i], {values[i]});
    return texts;
}

Text FormatStatusClock(const LocalDateTime& now, const Text& weekdayName, const Text& monthName)
{
    const int hour12 = now.Hour % 12 == 0 ? 12 : now.Hour % 12;
    return weekdayName + u", " + monthName + u" " + DecimalText(now.Day) + u", " + DecimalText(now.Year) + u"  "
        + DecimalText(hour12) + u":" + TwoDigits(now.Minute) + u":" + TwoDigits(now.Second)
        + (now.Hour < 12 ? u" am" : u" pm") + u"      ";
}

Text RaceSummary(const RaceState& state)
{
    if (!state.IsQB())
        return {};
    return TrimSpaces(EventName(CurrentHeader(state))) + u", " + CapitalizeWords(LowerCaseAscii(GenderName(state)))
        + u" - " + DecimalText(CurrentCompetitorCount(state)) + u" Competitors";
}

TitleLineTexts UpdateTitleLine(const RaceState& state, const LocalDateTime& now, const Text& weekdayName,
                               const Text& monthName)
{
    return {RaceSummary(state), FormatStatusClock(now, weekdayName, monthName)};
}
