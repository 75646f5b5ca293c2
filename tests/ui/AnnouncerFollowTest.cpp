// The announcer's own lines: followed racers on course, and the running
// time of those on course once the timing program's clock is known.

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegion>
#include <QListWidget>
#include <QScrollBar>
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

namespace {
// A one-run men's race of bibs 1 to 40, "RACER n"; racer 1 of team Summit,
// the others of team others.
void FortyMen(RaceState& state, const Text& others)
{
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
    for (int n = 1; n <= 40; ++n) {
        const int slot = FindOrAddCompetitor(state.RaceData(), 1, n);
        QBCompetitorType& c = state.RaceData().SexData[1].Competitors[slot];
        c.Bib = AsciiText(std::to_string(n));
        c.Name = AsciiText("RACER " + std::to_string(n));
        c.Team = n == 1 ? u"Summit" : others;
    }
}
} // namespace

TEST(AnnouncerFollow, FollowedRacersAndRunningTimesGetTheirOwnLines)
{
    ClearTestSettings();
    ViewsHost host;
    RaceState& state = host.state();
    FortyMen(state, u"Valley");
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

namespace {
// Inside the widget and not cut off by any box it sits in.
bool ShownWhole(const QWidget& widget, const QRect& area)
{
    return !area.isEmpty() && widget.visibleRegion().intersected(area) == QRegion(area);
}

// A label's text all in sight: one that wraps as high as its lines need,
// one that does not as wide and high as its text.
void ExpectTextWhole(const QLabel& label)
{
    SCOPED_TRACE(label.objectName().toStdString());
    ASSERT_FALSE(label.text().isEmpty());
    EXPECT_TRUE(ShownWhole(label, label.rect()));
    if (label.wordWrap()) {
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    } else {
        EXPECT_GE(label.width(), label.sizeHint().width());
        EXPECT_GE(label.height(), label.sizeHint().height());
    }
}
} // namespace

// Three racers on course, each followed, with two splits and a running time,
// and a ticker longer than its box: at any window size every On Course row
// and the newest ticker line show whole.
TEST(AnnouncerLayout, EveryOnCourseRowAndTheNewestTickerLineShowWhole)
{
    ClearTestSettings();
    ViewsHost host;
    RaceState& state = host.state();
    FortyMen(state, u"Summit");
    auto& men = state.RaceData().SexData[1].Competitors;
    AnnouncerWindow window(host.views);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A steady clock an hour ahead of ours, from starts that arrive as they happen.
    const int64_t ahead = 3600LL * 1'000'000;
    emit host.session.caughtUp();
    const auto nowMicros = [] { return QTime::currentTime().msecsSinceStartOfDay() * int64_t{1000}; };
    for (int n = 4; n <= 40; ++n) {
        men[n].Time[1].MicroStart = nowMicros() + ahead;
        emit host.session.replyApplied();
    }
    ASSERT_TRUE(host.views.courseClock().Steady());

    // Every racer seen once, then again with a finish or splits: each is news.
    // Starts and finishes arrive as they happen, so the clock stays steady.
    int64_t sequence = 100;
    const auto send = [&](const QBCompetitorType& c) {
        SplitReplyType reply;
        SplitReply(StampedLine(++sequence, CompetitorMessage(1, c, state.AuditKey)), reply);
        host.session.applyReply(reply);
    };
    for (int n = 1; n <= 40; ++n)
        send(men[n]);
    for (int n = 4; n <= 30; ++n) {
        QBCompetitorType finished = men[n];
        finished.Time[1].Status = 1;
        finished.Time[1].MicroFinish = nowMicros() + ahead;
        send(finished);
    }
    for (int n = 1; n <= 3; ++n) {
        QBCompetitorType onCourse = men[n];
        onCourse.Time[1].MicroStart = nowMicros() + ahead;
        send(onCourse);
        // Half a minute on course, past two splits: set in place, as no
        // arrival of them would agree with the clock.
        auto& run = men[n].Time[1];
        run.MicroStart -= 30'000'000;
        run.MicroInterval[1] = run.MicroStart + 12'340'000;
        run.MicroInterval[2] = run.MicroStart + 24'560'000;
        StoreTimingLine(state.TimingLines, 2 + n, AsciiText(std::to_string(n) + ",,,,"));
    }
    host.views.follow().toggle({FollowKind::Team, u"Summit"});
    host.Course();

    const QTableWidget& grid = Child<QTableWidget>(window, "onCourseGrid");
    const QListWidget& ticker = Child<QListWidget>(window, "tickerList");
    ASSERT_EQ(grid.rowCount(), 6);
    for (const QSize size : {QSize(1100, 760), QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QTest::qWait(50);
        window.showRunningTimes();
        host.Course();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.size(), size); // room found within the window, not by growing it
        ASSERT_FALSE(Child<QLabel>(window, "followedOnCourse").isHidden());
        ASSERT_FALSE(Child<QLabel>(window, "runningTimes").isHidden());
        for (int row = 0; row < grid.rowCount(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_TRUE(ShownWhole(*grid.viewport(), grid.visualRect(grid.model()->index(row, 0))));
        }
        ASSERT_GT(ticker.count(), 5);
        EXPECT_TRUE(ShownWhole(*ticker.viewport(), ticker.visualRect(ticker.model()->index(ticker.count() - 1, 0))));
    }
    ClearTestSettings();
}

// Long names and teams, a finisher, the time to beat, one in the gate and
// five waiting: at the screen sizes a venue uses every line of the boxes
// above On Course shows whole, the next starters without a sideways scroll
// bar, as the type is fitted to the window.
TEST(AnnouncerLayout, TheBoxesAboveOnCourseShowEveryLineWholeWithoutScrollingSideways)
{
    ClearTestSettings();
    ViewsHost host;
    RaceState& state = host.state();
    FortyMen(state, u"Skiclub Oberstdorf-Sonthofen");
    auto& men = state.RaceData().SexData[1].Competitors;
    for (int n = 1; n <= 40; ++n)
        men[n].Name = AsciiText("HOLLENSTEIN-BRUNNER, Maximilian " + std::to_string(n));
    constexpr int Finished = 20;
    for (int n = 1; n <= Finished; ++n) {
        auto& run = men[n].Time[1];
        run.Status = 1;
        run.MicroStart = int64_t{36000 + 60 * n} * 1'000'000;
        run.MicroFinish = run.MicroStart + 57'570'000 + n * 10'000;
    }
    StoreTimingLine(state.TimingLines, 6, AsciiText(std::to_string(Finished) + ",57.77,,,"));
    StoreTimingLine(state.TimingLines, 1, AsciiText(std::to_string(Finished + 1) + ",,,,"));
    AnnouncerWindow window(host.views);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    emit host.session.caughtUp();

    const QListWidget& next = Child<QListWidget>(window, "nextStarters");
    for (const QSize size : {QSize(1280, 720), QSize(1560, 900), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QTest::qWait(50);
        host.Course();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.size(), size);
        for (const char* label : {"finisherName", "runResult", "runGap", "timeToBeat", "inGate"})
            ExpectTextWhole(Child<QLabel>(window, label));
        ASSERT_GT(next.count(), 2);
        EXPECT_FALSE(next.horizontalScrollBar()->isVisible());
        for (int row = 0; row < next.count(); ++row) {
            SCOPED_TRACE(next.item(row)->text().toStdString());
            const QModelIndex index = next.model()->index(row, 0);
            EXPECT_TRUE(ShownWhole(*next.viewport(), QRect(next.visualRect(index).topLeft(), next.sizeHintForIndex(index))));
        }
    }
    ClearTestSettings();
}
