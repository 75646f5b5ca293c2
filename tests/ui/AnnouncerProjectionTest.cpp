// The announcer's projections, start list and new leader mark in the window.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include "race/Conversions.h"
#include "support/Child.h"
#include "support/TestSettings.h"
#include "support/ViewsHost.h"
#include "ui/announcer/AnnouncerWindow.h"

namespace {

// 36,000 s in microseconds. The runs below start at this one instant, so a split or finish time is
// simply the offset added to it.
constexpr int64_t Origin = int64_t{36000} * 1000000;

TEST(AnnouncerProjection, OnCourseStartListAndNewLeaderInTheWindow)
{
    ClearTestSettings();
    ViewsHost host;
    RaceState& state = host.state();
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
    state.RaceData().SexData[1].NonComp.Header.NumIntervals = 1;
    for (int n = 1; n <= 10; ++n) {
        QBCompetitorType& c = state.RaceData().SexData[1].Competitors[FindOrAddCompetitor(state.RaceData(), 1, n)];
        c.CompID = n;
        c.Bib = AsciiText(std::to_string(n));
        c.StartNumber = c.Bib;
        c.Name = AsciiText("RACER " + std::to_string(n));
        c.YearOfBirth = 2000 + n;
    }
    // The code below indexes by n, which relies on the ten racers, added in order, having landed
    // in slots 1 to 10.
    auto& men = state.RaceData().SexData[1].Competitors;
    // 1 .. 3 down in 61, 62, 63 s, 20 s at the split; 4 on course, 5 in the gate.
    for (int n = 1; n <= 3; ++n) {
        TimeType& t = men[n].Time[1];
        t.Status = 1;
        t.MicroStart = Origin;
        t.MicroInterval[1] = Origin + 20'000'000;
        t.MicroFinish = Origin + (60 + n) * int64_t{1'000'000};
    }
    men[4].Time[1].MicroStart = Origin;
    men[4].Time[1].MicroInterval[1] = Origin + 19'000'000;
    StoreTimingLine(state.TimingLines, 1, u"5,,,,");
    StoreTimingLine(state.TimingLines, 3, u"4,,,,");

    AnnouncerWindow window(host.views);
    window.show();
    emit host.session.caughtUp();

    const QTableWidget& grid = Child<QTableWidget>(window, "onCourseGrid");
    const int last = grid.columnCount() - 1;
    EXPECT_EQ(grid.horizontalHeaderItem(last)->text(), QStringLiteral("Projection"));
    ASSERT_GE(grid.rowCount(), 1);
    // 19.00 x the median 3.1 = 58.90.
    EXPECT_EQ(grid.item(0, last)->text(), QStringLiteral("on pace for 1st, -2.10"));

    EXPECT_EQ(Child<QLabel>(window, "inGate").text(), QStringLiteral("In the gate: 5  RACER 5  2005"));
    const QListWidget& next = Child<QListWidget>(window, "nextStarters");
    // With 1 to 3 down, 4 on course and 5 in the gate, only 6 to 10 are left to start.
    ASSERT_EQ(next.count(), 5);
    EXPECT_EQ(next.item(0)->text(), QStringLiteral("6  RACER 6"));
    EXPECT_EQ(next.item(4)->text(), QStringLiteral("10  RACER 10"));

    // 4 finishes in 58.90 and takes the lead; 5 follows in 70.00.
    const auto finish = [&](int n, int64_t micro) {
        // A copy is changed, so the finish is not written into men[n] here but handed over as an
        // arrival.
        QBCompetitorType finished = men[n];
        finished.Time[1].Status = 1;
        finished.Time[1].MicroStart = Origin;
        finished.Time[1].MicroFinish = Origin + micro;
        host.Arrive(finished);
    };
    // The announcer first sees the field as it is: only what changes after is news.
    host.Arrive(men[1]);
    finish(4, 58'900'000);
    EXPECT_FALSE(Child<QLabel>(window, "newLeader").isHidden());
    EXPECT_EQ(Child<QLabel>(window, "finisherContext").text(), QStringLiteral("2004"));
    // 70.00 is slower than the 58.90 now leading, so the mark must go away again with this
    // finisher.
    finish(5, 70'000'000);
    EXPECT_TRUE(Child<QLabel>(window, "newLeader").isHidden());
}

} // namespace
