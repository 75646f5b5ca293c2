// The announcer's own lines: followed racers on course, and the running
// time of those on course once the timing program's clock is known.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTime>

#include "display/Announcer.h"
#include "display/CourseClock.h"
#include "race/Conversions.h"
#include "support/Child.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "ui/board/BoardCellDelegate.h"
#include "ui/board/TimingBoardView.h"

#include <QTableWidget>

TEST(AnnouncerFollow, FollowedRacersAndRunningTimesGetTheirOwnLines)
{
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
    for (int n = 1; n <= 40; ++n) {
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, n);
        QBCompetitorType& c = state.RaceData().SexData[1].Competitors[slot];
        c.Bib = AsciiText(std::to_string(n));
        c.Name = AsciiText("RACER " + std::to_string(n));
        c.Team = n == 1 ? u"Summit" : u"Valley";
    }
    StoreTimingLine(state.TimingLines, 3, u"1,,,,");
    StoreTimingLine(state.TimingLines, 4, u"2,,,,");

    // The timing program's clock runs an hour ahead of ours.
    const int64_t ahead = 3600LL * 1'000'000;
    const int64_t now = QTime::currentTime().msecsSinceStartOfDay() * int64_t{1000};
    CourseClock clock;
    clock.Rebaseline(state);
    auto& men = state.RaceData().SexData[1].Competitors;
    for (int n = 3; n <= 40; ++n) {
        men[n].Time[1].MicroStart = now + ahead - (100 - n) * 1'000'000LL;
        clock.Observe(state, now - (100 - n) * 1'000'000LL);
    }
    ASSERT_TRUE(clock.Steady());
    men[1].Time[1].MicroStart = now + ahead - 30'000'000; // on course for 30 s

    Announcer announcer;
    AnnouncerWindow window(announcer, state);
    window.show();
    const QLabel& followed = Child<QLabel>(window, "followedOnCourse");
    const QLabel& running = Child<QLabel>(window, "runningTimes");
    EXPECT_TRUE(followed.isHidden());
    EXPECT_TRUE(running.isHidden()); // no clock given

    FollowList follow;
    follow.Toggle({FollowKind::Team, u"Summit"});
    window.setFollow(&follow);
    EXPECT_FALSE(followed.isHidden());
    EXPECT_EQ(followed.text(), QStringLiteral("Followed: 1  RACER 1  (Summit)"));

    window.setCourseClock(&clock);
    EXPECT_FALSE(running.isHidden());
    // Racer 2 has no start: only racer 1 has a running time.
    EXPECT_TRUE(running.text().startsWith(QStringLiteral("1  RACER 1  running time 3"))) << running.text().toStdString();
    EXPECT_FALSE(running.text().contains(QLatin1Char('\n')));
    const QString first = running.text();
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.text() != first; }, 1000)); // it ticks

    // A ticker event of a followed racer is called out.
    announcer.Rebaseline(state);
    men[1].Time[1].MicroInterval[1] = men[1].Time[1].MicroStart + 12'340'000;
    announcer.Observe(state, TimeOfDay{10, 0, 0});
    window.refresh();
    const QListWidget& ticker = Child<QListWidget>(window, "tickerList");
    ASSERT_EQ(ticker.count(), 1);
    EXPECT_TRUE(ticker.item(0)->text().startsWith(QString::fromUtf8("\u2605 10:00:00  1  RACER 1  split 1")));
    EXPECT_TRUE(ticker.item(0)->font().bold());
}

TEST(BoardRunningTime, OnCourseLinesShowItBesideTheirOwnTextOnlyWhileSteady)
{
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
    for (int n = 1; n <= 40; ++n) {
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, n);
        state.RaceData().SexData[1].Competitors[slot].Bib = AsciiText(std::to_string(n));
    }
    auto& men = state.RaceData().SexData[1].Competitors;
    CourseClock clock;
    clock.Rebaseline(state);
    const int64_t tenOClock = 36'000LL * 1'000'000;
    for (int n = 3; n <= 40; ++n) {
        men[n].Time[1].MicroStart = tenOClock + n * 1'000'000LL;
        clock.Observe(state, tenOClock + n * 1'000'000LL); // no offset at all
    }
    ASSERT_TRUE(clock.Steady());
    men[1].Time[1].MicroStart = tenOClock + 100'000'000;
    StoreTimingLine(state.TimingLines, 3, u"1,12.3,,,");
    StoreTimingLine(state.TimingLines, 4, u"2,,,,"); // no start known

    QWidget tab;
    auto* grid = new QTableWidget(&tab);
    auto* panel = new QLabel(&tab);
    grid->resize(1000, 600);
    TimingBoardView view(*grid, *panel, tab);
    view.showRace(state);
    const auto overlay = [grid](int row, int col) {
        const QTableWidgetItem* item = grid->item(row, col);
        return item ? item->data(BoardOverlayRole).toString() : QString();
    };
    view.showRunningTimes(state, &clock, tenOClock + 145'670'000);
    EXPECT_EQ(overlay(5, 5), QStringLiteral("45.6"));
    EXPECT_EQ(grid->item(5, 5)->text().trimmed(), QStringLiteral("12.3")); // the timing program's text stays
    EXPECT_EQ(overlay(6, 5), QString());
    EXPECT_EQ(overlay(4, 0), QStringLiteral("running time"));

    view.showRunningTimes(state, nullptr, tenOClock + 145'670'000);
    EXPECT_EQ(overlay(5, 5), QString());
    EXPECT_EQ(overlay(4, 0), QString());
    CourseClock unsteady;
    view.showRunningTimes(state, &unsteady, tenOClock + 145'670'000);
    EXPECT_EQ(overlay(5, 5), QString());
}
