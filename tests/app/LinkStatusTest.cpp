// Race day against a timing program that misbehaves as cables, laptops and
// Wi-Fi do: every data window says when no answer comes and clears the sign
// when it does, a Reconnect never changes what is shown until its catch-up
// is complete, and a lost connection comes back by itself without a box for
// each try.

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <vector>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/RaceDayFiles.h"
#include "broker/BrokerTopics.h"
#include "platform/FileDialogs.h"
#include "publishing/PublishThrottle.h"
#include "session/RaceViews.h"
#include "session/RecordingPlayer.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/MessageWriter.h"
#include "support/MainWindowHarness.h"
#include "support/TableText.h"
#include "support/TestSettings.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "ui/board/BoardWindow.h"
#include "ui/common/ConnectionBanner.h"
#include "ui/RaceDayWindows.h"

namespace {

using Answer = FakeTimingProgram::Answer;
// The braces make the product 64-bit: 36000 * 1000000 is 36,000,000,000, far beyond a 32-bit int.
constexpr int64_t Origin = int64_t{36000} * 1000000;

// Gives the bytes of one stamped message. The tests use it both to script a reply and to state the
// line the log must then hold, so the two cannot drift apart.
QByteArray Line(int64_t sequence, const Text& body)
{
    return QByteArray::fromStdString(TextToBytes(StampedLine(sequence, body)));
}

// A one-run race on the wire: the software, the race, its men (the first
// one finished), the course, and the short reply that ends the catch-up.
QList<Answer> Race(const Text& raceName, const std::vector<Text>& names)
{
    HeaderDataType header;
    header.NumRuns = 1;
    header.RaceName = raceName;
    int64_t sequence = 0;
    // The elements of a braced list are evaluated from left to right, so these three are sure to
    // get 1, 2 and 3. As arguments of an ordinary function call the increments would have no fixed
    // order.
    QList<Answer> answers{FakeTimingProgram::Reply(Line(++sequence, SoftwareMessage(u"QB"))),
                          FakeTimingProgram::Reply(Line(++sequence, ClearRaceMessage())),
                          FakeTimingProgram::Reply(Line(++sequence, HeaderMessage(1, header)))};
    // Competitors get CompID 1, 2, 3 and bibs 11, 12, 13 in the order of the names, and sequence
    // numbers from 4 on. An empty list gives a race without competitors, though the timing line
    // below still names bib 11.
    for (size_t i = 0; i < names.size(); ++i) {
        QBCompetitorType competitor;
        competitor.CompID = static_cast<int32_t>(i + 1);
        competitor.Bib = DecimalText(static_cast<int64_t>(i + 11));
        competitor.Name = names[i];
        if (i == 0) {
            // Finish less start is 50,120,000 microseconds, the 50.12 seconds that the timing line
            // for bib 11 carries below. Change one and the other must follow.
            competitor.Time[1].Status = 1;
            competitor.Time[1].MicroStart = Origin;
            competitor.Time[1].MicroFinish = Origin + 50120000;
        }
        answers << FakeTimingProgram::Reply(Line(++sequence, CompetitorMessage(1, competitor, Text(DefaultAuditKey))));
    }
    TimingLinesType lines;
    StoreTimingLine(lines, 6, DecimalText(11) + u",50.12,,,");
    answers << FakeTimingProgram::Reply(Line(++sequence, SCourseMessage(lines, u"")));
    // The closing reply is the last sequence number with no body, which tells the session that
    // nothing newer waits. With one name the messages run 1 to 5 and the reply is "5"; each
    // further name adds one message and raises it by one.
    answers << FakeTimingProgram::Reply(QByteArray::number(sequence));
    return answers;
}

// Everything a window shows of the race, its board and announcer windows
// included: every cell of every grid, every label, every ticker line. The
// connection's own words and the clock are left out.
QStringList Shown(const QWidget& window)
{
    // These texts change while the race stays the same, so with them two snapshots of an unchanged
    // race would differ.
    static const QStringList Ignored = {QStringLiteral("linkSign"), QStringLiteral("linkCorner"),
                                        QStringLiteral("connectionMessage"), QStringLiteral("statusPanel2"),
                                        QStringLiteral("boardClock")};
    QStringList shown;
    // The search goes down the whole object tree, so it also reaches windows of their own that are
    // descendants of this one, and hidden widgets too. QTableWidget is a QTableView and is found
    // here as well.
    for (const QTableView* grid : window.findChildren<QTableView*>()) {
        // The size goes in before the cells, so a grid that loses all its rows still changes the
        // snapshot, and equal cells laid out in another shape do not compare equal.
        shown << QStringLiteral("%1 %2x%3").arg(grid->objectName()).arg(RowCount(*grid)).arg(ColumnCount(*grid));
        for (int row = 0; row < RowCount(*grid); ++row)
            for (int col = 0; col < ColumnCount(*grid); ++col)
                shown << CellText(*grid, row, col);
    }
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (!Ignored.contains(label->objectName()))
            shown << label->objectName() + QLatin1Char('=') + label->text();
    for (const QListWidget* list : window.findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
    return shown;
}

class LinkStatusWindows : public ::testing::Test, public MainWindowHarness {
protected:
    // Stored settings outlast a test, so they are cleared at both ends: a test that turns
    // automatic reconnecting off must not decide how the next one starts.
    LinkStatusWindows() { ClearTestSettings(); }
    ~LinkStatusWindows() override { ClearTestSettings(); }

    void ConnectAndCatchUp(const QList<Answer>& script)
    {
        fake.Script(script);
        Connect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    }
    RaceDayWindows& Windows() { return Widget<RaceDayWindows>("raceDayWindows"); }
    // A board window, the full-screen board and the announcer.
    void OpenRaceDayWindows()
    {
        for (const char* action : {"newBoardWindowAction", "fullScreenBoardAction", "announcerViewAction"})
            Widget<QAction>(action).trigger();
        ASSERT_EQ(Windows().boardWindows().size(), 2);
        ASSERT_TRUE(Windows().announcerWindow());
    }
    QList<QWidget*> RaceDayWindowList()
    {
        QList<QWidget*> windows;
        for (BoardWindow* board : Windows().boardWindows())
            windows << board;
        windows << Windows().announcerWindow();
        return windows;
    }
    bool Lost() { return session.linkStatus().State == LinkState::Lost; }
    QLabel& BannerMessage() { return Widget<QLabel>("connectionMessage"); }
    ConnectionBanner& Banner() { return Widget<ConnectionBanner>("connectionBanner"); }
    RaceDayFiles& Files() { return *form->findChild<RaceDayFiles*>(QStringLiteral("raceDayFiles")); }
    // Opens a recording of these lines from the File menu, saying yes to
    // closing the connection, and plays it to its end.
    void OpenRecording(const QByteArray& lines)
    {
        const QString recording = recordings.filePath(QStringLiteral("raceday.log"));
        {
            QFile file(recording);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(lines);
        }
        recordingDialogs.answers = {recording};
        Files().setFileDialogs(recordingDialogs);
        boxes.answer = true;
        Widget<QAction>("openRecordingAction").trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Files().player().isPlaying(); }, 5000));
    }
    // What every data window, the page's snapshot and the broker's status
    // say about the connection must all be the recording's words.
    void ExpectShownAsRecording(const std::vector<nlohmann::json>& snapshotStates)
    {
        EXPECT_EQ(session.linkStatus().State, LinkState::Recording);
        EXPECT_TRUE(Widget<QLabel>("recordingBanner").isVisible());
        EXPECT_FALSE(Banner().isVisible());
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("(not live)"))) << form->windowTitle().toStdString();
        for (BoardWindow* board : Windows().boardWindows()) {
            EXPECT_EQ(Child<QLabel>(*board, "linkCorner").text(), QStringLiteral("Replay of a recording, not live"));
            EXPECT_EQ(Child<QLabel>(*board, "linkSign").text(), QStringLiteral("Replay of a recording, not live"));
        }
        ASSERT_FALSE(snapshotStates.empty());
        for (const nlohmann::json& state : snapshotStates)
            EXPECT_EQ(state, "recording");
        EXPECT_EQ(views.runningClock(), nullptr);
        const auto status = nlohmann::json::parse(StatusPayload(session.linkStatus()));
        EXPECT_EQ(status["link"], "recording");
        EXPECT_NE(status["state"], "live");
        EXPECT_FALSE(status.contains("since"));
    }

    QTemporaryDir recordings;
    ScriptedFileDialogs recordingDialogs;
};

// The link state of each snapshot the page and the broker are handed.
struct KeptLinkStates : SnapshotTarget {
    bool wantsSnapshots() const override { return true; }
    void publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay&) override
    {
        states.push_back(snapshot["link"]["state"]);
    }
    std::vector<nlohmann::json> states;
};

TEST_F(LinkStatusWindows, SilentPeerRaisesTheSignOnEveryDataWindowAndTheReplyClearsIt)
{
    ConnectAndCatchUp(Race(u"Cup", {u"FIRST, Ola"})); // then the timer's poll hears nothing
    OpenRaceDayWindows();
    constexpr int ThresholdMs = 300;
    session.setStaleThresholdMs(ThresholdMs);
    const int asked = static_cast<int>(fake.requests.size());
    ASSERT_TRUE(WaitForRequests(asked + 1));
    QElapsedTimer waiting;
    waiting.start();

    QTest::qWait(ThresholdMs / 3);
    EXPECT_FALSE(Banner().isVisible()); // a slow answer is not yet a missing one
    EXPECT_EQ(views.runningClock(), &views.courseClock());
    const auto signEverywhere = [&] {
        if (!Banner().isVisible())
            return false;
        for (QWidget* window : RaceDayWindowList())
            if (!Child<QLabel>(*window, "linkSign").isVisible())
                return false;
        return true;
    };
    // Within the threshold and one tick of the event loop.
    ASSERT_TRUE(QTest::qWaitFor(signEverywhere, ThresholdMs + 1000));
    EXPECT_GE(waiting.elapsed(), ThresholdMs - 50);

    const QRegularExpression noAnswer(
        QStringLiteral("^No answer from the timing program since \\d\\d:\\d\\d:\\d\\d \\(data (\\d) s old\\)\\.$"));
    const QString sign = BannerMessage().text();
    const QRegularExpressionMatch match = noAnswer.match(sign);
    ASSERT_TRUE(match.hasMatch()) << sign.toStdString();
    // No running time counts on past the data shown.
    EXPECT_EQ(views.runningClock(), nullptr);
    for (QWidget* window : RaceDayWindowList()) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(Child<QLabel>(*window, "linkSign").text(), sign);
        EXPECT_EQ(Child<QLabel>(*window, "linkCorner").text(),
                  QStringLiteral("No answer since ") + sign.mid(40, 8));
    }
    // The poll is left waiting, and the data grows older on every window.
    EXPECT_TRUE(session.isPolling());
    const QString older = QStringLiteral("(data %1 s old)").arg(match.captured(1).toInt() + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return BannerMessage().text().contains(older); }, 2000));
    EXPECT_TRUE(Child<QLabel>(*Windows().announcerWindow(), "linkSign").text().contains(older));

    fake.SendRaw("5\r\n"); // the answer, late
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Banner().isVisible(); }, 2000));
    EXPECT_EQ(views.runningClock(), &views.courseClock());
    for (QWidget* window : RaceDayWindowList()) {
        EXPECT_FALSE(Child<QLabel>(*window, "linkSign").isVisible());
        EXPECT_EQ(Child<QLabel>(*window, "linkCorner").text(), QStringLiteral("Live"));
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.requests.size() == asked + 2; }, 2000)); // polling goes on
}

TEST_F(LinkStatusWindows, FailedReconnectKeepsEveryCellOfEveryWindow)
{
    // The Close comes after the whole catch-up, so it meets the timer's next poll and the
    // connection is lost with a full race on show.
    ConnectAndCatchUp(Race(u"Cup", {u"FIRST, Ola", u"SECOND, Per"}) << FakeTimingProgram::Close());
    OpenRaceDayWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lost(); }, 5000));
    QTest::qWait(2 * RaceSession::PollIntervalMs); // the list's refresh has run
    const QStringList before = Shown(*form);
    // Makes sure that the snapshot really holds the race; two empty snapshots would compare equal
    // below and prove nothing.
    ASSERT_TRUE(before.contains(QStringLiteral("SECOND, Per"))) << before.join(QLatin1Char('|')).toStdString();
    const QStringList logBefore = LogLines();

    // The peer accepts, starts the catch-up with a cleared race, and closes.
    fake.Script({FakeTimingProgram::Reply(Line(1, SoftwareMessage(u"QB"))),
                 FakeTimingProgram::Reply(Line(2, ClearRaceMessage())), FakeTimingProgram::Close()});
    Widget<QAction>("reconnectAction").trigger();
    // The state is still Lost from the first failure when Reconnect is chosen, so Lost alone would
    // end the wait at once. The second box shows that the new try has failed too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2 && Lost(); }, 5000));
    QTest::qWait(2 * RaceSession::PollIntervalMs);

    EXPECT_EQ(Shown(*form), before);
    // The session's own state is checked besides the windows: the cleared race must not have
    // reached it either.
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 2);
    EXPECT_TRUE(Banner().isVisible());
    EXPECT_TRUE(BannerMessage().text().endsWith(QStringLiteral("Showing the last data received.")));
    // The log keeps every line, the failed catch-up's too.
    const QStringList log = LogLines();
    EXPECT_EQ(log.mid(0, logBefore.size()), logBefore);
    // The first "disconnected" belongs to the old connection and was not yet in the log when the
    // earlier copy was taken; the last one ends the failed try.
    EXPECT_EQ(log.mid(logBefore.size()),
              QStringList({"disconnected", "connected", QString::fromLatin1(Line(1, SoftwareMessage(u"QB"))),
                           QString::fromLatin1(Line(2, ClearRaceMessage())), "disconnected"}));
}

TEST_F(LinkStatusWindows, CompletedCatchUpReplacesWhatIsShownInOneStep)
{
    ConnectAndCatchUp(Race(u"Cup", {u"FIRST, Ola", u"SECOND, Per"}) << FakeTimingProgram::Close());
    OpenRaceDayWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lost(); }, 5000));
    QTest::qWait(2 * RaceSession::PollIntervalMs);
    const QStringList before = Shown(*form);

    // The new race comes in two parts, with a wait between them.
    const QList<Answer> next = Race(u"Final", {u"THIRD, Kai", u"FOURTH, Lin", u"FIFTH, Mo"});
    // Three names make eight answers. The first four are the software, the cleared race, the
    // header and THIRD; the fifth request, which FOURTH should answer, is left hanging.
    fake.Script(next.mid(0, 4) << FakeTimingProgram::Hang());
    QStringList atReconnected;
    // Qt runs directly connected slots in the order they were connected. This one comes after the
    // windows were opened, so a window that updates on the same signal has done so before the
    // snapshot is taken.
    QObject::connect(&session, &RaceSession::reconnected, form.get(), [&] { atReconnected = Shown(*form); });
    Widget<QAction>("reconnectAction").trigger();
    ASSERT_TRUE(WaitForRequests(static_cast<int>(fake.requests.size()) + 5));
    QTest::qWait(2 * RaceSession::PollIntervalMs);
    EXPECT_EQ(Shown(*form), before); // half a race is never shown

    // The rest of the script, FIFTH, the course and the closing number, goes in before the
    // withheld reply is sent, because that reply lets the session ask on at once.
    fake.Script(next.mid(5));
    fake.SendRaw(next.at(4).bytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !atReconnected.isEmpty(); }, 5000));
    QTest::qWait(2 * RaceSession::PollIntervalMs);
    const QStringList after = Shown(*form);
    EXPECT_EQ(atReconnected, after); // every window had the new race when it was announced
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains(QStringLiteral("FIFTH, Mo")));
    EXPECT_FALSE(after.contains(QStringLiteral("SECOND, Per")));
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 3);
    EXPECT_FALSE(Banner().isVisible());
}

// Half a line, then nothing: the timer's poll waits for its end for ever.
class StalledPeer : public LinkStatusWindows {
protected:
    static constexpr int ThresholdMs = 100;
    void ConnectAndStall(bool automatic)
    {
        session.setAutoReconnect(automatic);
        session.setStaleThresholdMs(ThresholdMs);
        session.setRetryDelays(50, 50);
        QObject::connect(&session, &RaceSession::connectionLost, form.get(), [this] { lost = true; });
        ConnectAndCatchUp(Race(u"Cup", {u"FIRST, Ola"}) << FakeTimingProgram::Raw("5|Header1|<Hea")
                                                          << Race(u"Cup", {u"FIRST, Ola", u"LATE, Ida"}));
    }
    bool lost = false;
};

TEST_F(StalledPeer, WithAutomaticReconnectIsClosedAndTriedAgain)
{
    ConnectAndStall(true);
    // Silent for some thresholds: closed, the signs say so, and tried again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost; }, RaceSession::SilentThresholds * ThresholdMs + 3000));
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("disconnected from"))) << form->windowTitle().toStdString();
    EXPECT_NE(session.linkStatus().State, LinkState::NoAnswer);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fake.connections == 2 && session.linkStatus().State == LinkState::Live; }, 5000));
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 2);
}

TEST_F(StalledPeer, WithoutAutomaticReconnectKeepsWaiting)
{
    ConnectAndStall(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.linkStatus().State == LinkState::NoAnswer; }, 3000));
    QTest::qWait(RaceSession::SilentThresholds * ThresholdMs + 1000);
    EXPECT_FALSE(lost);
    EXPECT_EQ(fake.connections, 1);
    EXPECT_EQ(session.linkStatus().State, LinkState::NoAnswer);
    EXPECT_TRUE(session.isPolling());
}

TEST_F(LinkStatusWindows, ComesBackByItselfWithGrowingWaitsAndOneBox)
{
    session.setAutoReconnect(true);
    session.setRetryDelays(100, 400);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> connectedAt;
    qint64 lostAt = 0;
    QObject::connect(&fake, &FakeTimingProgram::clientConnected, &fake, [&] { connectedAt << clock.elapsed(); });
    // Each connectionLost overwrites the time, so the first gap checked below comes out right only
    // if the failed retries do not emit the signal again.
    QObject::connect(&session, &RaceSession::connectionLost, form.get(), [&] { lostAt = clock.elapsed(); });
    QList<int> attempts; // of each countdown
    QStringList downCaptions;
    QObject::connect(&session, &RaceSession::linkStatusChanged, form.get(), [&](const LinkStatus& status) {
        if (status.State != LinkState::Reconnecting)
            return;
        // One countdown can report several times, so an attempt is noted only when its number
        // changes. The waits here are under a second and still have to show as more than 0 seconds
        // for the list to reach 1, 2, 3.
        if (status.SecondsToRetry > 0 && (attempts.isEmpty() || attempts.last() != status.Attempt))
            attempts << status.Attempt;
        downCaptions << form->windowTitle();
    });
    bool signUpUnderTheBox = false;
    boxes.whileShown = [&] {
        const QList<BoardWindow*> boards = Windows().boardWindows();
        // The check for an empty list keeps a box that comes before any board is open from
        // indexing into nothing.
        signUpUnderTheBox = !boards.isEmpty() && Child<QLabel>(*boards[0], "linkSign").isVisible();
    };

    QList<Answer> script = Race(u"Cup", {u"FIRST, Ola"});
    // The first Close ends the caught-up connection at its next poll, the other two drop the first
    // and second retry. The third retry, connection number 4, then gets a whole race with one more
    // competitor.
    script << FakeTimingProgram::Close() << FakeTimingProgram::Close() << FakeTimingProgram::Close();
    script << Race(u"Cup", {u"FIRST, Ola", u"LATE, Ida"});
    ConnectAndCatchUp(script);
    Widget<QAction>("newBoardWindowAction").trigger();
    // Both conditions are needed: the link was Live before the loss as well, and the fourth
    // connection is counted before its catch-up is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.connections == 4 && session.linkStatus().State == LinkState::Live; },
                                8000));

    EXPECT_EQ(attempts, QList<int>({1, 2, 3}));
    ASSERT_EQ(connectedAt.size(), 4);
    // 100, 200, then at most 400 ms between a failure and the next try.
    EXPECT_GE(connectedAt[1] - lostAt, 100);
    // Only a lower bound can be checked, since the gap also holds the time the try itself took to
    // connect and fail.
    EXPECT_GE(connectedAt[2] - connectedAt[1], 200);
    EXPECT_GE(connectedAt[3] - connectedAt[2], 400);
    // The first failure's box only, shown over a board that already had the sign.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(signUpUnderTheBox);
    // Without a recorded caption the loop below would pass without checking anything.
    ASSERT_FALSE(downCaptions.isEmpty());
    for (const QString& caption : downCaptions)
        EXPECT_TRUE(caption.contains(QStringLiteral("disconnected from Quenby Software"))) << caption.toStdString();
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("     connected to Quenby Software")));
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 2);
    EXPECT_FALSE(Banner().isVisible());
    EXPECT_EQ(Child<QLabel>(*Windows().boardWindows()[0], "linkCorner").text(), QStringLiteral("Live"));
}

TEST_F(LinkStatusWindows, ReconnectWaitingShowsTheCountdownAndTurningItOffLeavesTheConnectionLost)
{
    session.setAutoReconnect(true);
    // With the first and the longest wait equal, the countdown starts at 3 s and leaves time to
    // read the banner and to switch the retry off before it runs out.
    session.setRetryDelays(3000, 3000);
    ConnectAndCatchUp(Race(u"Cup", {u"FIRST, Ola"}) << FakeTimingProgram::Close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.linkStatus().State == LinkState::Reconnecting; }, 5000));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Connection lost at \\d\\d:\\d\\d:\\d\\d: Connection Closed "
                                                  "Gracefully\\. Reconnecting in 3 s \\(attempt 1\\)\\. Showing the "
                                                  "last data received\\.$"))
                    .match(BannerMessage().text())
                    .hasMatch())
        << BannerMessage().text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return BannerMessage().text().contains(QStringLiteral("in 2 s")); }, 2000));
    // Reconnect stays at hand while the wait runs.
    EXPECT_TRUE(Child<QPushButton>(Banner(), "reconnectButton").isEnabled());

    QAction& automatic = Widget<QAction>("autoReconnectAction");
    // trigger() toggles the item, so from an unchecked start it would turn reconnecting on instead
    // of off.
    ASSERT_TRUE(automatic.isChecked()); // as the settings had it
    automatic.trigger();
    // Checked without running the event loop in between: the switch must end the countdown at
    // once, not at its next tick.
    EXPECT_EQ(session.linkStatus().State, LinkState::Lost);
    EXPECT_TRUE(BannerMessage().text().startsWith(QStringLiteral("Connection lost at ")));
    EXPECT_FALSE(settings.reconnectAutomatically());
    const int connections = fake.connections;
    QTest::qWait(1500);
    EXPECT_EQ(fake.connections, connections);
}

TEST_F(LinkStatusWindows, ARecordingOpenedDuringTheCountdownIsNeverShownOrPublishedAsLive)
{
    session.setAutoReconnect(true);
    session.setRetryDelays(600, 600);
    ConnectAndCatchUp(Race(u"Cup", {u"FIRST, Ola"}) << FakeTimingProgram::Close());
    OpenRaceDayWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.linkStatus().State == LinkState::Reconnecting; }, 5000));
    const int connections = fake.connections;

    PublishThrottle throttle(views);
    KeptLinkStates kept;
    throttle.addTarget(kept);
    QStringList corners;
    QObject::connect(&session, &RaceSession::linkStatusChanged, form.get(), [&] {
        corners << Child<QLabel>(*Windows().boardWindows()[0], "linkCorner").text();
    });
    QSignalSpy reconnects(&session, &RaceSession::reconnectStarted);

    OpenRecording("connected\n1|Software|<Software>QB</Software>\n2|CurrentSex|<CurrentSex>2</CurrentSex>\n2\n");
    throttle.publishNow();

    // Past the retry's time: no attempt, the recording stays, and every
    // window and publisher says it is one.
    QTest::qWait(1500);
    throttle.publishNow();
    EXPECT_EQ(reconnects.count(), 0);
    EXPECT_EQ(fake.connections, connections);
    EXPECT_EQ(session.state().RaceData().CurrentSex, 2);
    ExpectShownAsRecording(kept.states);
    EXPECT_FALSE(corners.contains(QStringLiteral("Live")));
    throttle.removeTarget(kept);
}

TEST_F(LinkStatusWindows, AReconnectFromARecordingShowsTheRecordingAsOneUntilTheLiveRaceReplacesIt)
{
    session.setAutoReconnect(true);
    session.setRetryDelays(300, 300);
    ConnectAndCatchUp(Race(u"Cup", {u"FIRST, Ola"}));
    OpenRaceDayWindows();
    OpenRecording("connected\n1|Software|<Software>QB</Software>\n2|CurrentSex|<CurrentSex>2</CurrentSex>\n2\n");
    PublishThrottle throttle(views);
    KeptLinkStates kept;
    throttle.addTarget(kept);
    QObject::connect(&session, &RaceSession::linkStatusChanged, form.get(), [&] { throttle.publishNow(); });
    auto& recordingBanner = Widget<QLabel>("recordingBanner");

    // A Reconnect that fails leaves the recording shown, with a box and no
    // retry: nothing live comes from it.
    fake.Script({FakeTimingProgram::Reply(Line(1, SoftwareMessage(u"QB"))), FakeTimingProgram::Close()});
    boxes.shown.clear();
    Widget<QAction>("reconnectAction").trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));
    const int connections = fake.connections;
    QTest::qWait(1000);
    throttle.publishNow();
    EXPECT_EQ(fake.connections, connections);
    EXPECT_EQ(session.state().RaceData().CurrentSex, 2);
    ExpectShownAsRecording(kept.states);
    EXPECT_FALSE(recordingBanner.text().contains(QStringLiteral("Connecting")));

    // Halfway through the next catch-up the recording is still what shows,
    // and is called so.
    const QList<Answer> next = Race(u"Final", {u"THIRD, Kai", u"FOURTH, Lin"});
    fake.Script(next.mid(0, 4) << FakeTimingProgram::Hang());
    Widget<QAction>("reconnectAction").trigger();
    ASSERT_TRUE(WaitForRequests(static_cast<int>(fake.requests.size()) + 5));
    throttle.publishNow();
    ExpectShownAsRecording(kept.states);
    EXPECT_TRUE(session.isReconnecting());
    EXPECT_TRUE(recordingBanner.text().endsWith(QStringLiteral("\nConnecting to the timing program...")))
        << recordingBanner.text().toStdString();

    // The completed catch-up replaces the race, and only then is it live.
    fake.Script(next.mid(5));
    fake.SendRaw(next.at(4).bytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.linkStatus().State == LinkState::Live; }, 5000));
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 2);
    EXPECT_FALSE(recordingBanner.isVisible());
    EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("(not live)")));
    EXPECT_EQ(kept.states.back(), "live");
    throttle.removeTarget(kept);
}

TEST(LinkSettings, StaleThresholdIsWholeSecondsWithinAnHour)
{
    ClearTestSettings();
    Settings settings;
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Skarvin"), QStringLiteral("Glidepane"));
    EXPECT_EQ(settings.staleThresholdSeconds(), 5);
    const struct {
        const char* stored;
        int seconds;
    } cases[] = {{"12", 12}, {"1", 1}, {"3600", 3600}, {"0", 5}, {"-3", 5}, {"3601", 5}, {"soon", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store.setValue(QStringLiteral("StaleThreshold"), QString::fromLatin1(c.stored));
        store.sync();
        EXPECT_EQ(settings.staleThresholdSeconds(), c.seconds);
    }
    // The main window hands it to its session.
    settings.setStaleThresholdSeconds(12);
    RecordingMessageBoxes boxes;
    TimingClient client;
    RaceSession session(client, settings.auditKey());
    RaceViews views(session, settings);
    MainWindow window(boxes, views);
    EXPECT_EQ(Child<QTimer>(session, "staleTimer").interval(), 12000);
    ClearTestSettings();
}

TEST_F(LinkStatusWindows, FileMenuHasReconnectAndRemembersReconnectingAutomatically)
{
    QMenu* file = form->menuBar()->actions().first()->menu();
    ASSERT_TRUE(file);
    QStringList texts;
    for (const QAction* action : file->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Reconnect leads the menu, where an operator in a hurry finds it; Exit ends it.
    EXPECT_EQ(texts.mid(0, 3), QStringList({"&Reconnect", "Reconnect &automatically", "-"}));
    EXPECT_EQ(texts.last(), QStringLiteral("E&xit"));
    EXPECT_EQ(Widget<QAction>("reconnectAction").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction& automatic = Widget<QAction>("autoReconnectAction");
    EXPECT_TRUE(automatic.isCheckable());
    EXPECT_TRUE(automatic.isChecked()); // on by default

    automatic.setChecked(false);
    MainWindow next(boxes, views);
    EXPECT_FALSE(Child<QAction>(next, "autoReconnectAction").isChecked());
    EXPECT_FALSE(session.autoReconnect());
    Child<QAction>(next, "autoReconnectAction").setChecked(true);
    MainWindow third(boxes, views);
    EXPECT_TRUE(Child<QAction>(third, "autoReconnectAction").isChecked());
    EXPECT_TRUE(session.autoReconnect());
}

} // namespace
