// A race day out of the program and back in: a race served by the
// simulator, saved from the raw data log (and recorded), served again by
// `glidepane-timing-sim --replay` to a second program, gives the same race;
// a recording cut off by kill -9 still replays up to its last whole line.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "session/RaceDayRecorder.h"
#include "session/RaceSession.h"
#include "session/RecordingPlayer.h"
#include "session/TimingClient.h"
#include "support/SameRace.h"
#include "support/SimulatorProcess.h"
#include "ui/log/RawDataWindow.h"

namespace {

constexpr int WaitMs = 30000;

// A program without windows: client, session and raw data log.
struct Program {
    explicit Program(quint16 port)
    {
        QObject::connect(&session, &RaceSession::lineReceived, &log, &RawDataWindow::appendLine);
        QObject::connect(&session, &RaceSession::caughtUp, [this] { caughtUp = true; });
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(port);
        client.connectToHost();
    }
    bool catchesUp() { return QTest::qWaitFor([this] { return caughtUp; }, WaitMs); }

    TimingClient client;
    RaceSession session{client, u"abcdefghijklmnopqrst"};
    RawDataWindow log;
    bool caughtUp = false;
};

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The race a second program gets from the simulator replaying the log at path.
void ReplayInto(const QString& path, std::unique_ptr<Program>& program)
{
    SimulatorProcess replay({QStringLiteral("--replay"), path});
    ASSERT_NE(replay.port(), 0);
    program = std::make_unique<Program>(replay.port());
    ASSERT_TRUE(program->catchesUp());
}

class RaceDayReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("GLIDEPANE_SIM"))
            GTEST_SKIP() << "GLIDEPANE_SIM is not set (ctest sets it)";
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
};

TEST_F(RaceDayReplay, ASavedLogReplaysIntoTheSameRace)
{
    SimulatorProcess race({QStringLiteral("--preload"), QStringLiteral("600"), QStringLiteral("--competitors"),
                    QStringLiteral("30")});
    ASSERT_NE(race.port(), 0);
    Program first(race.port());
    RaceDayRecorder recorder(folder.filePath(QStringLiteral("recordings")));
    recorder.setEnabled(true);
    QObject::connect(&first.session, &RaceSession::lineReceived, &recorder, &RaceDayRecorder::appendLine);
    ASSERT_TRUE(first.catchesUp());
    ASSERT_GT(first.session.state().RaceData().SexData[1].CompetitorCount, 0);
    recorder.finishWrites();

    const QString saved = folder.filePath(QStringLiteral("saved.log"));
    WriteAll(saved, first.log.rawData());
    // The day's recording is the same log.
    EXPECT_EQ(ReadAll(recorder.logPath(QDate::currentDate())), first.log.rawData());

    std::unique_ptr<Program> second;
    ReplayInto(saved, second);
    ExpectSameRaceState(second->session.state(), first.session.state());
}

// Run as a child by the test below: records the simulator's race until killed.
TEST(RecordingChild, DISABLED_RecordsUntilKilled)
{
    Program program(static_cast<quint16>(qEnvironmentVariableIntValue("RECORD_PORT")));
    RaceDayRecorder recorder(qEnvironmentVariable("RECORD_FOLDER"));
    recorder.setEnabled(true);
    QObject::connect(&program.session, &RaceSession::lineReceived, &recorder, &RaceDayRecorder::appendLine);
    QTest::qWait(120000);
}

TEST_F(RaceDayReplay, ARecordingCutByAKillReplaysUpToItsLastWholeLine)
{
    SimulatorProcess race({QStringLiteral("--preload"), QStringLiteral("3000")});
    ASSERT_NE(race.port(), 0);
    const QString recordings = folder.filePath(QStringLiteral("recordings"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RECORD_PORT"), QString::number(race.port()));
    environment.insert(QStringLiteral("RECORD_FOLDER"), recordings);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingChild.DISABLED_RecordsUntilKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(WaitMs));

    const QString log = RaceDayRecorder(recordings).logPath(QDate::currentDate());
    // Flushed within a second while the catch-up still runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadAll(log).count('\n') > 200; }, WaitMs));
    child.kill(); // SIGKILL: no destructor, no last flush
    ASSERT_TRUE(child.waitForFinished(WaitMs));

    QByteArray whole = ReadAll(log);
    whole.truncate(whole.lastIndexOf('\n') + 1);
    const QString wholePath = folder.filePath(QStringLiteral("whole.log"));
    WriteAll(wholePath, whole);
    // Where the kill may have struck: in the middle of the next line.
    QFile cut(log);
    ASSERT_TRUE(cut.open(QIODevice::Append));
    cut.write("999999|<Comp>|<CompID>4</CompID>|<Sex>M</Sex>|<Bib>9");
    cut.close();

    std::unique_ptr<Program> fromWhole;
    std::unique_ptr<Program> fromCut;
    ReplayInto(wholePath, fromWhole);
    ReplayInto(log, fromCut);
    EXPECT_TRUE(fromCut->session.state().IsQB());
    ExpectSameRaceState(fromCut->session.state(), fromWhole->session.state());

    // Open Recording takes the same race from it.
    TimingClient idle;
    RaceSession viewer(idle, u"abcdefghijklmnopqrst");
    RecordingPlayer player(viewer);
    player.play(log, RecordingPlayer::Pace::FullSpeed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, WaitMs));
    ExpectSameRaceState(viewer.state(), fromWhole->session.state());
}

} // namespace
