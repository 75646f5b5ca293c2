// Spoken call-outs: off until turned on, then each new finish, DNF and DSQ
// handed to the engine once; with no engine the menu item says so.

#include <gtest/gtest.h>

#include <QAction>

#include "race/Conversions.h"
#include "support/TestSettings.h"
#include "support/ViewsHost.h"
#include "ui/announcer/SpeechEngine.h"
#include "ui/announcer/SpokenCallouts.h"

namespace {

// Sends finishes and outs through a small race and compares the sentences a recording engine was
// given with the exact words expected. CalloutRace holds four racers and passes each changed
// record on through host.Arrive, the path by which SpokenCallouts gets its news. The order of
// steps matters: a first record goes out before any result, and what happens before the menu
// action is checked must stay unsaid.
constexpr int64_t Origin = int64_t{36000} * 1000000;

struct CalloutRace {
    ViewsHost host;

    CalloutRace()
    {
        ClearTestSettings();
        RaceState& state = host.state();
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
        for (int n = 1; n <= 4; ++n) {
            QBCompetitorType& c = state.RaceData().SexData[1].Competitors[FindOrAddCompetitor(state.RaceData(), 1, n)];
            c.CompID = n;
            c.Bib = AsciiText(std::to_string(10 + n));
            c.Name = AsciiText("RACER " + std::to_string(n));
        }
        Apply(Racer(1)); // the announcer knows the field: what follows is news
    }
    // Works by id because the constructor adds ids 1 to 4 in order, which puts racer n in slot n.
    QBCompetitorType& Racer(int n) { return host.state().RaceData().SexData[1].Competitors[n]; }
    void Apply(const QBCompetitorType& record) { host.Arrive(record); }
    void Finish(int n, int64_t micro, int32_t status = 1)
    {
        // Changes a copy, so the state still holds the old record until the new one arrives.
        QBCompetitorType record = Racer(n);
        record.Time[1].Status = status;
        record.Time[1].MicroStart = Origin;
        // A finisher and a disqualified racer (status 4) get a finish time; with status 2 it is 0
        // whatever micro says.
        record.Time[1].MicroFinish = status == 1 || status == 4 ? Origin + micro : 0;
        Apply(record);
    }
};

TEST(SpokenCallouts, OffUntilTurnedOnThenEachFinishAndOutOnce)
{
    CalloutRace race;
    RecordingSpeechEngine engine;
    SpokenCallouts callouts(race.host.views, engine);
    QAction* action = callouts.action();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isChecked()) << "off by default";

    race.Finish(1, 50'000'000);
    EXPECT_TRUE(engine.said.isEmpty());

    action->setChecked(true);
    race.host.views.flush();
    EXPECT_TRUE(engine.said.isEmpty()) << "the finish before speech was turned on stays unsaid";
    race.Finish(2, 48'880'000);
    race.Finish(3, 0, 2);
    race.Finish(4, 51'000'000, 4);
    // Racer 1's unsaid 50.00 still counts in the ranking: 50.00 - 48.88 = 1.12. Racer 4's time of
    // 51.00 is not read out, only the disqualification.
    EXPECT_EQ(engine.said, (QStringList{"Bib 12, RACER 2, 48.88, first, 1.12 ahead", "Bib 13, RACER 3, did not finish",
                                        "Bib 14, RACER 4, disqualified"}));
    race.host.views.flush();
    EXPECT_EQ(engine.said.size(), 3) << "each once";

    action->setChecked(false);
    // Racer 1 turns from finisher to DNF, which would be news if speech were still on.
    QBCompetitorType again = race.Racer(1);
    again.Time[1].Status = 2;
    race.Apply(again);
    EXPECT_EQ(engine.said.size(), 3);
}

TEST(SpokenCallouts, WithoutAnEngineTheMenuItemSaysSo)
{
    CalloutRace race;
    RecordingSpeechEngine none(false);
    SpokenCallouts callouts(race.host.views, none);
    EXPECT_FALSE(callouts.action()->isEnabled());
    EXPECT_EQ(callouts.action()->text(), QStringLiteral("&Spoken Call-outs (no speech engine found)"));
    // Even a new finish must reach no engine here.
    race.Finish(1, 50'000'000);
    EXPECT_TRUE(none.said.isEmpty());
}

} // namespace
