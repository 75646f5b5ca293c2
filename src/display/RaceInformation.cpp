#include "display/RaceInformation.h"

#include <cstdint>

#include "base/NumberFormat.h"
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

} // namespace

std::optional<RaceInformationTexts> ShowRaceInformation(const RaceState& state)
{
    if (!state.IsQB())
        return std::nullopt;
    // While no gender is chosen the header is an empty one.
    const HeaderDataType& header = CurrentHeader(state);
    const int sex = state.RaceData().CurrentSex;
    const Text gender = sex == 1 ? Text(u"Male") : sex == 2 ? Text(u"Female") : Text();
    const int64_t drop = static_cast<int64_t>(header.StartElev) - header.FinishElev;
    return RaceInformationTexts{
        u"Race Name : " + header.RaceName,
        u"Event : " + EventName(header),
        u"Gender : " + gender,
        u"Ski Area : " + header.SkiAreaName,
        u"Location : " + header.RaceLocation,
        u"Start Elevation : " + DecimalText(header.StartElev) + u" Meters",
        u"Finish Elevation : " + DecimalText(header.FinishElev) + u" Meters",
        u"Vertical Drop : " + DecimalText(drop) + u" Meters",
    };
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
