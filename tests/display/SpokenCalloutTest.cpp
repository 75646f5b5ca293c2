/*
 * Checks the sentence spoken for an announcer event, or that nothing is spoken. Each case builds
 * its event with a helper that fixes the bib and name, then compares the result of SpokenCallout,
 * turned into UTF-8, with the expected words. Times and gaps are in milliseconds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/SpokenCallout.h"

namespace {

// Leaving gap out differs from passing 0: without one the sentence ends after the rank, while 0 is
// spoken as level with the lead.
AnnouncerEvent Event(AnnouncerEventKind kind, int32_t time = 0, int32_t rank = 0, std::optional<int32_t> gap = {})
{
    AnnouncerEvent event;
    event.Kind = kind;
    event.Bib = u"12";
    event.Name = u"Per Second";
    event.Time = time;
    event.Rank = rank;
    event.Difference = gap;
    return event;
}

TEST(SpokenCallout, FinishesOutsAndNothingForStartsOrSplits)
{
    AnnouncerEvent combined = Event(AnnouncerEventKind::Finish, 52500, 2, 500);
    combined.CombinedTime = 101500;
    combined.CombinedRank = 1;
    // A negative gap is ahead and a positive one behind, so -1120 gives 1.12 ahead. Rank 11 is
    // spoken as 11th, not as a word.
    const struct {
        const char* name;
        AnnouncerEvent event;
        std::optional<std::string> spoken;
    } cases[] = {
        {"leads", Event(AnnouncerEventKind::Finish, 49000, 1, -1120), "Bib 12, Per Second, 49.00, first, 1.12 ahead"},
        {"behind", Event(AnnouncerEventKind::Finish, 50430, 3, 430), "Bib 12, Per Second, 50.43, third, 0.43 behind"},
        {"tie", Event(AnnouncerEventKind::Finish, 50000, 1, 0), "Bib 12, Per Second, 50.00, first, level with the lead"},
        {"alone", Event(AnnouncerEventKind::Finish, 50000, 1), "Bib 12, Per Second, 50.00, first"},
        {"past ten", Event(AnnouncerEventKind::Finish, 62340, 11, 62340 - 50000), "Bib 12, Per Second, 1:02.34, 11th, 12.34 behind"},
        {"second run", combined, "Bib 12, Per Second, 52.50, second, 0.50 behind, combined 1:41.50, first"},
        {"DNF", Event(AnnouncerEventKind::DidNotFinish), "Bib 12, Per Second, did not finish"},
        {"DSQ", Event(AnnouncerEventKind::Disqualified), "Bib 12, Per Second, disqualified"},
        {"start", Event(AnnouncerEventKind::Start), std::nullopt},
        {"split", Event(AnnouncerEventKind::Intermediate, 20000, 1, 0), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Text> spoken = SpokenCallout(c.event);
        // Comparing optionals keeps silence apart from an empty sentence.
        EXPECT_EQ(spoken ? std::optional<std::string>(TextToUtf8(*spoken)) : std::nullopt, c.spoken) << c.name;
    }
}

} // namespace
