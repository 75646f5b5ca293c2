// The main window on its race session against a fake timing program: the
// catch-up of the first poll, the hand-over to the main window, the timer's
// next poll, and what every kind of poll failure leaves behind.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "support/MainWindowHarness.h"

namespace {
using Answer = FakeTimingProgram::Answer;

class MainWindowSession : public ::testing::Test, public MainWindowHarness {
protected:
    QTimer& RefreshTimer() { return Widget<QTimer>("refreshTimer"); }
};

TEST_F(MainWindowSession, FirstPollCatchesUpThenTheMainWindowTakesOver)
{
    fake.Script({FakeTimingProgram::Reply("1|a"), FakeTimingProgram::Reply("2|b"), FakeTimingProgram::Reply("3|c"),
                 FakeTimingProgram::Reply("4|d"), FakeTimingProgram::Reply("5|e"), FakeTimingProgram::Reply("5")});
    Connect();
    ASSERT_TRUE(FirstPollEnds());

    EXPECT_EQ(fake.requests, QList<QByteArray>({"0\r\n", "1\r\n", "2\r\n", "3\r\n", "4\r\n", "5\r\n"}));
    EXPECT_EQ(session.lastSequence(), 5);
    EXPECT_EQ(LogLines(), QStringList({"connected", "1|a", "2|b", "3|c", "4|d", "5|e", "5"}));
    EXPECT_EQ(connectWindow.statusTexts, QStringList({"Connected, requesting data..."}));
    EXPECT_TRUE(connectWindow.hidden);
    // Centred on the screen as it was before it first showed.
    EXPECT_EQ(form->pos(),
              QGuiApplication::primaryScreen()->availableGeometry().center() - QRect(QPoint(), form->size()).center());
    EXPECT_TRUE(PollTimer().isActive());
    EXPECT_TRUE(RefreshTimer().isActive());
    EXPECT_EQ(Widget<QTabWidget>("pageTabs").currentWidget(), &Widget<QWidget>("competitorsPage"));
    EXPECT_TRUE(boxes.shown.empty());

    // The timer's poll asks from where the first one ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requests.size() == 7; }, 5000));
    EXPECT_EQ(fake.requests.at(6), QByteArray("5\r\n"));
}

TEST_F(MainWindowSession, OlderLongReplyGoesThroughTheMessageProcessor)
{
    fake.Script({FakeTimingProgram::Reply("5|x"), FakeTimingProgram::Reply("2|Software|<Software>QB</Software>")});
    Connect();
    ASSERT_TRUE(FirstPollEnds());

    EXPECT_EQ(fake.requests.size(), 2);
    EXPECT_EQ(session.lastSequence(), 5);
    EXPECT_EQ(session.state().ConnectedSoftware, u"QB");
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Skarvin Glidepane     Version 1.00 rev 2     connected to Quenby Software on 127.0.0.1"));
}

TEST_F(MainWindowSession, FailedFirstPollClosesAndReportsThroughTheConnectWindow)
{
    fake.Script({FakeTimingProgram::Close()});
    Connect();
    ASSERT_TRUE(FirstPollEnds());

    EXPECT_EQ(connectWindow.errors, QStringList({"Connection Closed Gracefully."}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(connectWindow.hidden);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(PollTimer().isActive());
    EXPECT_TRUE(client.isIdle());
    EXPECT_EQ(LogLines(), QStringList({"connected", "disconnected"}));
}

TEST_F(MainWindowSession, WindowAnswersWhileTheReplyIsWithheld)
{
    fake.Script({FakeTimingProgram::Hang()});
    Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requests.size() == 1; }, 5000));
    EXPECT_TRUE(PostedEventArrives());
    EXPECT_TRUE(session.isPolling());

    // The late answer still ends the poll.
    fake.SendRaw("0\r\n");
    EXPECT_TRUE(FirstPollEnds());
    EXPECT_TRUE(form->isVisible());
}

struct PollFailureCase {
    const char* name;
    Answer answer; // to the first request of the timer's poll
    const char* boxText;
    // A newer reply is asked past before it is applied.
    int requests = 3;
};

void PrintTo(const PollFailureCase& c, std::ostream* out) { *out << c.name; }

const PollFailureCase PollFailureCases[] = {
    {"ConnectionClosed", FakeTimingProgram::Close(), "Connection Closed Gracefully."},
    {"ConnectionReset", FakeTimingProgram::Reset(), "Socket Error # 10054\r\nConnection reset by peer."},
    {"OverlongLine", FakeTimingProgram::Raw(QByteArray(20000, 'x')), "Max line length exceeded."},
    // Read as 0 it would be asked for again at every poll, without end.
    {"SequenceTooLargeToFollow", FakeTimingProgram::Reply("9223372036854775807|x"),
     "Sequence number 9223372036854775807 is too large to follow."},
    {"MessageProcessorError", FakeTimingProgram::Reply("9|Header1|<Header>|<NumRuns>99999999999</NumRuns>"),
     "Range check error.", 4},
};

class MainWindowPollFailure : public MainWindowSession, public ::testing::WithParamInterface<PollFailureCase> {};

TEST_P(MainWindowPollFailure, StopsPollingForGoodAndTheWindowStaysUsable)
{
    fake.Script({FakeTimingProgram::Reply("1|a"), FakeTimingProgram::Reply("1"), GetParam().answer});
    Connect();
    ASSERT_TRUE(FirstPollEnds());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MessageBoxes::Kind::Error);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Glidepane"));
    EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(GetParam().boxText));
    EXPECT_FALSE(PollTimer().isActive());

    // Well past two timer intervals: no further poll, no further box.
    QTest::qWait(3 * RaceSession::PollIntervalMs);
    EXPECT_EQ(fake.requests.size(), GetParam().requests);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(RefreshTimer().isActive());

    form->close();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(LogLines().last(), QStringLiteral("disconnected"));
}

INSTANTIATE_TEST_SUITE_P(Causes, MainWindowPollFailure, ::testing::ValuesIn(PollFailureCases),
                         [](const ::testing::TestParamInfo<PollFailureCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowSession, ClosingDisconnectsAndEndsTheProgram)
{
    fake.Script({FakeTimingProgram::Reply("1|a"), FakeTimingProgram::Reply("1")});
    Connect();
    ASSERT_TRUE(FirstPollEnds());

    form->close();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(PollTimer().isActive());
    EXPECT_TRUE(client.isIdle());
    EXPECT_EQ(LogLines(), QStringList({"connected", "1|a", "1", "disconnected"}));
}

TEST_F(MainWindowSession, SecondStatusPanelFollowsTheWindowWidth)
{
    QLabel& first = Widget<QLabel>("statusPanel0");
    QLabel& second = Widget<QLabel>("statusPanel1");
    QLabel& clock = Widget<QLabel>("statusPanel2");
    const QPushButton& viewData = Widget<QPushButton>("viewDataButton");
    form->show();
    // Shrinking after growing too: the panel's width is never a minimum of the window's.
    for (const int width : {1300, 600, 1000, 781}) {
        SCOPED_TRACE(width);
        form->resize(width, form->height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->width() == width; }, 2000)) << form->width();
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.width() == form->frameGeometry().width() - 450; }, 2000));
        // The View Data button sits at 672 at the first width and keeps to
        // the right end (narrower, the long hint beside it holds it back).
        if (width >= 781) {
            EXPECT_EQ(viewData.x(), 672 + width - 781);
        }
    }
    EXPECT_EQ(first.width(), 200);
    // The last panel takes what is left of the bar, never less than its own 50.
    EXPECT_GE(clock.width(), 50);
    EXPECT_GT(clock.geometry().right(), Widget<QStatusBar>("statusBar").width() - 40);

    // Edge to edge, so at the first size the clock has the 250 pixels left of
    // the bar: its longest texts, such as a Wednesday at 12:59:59 pm, fit.
    form->resize(781, form->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.width() == form->frameGeometry().width() - 450; }, 2000));
    EXPECT_EQ(second.x(), first.geometry().right() + 1);
    EXPECT_EQ(clock.x(), second.geometry().right() + 1);
    const QString longestClock = QStringLiteral("Wednesday, Sep 30, 2026  12:59:59 pm      ");
    EXPECT_GE(clock.contentsRect().width(), clock.fontMetrics().horizontalAdvance(longestClock.trimmed()));
}

TEST_F(MainWindowSession, SortChoiceChangesOnlyByPickingFromTheList)
{
    QComboBox& sortBox = Widget<QComboBox>("sortBox");
    form->show();
    sortBox.addItems({QStringLiteral("Automatic"), QStringLiteral("Bib"), QStringLiteral("Name")});
    sortBox.setCurrentIndex(0);
    sortBox.setFocus();
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_N, Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown}) {
        SCOPED_TRACE(key);
        QTest::keyClick(&sortBox, key);
        EXPECT_EQ(sortBox.currentIndex(), 0);
    }
}
} // namespace
