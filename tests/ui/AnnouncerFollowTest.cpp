// The announcer's own lines: followed racers on course, and the running
// time of those on course once the timing program's clock is known.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTime>

#include "display/Announcer.h"
#include "display/CourseClock.h"
#include "race/TimeTexts.h"
#include "race/Conversions.h"
#include "session/FollowKeeper.h"
#include "stream/MessageWriter.h"
#include "stream/Reply.h"
#include "session/RaceSession.h"
#include "support/Child.h"
#include "support/TestSettings.h"
#include "support/ViewsHost.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "ui/board/BoardCellDelegate.h"
#include "display/BoardLayout.h"
#include "ui/board/TimingBoardView.h"

#include <QTableWidget>

TEST(AnnouncerFollow, FollowedRacersAndRunningTimesGetTheirOwnLines)
{
    ClearTestSettings();
    ViewsHost host;
    RaceState& state = host.state();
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

    AnnouncerWindow window(host.views);
    window.show();
    const QLabel& followed = Child<QLabel>(window, "followedOnCourse");
    const QLabel& running = Child<QLabel>(window, "runningTimes");
    EXPECT_TRUE(followed.isHidden());
    EXPECT_TRUE(running.isHidden()); // the clock is not known yet

    // The timing program's clock runs an hour ahead of ours: each start
    // arrives as it happens.
    const int64_t ahead = 3600LL * 1'000'000;
    auto& men = state.RaceData().SexData[1].Competitors;
    // The clock takes the race as it stands, so only the starts below count as arrivals.
    emit host.session.caughtUp();
    for (int n = 3; n <= 40; ++n) {
        men[n].Time[1].MicroStart = QTime::currentTime().msecsSinceStartOfDay() * int64_t{1000} + ahead;
        emit host.session.replyApplied();
    }
    ASSERT_TRUE(host.views.courseClock().Steady());
    const int64_t now = QTime::currentTime().msecsSinceStartOfDay() * int64_t{1000};
    men[1].Time[1].MicroStart = now + ahead - 30'000'000; // on course for 30 s

    host.views.follow().toggle({FollowKind::Team, u"Summit"});
    host.views.flush();
    EXPECT_FALSE(followed.isHidden());
    EXPECT_EQ(followed.text(), QStringLiteral("Followed: 1  RACER 1  (Summit)"));

    window.showRunningTimes();
    EXPECT_FALSE(running.isHidden());
    // Racer 2 has no start: only racer 1 has a running time.
    EXPECT_TRUE(running.text().startsWith(QStringLiteral("1  RACER 1  running time 3"))) << running.text().toStdString();
    EXPECT_FALSE(running.text().contains(QLatin1Char('\n')));
    const QString first = running.text();
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.text() != first; }, 1000)); // it ticks

    // A ticker event of a followed racer is called out.
    QBCompetitorType atSplit = men[1];
    SplitReplyType reply;
    // Seen first as it is, then with the split: only news is an event.
    SplitReply(StampedLine(98, CompetitorMessage(1, atSplit, state.AuditKey)), reply);
    host.session.applyReply(reply);
    atSplit.Time[1].MicroInterval[1] = atSplit.Time[1].MicroStart + 12'340'000;
    SplitReply(StampedLine(99, CompetitorMessage(1, atSplit, state.AuditKey)), reply);
    // The event is stamped with our clock as it arrives; the second may turn meanwhile.
    const auto calledOut = [](const QTime& at) {
        return QString::fromUtf8("\u2605 ") +
               QString::fromStdU16String(TimeOfDayText({at.hour(), at.minute(), at.second()})) +
               QStringLiteral("  1  RACER 1  split 1");
    };
    const QString before = calledOut(QTime::currentTime());
    host.session.applyReply(reply);
    const QString after = calledOut(QTime::currentTime());
    host.views.flush();
    const QListWidget& ticker = Child<QListWidget>(window, "tickerList");
    ASSERT_EQ(ticker.count(), 1);
    const QString line = ticker.item(0)->text();
    EXPECT_TRUE(line.startsWith(before) || line.startsWith(after)) << line.toStdString();
    EXPECT_TRUE(ticker.item(0)->font().bold());
    ClearTestSettings();
}

TEST(BoardRunningTime, OnCourseLinesShowItBesideTheirOwnTextOnlyWhileSteady)
{
    ViewsHost host;
    RaceState& state = host.state();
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
    TimingBoardView view(host.views, *grid, *panel, tab);
    host.Course();
    const auto overlay = [grid](int row, int col) {
        const QTableWidgetItem* item = grid->item(row, col);
        return item ? item->data(BoardOverlayRole).toString() : QString();
    };
    view.showRunningTimes(&clock, tenOClock + 145'670'000);
    EXPECT_EQ(overlay(5, 5), QStringLiteral("45.6"));
    EXPECT_EQ(grid->item(5, 5)->text().trimmed(), QStringLiteral("12.3")); // the timing program's text stays
    EXPECT_EQ(overlay(6, 5), QString());
    EXPECT_EQ(overlay(4, 0), QStringLiteral("running time"));

    view.showRunningTimes(nullptr, tenOClock + 145'670'000);
    EXPECT_EQ(overlay(5, 5), QString());
    EXPECT_EQ(overlay(4, 0), QString());
    CourseClock unsteady;
    view.showRunningTimes(&unsteady, tenOClock + 145'670'000);
    EXPECT_EQ(overlay(5, 5), QString());

    // In the last column of whichever layout the board has, and nowhere else
    // once the layout changes.
    view.setLook({BoardLayoutKind::LargeType, 0});
    view.showRunningTimes(&clock, tenOClock + 145'670'000);
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(overlay(5, 4), QStringLiteral("45.6"));
    view.setLook({BoardLayoutKind::Standard, 0});
    view.showRunningTimes(&clock, tenOClock + 145'670'000);
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(overlay(5, 5), QStringLiteral("45.6"));
    EXPECT_EQ(overlay(5, 4), QString());
}
