// The race session on its own against a fake timing program: the order of
// what it tells the windows over a connection's life, an error raised by a
// window while a reply is applied, and a session that goes on after the
// main window and its board windows are gone.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTimer>
#include <memory>

#include "session/RaceViews.h"
#include "app/MainWindow.h"
#include "base/Errors.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "race/Conversions.h"
#include "session/ConnectWindowLink.h"
#include "session/RaceSession.h"
#include "session/TimingClient.h"
#include "display/WindowCaption.h"
#include "stream/MessageProcessor.h"
#include "stream/MessageWriter.h"
#include "support/FakeTimingProgram.h"
#include "support/MainWindowHarness.h"
#include "support/TestSettings.h"
#include "ui/board/BoardWindow.h"
#include "ui/RaceDayWindows.h"

namespace {

QString ErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// Everything the session tells, and what it asks of the connect window, in
// the order it happens.
class SessionEvents : public ConnectWindowLink {
public:
    explicit SessionEvents(RaceSession& session)
    {
        QObject::connect(&session, &RaceSession::lineReceived, [this](const QString& line) { events << "line " + line; });
        QObject::connect(&session, &RaceSession::captionChanged,
                         [this](const QString& caption) { events << "caption " + caption; });
        QObject::connect(&session, &RaceSession::courseChanged, [this] { events << QStringLiteral("course"); });
        QObject::connect(&session, &RaceSession::replyApplied, [this] { events << QStringLiteral("applied"); });
        QObject::connect(&session, &RaceSession::caughtUp, [this] { events << QStringLiteral("caught up"); });
        QObject::connect(&session, &RaceSession::handedOver, [this] { events << QStringLiteral("handed over"); });
        QObject::connect(&session, &RaceSession::reconnectStarted, [this] { events << QStringLiteral("reconnecting"); });
        QObject::connect(&session, &RaceSession::reconnected, [this] { events << QStringLiteral("reconnected"); });
        QObject::connect(&session, &RaceSession::connectionLost,
                         [this](std::exception_ptr error, QTime) { events << "lost " + ErrorText(error); });
        QObject::connect(&session, &RaceSession::reconnectFailed,
                         [this](std::exception_ptr error, QTime) { events << "reconnect failed " + ErrorText(error); });
        QObject::connect(&session, &RaceSession::linkStatusChanged, [this](const LinkStatus& status) {
            static const char* const Names[] = {"live", "no answer", "lost", "reconnecting"};
            events << QStringLiteral("link ") + QString::fromLatin1(Names[static_cast<int>(status.State)]);
        });
    }

    QString addressText() const override { return QStringLiteral("10.0.0.9"); }
    void setStatusText(const QString& text) override { events << "status " + text; }
    void hideConnectWindow() override { events << QStringLiteral("hide connect window"); }
    void showConnectError(std::exception_ptr error) override { events << "connect error " + ErrorText(error); }

    QStringList events;
};

class RaceSessionTest : public ::testing::Test {
protected:
    RaceSessionTest() { session.setConnectWindow(&events); }

    void Connect()
    {
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(fake.Port());
        client.connectToHost();
    }
    bool Saw(const QString& event, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return events.events.contains(event); }, timeoutMs);
    }

    FakeTimingProgram fake;
    TimingClient client;
    RaceSession session{client, Text(DefaultAuditKey)};
    SessionEvents events{session};
};

const QByteArray Software = "1|Software|<Software>QB</Software>";
const QByteArray Course = "2|SCourse|<S>5,,,,</S>";
const QByteArray LiveCourse = "3|SCourse|<S>6,,,,</S>";

TEST_F(RaceSessionTest, TellsTheWindowsInTheOrderTheyRelyOn)
{
    fake.Script({FakeTimingProgram::Reply(Software), FakeTimingProgram::Reply(Course), FakeTimingProgram::Reply("2"),
                 FakeTimingProgram::Reply(LiveCourse), FakeTimingProgram::Reply("3"), FakeTimingProgram::Close(),
                 FakeTimingProgram::Reply("7|x"), FakeTimingProgram::Reply("7"), FakeTimingProgram::Hang()});
    Connect();
    ASSERT_TRUE(Saw(QStringLiteral("lost Connection Closed Gracefully.")));
    EXPECT_FALSE(session.isPolling());
    EXPECT_FALSE(Child<QTimer>(session, "pollTimer").isActive());
    session.reconnect();
    EXPECT_TRUE(session.isReconnecting());
    session.reconnect(); // one at a time
    ASSERT_TRUE(Saw(QStringLiteral("reconnected")));
    EXPECT_FALSE(session.isReconnecting());

    const QString caption = QString::fromStdU16String(ConnectedCaption(u"10.0.0.9"));
    EXPECT_EQ(events.events,
              QStringList({"line connected", "status Connected, requesting data...",
                           // The catch-up: applied, not announced; then the hand-over.
                           "line " + QString::fromLatin1(Software), "caption " + caption,
                           "line " + QString::fromLatin1(Course), "course", "line 2", "caught up",
                           "hide connect window", "handed over",
                           // A live reply is announced once its course is drawn.
                           "line " + QString::fromLatin1(LiveCourse), "course", "applied", "line 3",
                           // The sign first, so no box holds it back.
                           "link lost", "lost Connection Closed Gracefully.",
                           // Reconnect: the old connection closes, the catch-up starts over
                           // into a race of its own, which is shown once it is complete.
                           // Only its own course messages change the board: none came here.
                           "link reconnecting", "reconnecting", "line disconnected", "line connected",
                           "status Connected, requesting data...", "line 7|x", "line 7", "caught up",
                           "link live", "reconnected"}))
        << events.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fake.requests.mid(6), QList<QByteArray>({"0\r\n", "7\r\n"}));
    EXPECT_EQ(session.lastSequence(), 7);
}

// What a window raises while it shows an applied reply ends the poll as an
// error of the reply would: one report, no further poll. The request sent
// before the reply was applied is answered, but that answer is nobody's.
TEST_F(RaceSessionTest, ErrorOfAWindowShowingAReplyEndsThePoll)
{
    QObject::connect(&session, &RaceSession::courseChanged, [this] {
        if (!session.isCatchingUp())
            throw RangeCheckError();
    });
    fake.Script({FakeTimingProgram::Reply(Course), FakeTimingProgram::Reply("2"), FakeTimingProgram::Reply(LiveCourse),
                 FakeTimingProgram::Reply("4|never asked for")});
    Connect();
    ASSERT_TRUE(Saw(QStringLiteral("lost Range check error")));
    QTest::qWait(3 * RaceSession::PollIntervalMs);

    EXPECT_EQ(fake.requests, QList<QByteArray>({"0\r\n", "2\r\n", "2\r\n", "3\r\n"}));
    EXPECT_EQ(session.lastSequence(), 3);
    EXPECT_FALSE(events.events.contains(QStringLiteral("line 4|never asked for")));
    EXPECT_FALSE(events.events.contains(QStringLiteral("applied")));
    EXPECT_EQ(events.events.filter(QStringLiteral("lost ")).size(), 1);
    EXPECT_FALSE(Child<QTimer>(session, "pollTimer").isActive());
}

// Without a connect window the client's host names the program, and a failed
// first poll is a lost connection like any other.
TEST_F(RaceSessionTest, WithoutAConnectWindowTheClientSpeaksForIt)
{
    session.setConnectWindow(nullptr);
    fake.Script({FakeTimingProgram::Reply(Software), FakeTimingProgram::Close()});
    Connect();
    ASSERT_TRUE(Saw(QStringLiteral("lost Connection Closed Gracefully.")));
    EXPECT_EQ(events.events.filter(QStringLiteral("caption ")),
              QStringList({"caption " + QString::fromStdU16String(ConnectedCaption(u"127.0.0.1"))}));
    EXPECT_TRUE(events.events.filter(QStringLiteral("status ")).isEmpty());
    EXPECT_TRUE(client.isIdle());
}

TEST(RaceSessionRetry, WaitsDoubleUpToTheLongest)
{
    const struct {
        int attempt, ms;
    } cases[] = {{1, 1000}, {2, 2000}, {3, 4000}, {5, 16000}, {6, 30000}, {7, 30000}, {1000, 30000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attempt);
        EXPECT_EQ(RaceSession::retryDelayMs(c.attempt, RaceSession::DefaultFirstRetryMs, RaceSession::DefaultMaxRetryMs),
                  c.ms);
    }
    EXPECT_EQ(RaceSession::retryDelayMs(40, 1, 1 << 30), 1 << 30); // no overflow on the way
}

// A Reconnect whose catch-up hears nothing fails like one that is refused,
// so automatic reconnecting never hangs on a silent attempt; and switching
// it on while the connection is lost starts the wait at once.
TEST_F(RaceSessionTest, SilentReconnectFailsAndTheNextAttemptFollows)
{
    session.setStaleThresholdMs(200);
    session.setRetryDelays(50, 50);
    QList<LinkStatus> statuses;
    QObject::connect(&session, &RaceSession::linkStatusChanged, [&](const LinkStatus& s) { statuses << s; });
    fake.Script({FakeTimingProgram::Reply(Course), FakeTimingProgram::Reply("2"), FakeTimingProgram::Close(),
                 FakeTimingProgram::Reply("5|late"), FakeTimingProgram::Hang(), FakeTimingProgram::Reply("6|x"),
                 FakeTimingProgram::Reply("6"), FakeTimingProgram::Hang()});
    Connect();
    ASSERT_TRUE(Saw(QStringLiteral("lost Connection Closed Gracefully.")));
    ASSERT_EQ(session.linkStatus().State, LinkState::Lost);
    session.setAutoReconnect(true);
    EXPECT_EQ(session.linkStatus().State, LinkState::Reconnecting);
    EXPECT_EQ(session.linkStatus().Attempt, 1);

    ASSERT_TRUE(Saw(QStringLiteral("reconnect failed No answer from the timing program.")));
    ASSERT_TRUE(Saw(QStringLiteral("reconnected")));
    EXPECT_EQ(fake.connections, 3);
    EXPECT_EQ(session.lastSequence(), 6);
    EXPECT_EQ(session.linkStatus(), LinkStatus());
    QList<int> waits;
    for (const LinkStatus& s : statuses)
        if (s.State == LinkState::Reconnecting && s.SecondsToRetry > 0)
            waits << s.Attempt;
    EXPECT_EQ(waits, QList<int>({1, 2}));
    EXPECT_EQ(statuses.last().State, LinkState::Live);
}

// The session outlives every window: replies keep coming after the main
// window, its board windows and the announcer are closed and gone.
TEST(RaceSessionLifetime, GoesOnAfterTheMainWindowAndItsBoardWindowsAreGone)
{
    ClearTestSettings();
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    RaceSession session(client, settings.auditKey());
    RaceViews views(session, settings);
    const auto apply = [&](int64_t sequence, const Text& body) {
        SplitReplyType reply;
        SplitReply(StampedLine(sequence, body), reply);
        session.applyReply(reply);
    };
    TimingLinesType lines;
    StoreTimingLine(lines, 1, u"7,,,,");
    {
        auto window = std::make_unique<MainWindow>(boxes, views);
        window->setTerminate([] {});
        window->show();
        for (const char* action : {"newBoardWindowAction", "newBoardWindowAction", "fullScreenBoardAction",
                                   "announcerViewAction"})
            Child<QAction>(*window, action).trigger();
        ASSERT_EQ(Child<RaceDayWindows>(*window, "raceDayWindows").boardWindows().size(), 3);
        apply(1, SCourseMessage(lines, u"7"));
        window->close();
        apply(2, SCourseMessage(lines, u""));
    }
    QBCompetitorType competitor;
    competitor.CompID = 3;
    competitor.Bib = u"7";
    competitor.Name = u"LATE, Ida";
    EXPECT_NO_THROW({
        apply(3, SoftwareMessage(u"QB"));
        apply(4, CompetitorMessage(1, competitor, Text(DefaultAuditKey)));
        StoreTimingLine(lines, 6, u"7,1:00.00,,,");
        apply(5, SCourseMessage(lines, u"7"));
    });
    QTest::qWait(50);
    EXPECT_EQ(session.state().DNFBib, u"7");
    EXPECT_EQ(session.state().RaceData().SexData[1].CompetitorCount, 1);
    EXPECT_TRUE(boxes.shown.empty());
    ClearTestSettings();
}

} // namespace
