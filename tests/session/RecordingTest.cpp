// The race day on disk: what the recorder writes and when, how it carries on
// after a crash, and a recording played back into a race session as the
// live poll took it.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

#include "session/RaceDayRecorder.h"
#include "session/RaceSession.h"
#include "session/RecordingPlayer.h"
#include "session/TimingClient.h"
#include "stream/MessageProcessor.h"
#include "stream/Reply.h"
#include "support/SameRace.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        recorder.setClock([this] { return now; });
        recorder.setEnabled(true);
    }
    QString today() const { return recorder.logPath(now.date()); }

    QTemporaryDir folder;
    QDateTime now{QDate(2026, 12, 21), QTime(9, 30)};
    RaceDayRecorder recorder{folder.path() + QStringLiteral("/data")};
};

TEST_F(RecorderTest, WritesTheLinesAsReceivedWithinASecond)
{
    // One character per byte received, bytes above 127 included.
    recorder.appendLine(QStringLiteral("connected"));
    recorder.appendLine(QString::fromLatin1("1|<Comp>|<Name>M\xfcller</Name>"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ReadAll(today()).isEmpty(); }, RaceDayRecorder::FlushIntervalMs + 500));
    EXPECT_EQ(ReadAll(today()), QByteArray("connected\n1|<Comp>|<Name>M\xfcller</Name>\n"));
    EXPECT_TRUE(today().endsWith(QStringLiteral("raceday-2026-12-21.log")));
}

TEST_F(RecorderTest, MarksThePaceAndStartsANewFileOnANewDay)
{
    recorder.appendLine(QStringLiteral("1|a"));
    now = now.addMSecs(50); // within one step: no mark of its own
    recorder.appendLine(QStringLiteral("2|b"));
    now = now.addMSecs(950);
    recorder.appendLine(QStringLiteral("3|c"));
    const QString firstDay = today();
    now = now.addDays(1);
    recorder.appendLine(QStringLiteral("4|d"));
    recorder.finishWrites();

    const qint64 start = QDateTime(QDate(2026, 12, 21), QTime(9, 30)).toMSecsSinceEpoch();
    EXPECT_EQ(ReadAll(firstDay), QByteArray("1|a\n2|b\n3|c\n"));
    EXPECT_EQ(ReadAll(RaceDayRecorder::pacePath(firstDay)),
              QByteArray::number(0) + ' ' + QByteArray::number(start) + "\n2 " + QByteArray::number(start + 1000)
                  + '\n');
    EXPECT_EQ(ReadAll(today()), QByteArray("4|d\n"));
}

TEST_F(RecorderTest, CarriesOnAfterACrashCutTheLastLine)
{
    // What a crash left: two whole lines and the start of a third.
    QDir().mkpath(recorder.folder());
    WriteAll(today(), "connected\n1|<Comp>|<CompID>1</CompID>\n2|<Comp>|<Comp");
    WriteAll(RaceDayRecorder::pacePath(today()), "0 100\n2 2");

    recorder.appendLine(QStringLiteral("connected"));
    recorder.finishWrites();
    EXPECT_EQ(ReadAll(today()), QByteArray("connected\n1|<Comp>|<CompID>1</CompID>\nconnected\n"));
    // The line numbers go on after the lines kept.
    const QByteArray pace = ReadAll(RaceDayRecorder::pacePath(today()));
    EXPECT_TRUE(pace.startsWith("0 100\n2 ")) << pace.constData();
    EXPECT_EQ(pace.count('\n'), 2);
}

TEST_F(RecorderTest, AFolderThatCannotBeMadeTurnsRecordingOffAndSaysSo)
{
    WriteAll(folder.path() + QStringLiteral("/data"), "a file where the folder should be");
    QSignalSpy failed(&recorder, &RaceDayRecorder::failed);
    recorder.appendLine(QStringLiteral("1|a"));
    recorder.finishWrites();
    EXPECT_TRUE(failed.wait(2000));
    EXPECT_FALSE(recorder.isEnabled());
    // Nothing more is taken until it is turned on again.
    recorder.appendLine(QStringLiteral("2|b"));
    recorder.finishWrites();
    EXPECT_EQ(failed.count(), 1);
}

TEST(RecorderEnd, EveryLineTakenIsWrittenAfterALongCutTail)
{
    // A crash left a long last line without its LF; meanwhile a catch-up
    // hands on many lines, and then the recorder is closed.
    QTemporaryDir folder;
    const QDateTime now(QDate(2026, 12, 21), QTime(9, 30));
    QByteArray expected = "connected\n";
    constexpr int Lines = 150000;
    {
        RaceDayRecorder recorder(folder.path());
        recorder.setClock([now] { return now; });
        recorder.setEnabled(true);
        WriteAll(recorder.logPath(now.date()), "connected\n" + QByteArray(16 << 20, 'c'));
        for (int i = 1; i <= Lines; ++i) {
            const QByteArray line = QByteArray::number(i) + "|<Comp>|<CompID>" + QByteArray::number(i) + "</CompID>";
            recorder.appendLine(QString::fromLatin1(line));
            expected += line + '\n';
        }
    }
    const QByteArray written = ReadAll(RaceDayRecorder(folder.path()).logPath(now.date()));
    EXPECT_EQ(written.count('\n'), Lines + 1);
    EXPECT_TRUE(written == expected);
}

#ifdef Q_OS_LINUX
TEST_F(RecorderTest, AFullDiskSaysSoAndStopsRecording)
{
    // Every write to /dev/full fails as a full disk does.
    QDir().mkpath(recorder.folder());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), today()));
    QSignalSpy failed(&recorder, &RaceDayRecorder::failed);
    recorder.appendLine(QStringLiteral("1|a"));
    recorder.finishWrites();
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("the disk is full"));
    EXPECT_FALSE(recorder.isEnabled());
}

TEST_F(RecorderTest, AWriteCutShortLeavesOnlyWholeLinesAndATickStartsAgain)
{
    recorder.appendLine(QStringLiteral("1|first"));
    recorder.finishWrites();
    ASSERT_EQ(ReadAll(today()), QByteArray("1|first\n"));
    // The disk takes a few bytes more and then no more: the write stops in
    // the middle of a line.
    QSignalSpy failed(&recorder, &RaceDayRecorder::failed);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 12;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    recorder.appendLine(QStringLiteral("2|second line, too long for the room left"));
    recorder.finishWrites();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(ReadAll(today()), QByteArray("1|first\n"));
    EXPECT_FALSE(recorder.isEnabled());

    // Turned on again, it carries on after the last whole line.
    recorder.setEnabled(true);
    recorder.appendLine(QStringLiteral("3|third"));
    recorder.finishWrites();
    EXPECT_EQ(ReadAll(today()), QByteArray("1|first\n3|third\n"));
}
#endif

TEST_F(RecorderTest, TurnedOffWritesNothingMore)
{
    recorder.appendLine(QStringLiteral("1|a"));
    recorder.setEnabled(false);
    recorder.appendLine(QStringLiteral("2|b"));
    recorder.finishWrites();
    EXPECT_EQ(ReadAll(today()), QByteArray("1|a\n"));
}

// A recording played into a session of its own, no timing program anywhere.
class PlayerTest : public ::testing::Test {
protected:
    QString write(const QByteArray& log, const QByteArray& pace = {})
    {
        const QString path = folder.filePath(QStringLiteral("day.log"));
        WriteAll(path, log);
        if (!pace.isEmpty())
            WriteAll(RaceDayRecorder::pacePath(path), pace);
        return path;
    }
    bool playsToTheEnd(int ms = 5000)
    {
        return QTest::qWaitFor([&] { return !player.isPlaying(); }, ms);
    }
    // The race the lines make when applied one after the other.
    static void apply(RaceState& state, std::initializer_list<const char*> lines)
    {
        for (const char* line : lines) {
            SplitReplyType reply;
            SplitReply(BytesToText(line), reply);
            ProcessReply(reply, state);
        }
    }

    QTemporaryDir folder;
    TimingClient client;
    RaceSession session{client, u"abcdefghijklmnopqrst"};
    RecordingPlayer player{session};
};

TEST_F(PlayerTest, PlaysAsTheLivePollTookIt)
{
    const QString path = write("connected\n"
                               "1|Software|<Software>QB</Software>\n"
                               "2|<Comp>|<CompID>5</CompID>|<Sex>M</Sex>|<Bib>5</Bib>\n"
                               "2\n"
                               "disconnected\n"
                               // A second connection starts over from an empty race.
                               "connected\n"
                               "1|Software|<Software>QB</Software>\n"
                               "2|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<Bib>7</Bib>\n"
                               // Not newer: a closing answer is skipped, a longer
                               // line applied, as the poll did.
                               "2\n"
                               "2|<Comp>|<CompID>9</CompID>|<Sex>M</Sex>\n"
                               "3|CurrentSex|<CurrentSex>1</CurrentSex>\n"
                               // A value left out, the rest applied.
                               "4|<Comp>|<CompID>99999999999</CompID>|<Sex>M</Sex>|<CompID>4</CompID>|<Sex>M</Sex>\n"
                               // Longer than the live poll takes: it stopped here, and
                               // nothing after it counts until the next connection.
                               + QByteArray(16385, 'x') + "\n"
                               "5|<Comp>|<CompID>8</CompID>|<Sex>M</Sex>\n"
                               // Cut off by a crash: never applied.
                               "6|<Comp>|<CompID>3</CompID>|<Sex>M");
    QSignalSpy lines(&player, &RecordingPlayer::lineReceived);
    player.play(path, RecordingPlayer::Pace::FullSpeed);
    ASSERT_TRUE(playsToTheEnd());

    RaceState expected;
    ResetRaceData(expected.RaceData());
    apply(expected, {"1|Software|<Software>QB</Software>", "2|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<Bib>7</Bib>",
                     "2|<Comp>|<CompID>9</CompID>|<Sex>M</Sex>", "3|CurrentSex|<CurrentSex>1</CurrentSex>",
                     "4|<Comp>|<CompID>4</CompID>|<Sex>M</Sex>"});
    ExpectSameRaceState(session.state(), expected);
    // The over-long line is never shown, nor held whole.
    EXPECT_EQ(lines.count(), 13);
    EXPECT_EQ(player.linesPlayed(), 13);
    for (const QList<QVariant>& line : lines)
        EXPECT_LE(line.at(0).toString().size(), 16384);
}

TEST_F(PlayerTest, AtTheRecordedPaceALineWaitsForItsTime)
{
    const QString path = write("1|Software|<Software>QB</Software>\n2|CurrentSex|<CurrentSex>2</CurrentSex>\n",
                               "0 5000\n1 5400\n");
    player.play(path, RecordingPlayer::Pace::Recorded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.state().IsQB(); }, 1000));
    QTest::qWait(150);
    EXPECT_EQ(session.state().RaceData().CurrentSex, 0);
    ASSERT_TRUE(playsToTheEnd(2000));
    EXPECT_EQ(session.state().RaceData().CurrentSex, 2);
}

TEST_F(PlayerTest, OnlyAPlainFileThatCanBeReadPlays)
{
    const QString pipe = folder.filePath(QStringLiteral("pipe.log"));
#ifdef Q_OS_UNIX
    // Opening a pipe waits for a writer: it must be refused before that.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
#endif
    const struct {
        const char* name;
        QString path;
        const char* says;
    } cases[] = {
        {"Missing", folder.filePath(QStringLiteral("missing.log")), "cannot be read"},
        {"Folder", folder.path(), "only a plain file can be played"},
#ifdef Q_OS_UNIX
        {"Pipe", pipe, "only a plain file can be played"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            player.play(c.path, RecordingPlayer::Pace::FullSpeed);
            ADD_FAILURE() << "played";
        } catch (const GlidepaneError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String(c.says))) << error.what();
        }
        EXPECT_FALSE(player.isPlaying());
    }
}

TEST_F(PlayerTest, APaceFileOfExtremeMarksNeverStallsPlay)
{
    const QByteArray log = "1|Software|<Software>QB</Software>\n2|CurrentSex|<CurrentSex>2</CurrentSex>\n";
    const struct {
        const char* name;
        QByteArray pace;
    } cases[] = {
        // Their distance does not fit 64 bits: the second mark is passed over.
        {"Overflow", "0 -9223372036854775808\n1 9223372036854775807\n"},
        {"FarApart", "0 -9223372036854775807\n1 -1\n"},
        {"NoNumbers", "0 x\nnine 5\n\n 1 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(log, c.pace);
        QSignalSpy waits(&player, &RecordingPlayer::waitChanged);
        player.play(path, RecordingPlayer::Pace::Recorded);
        if (QTest::qWaitFor([&] { return player.isWaiting(); }, 300)) {
            // A pause too long to wait out says so, and can be skipped.
            ASSERT_GE(waits.count(), 1);
            EXPECT_GT(waits.at(0).at(0).toLongLong(), RecordingPlayer::LongWaitMs);
            EXPECT_EQ(session.state().RaceData().CurrentSex, 0);
            player.skipWait();
        }
        ASSERT_TRUE(playsToTheEnd(2000));
        EXPECT_FALSE(player.isWaiting());
        EXPECT_EQ(session.state().RaceData().CurrentSex, 2);
    }
}

TEST_F(PlayerTest, ALongRecordedPauseIsShownAsAWaitThatCanBeSkipped)
{
    const QString path = write("1|Software|<Software>QB</Software>\n2|CurrentSex|<CurrentSex>2</CurrentSex>\n",
                               "0 1000\n1 3601000\n");
    QSignalSpy waits(&player, &RecordingPlayer::waitChanged);
    player.play(path, RecordingPlayer::Pace::Recorded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isWaiting(); }, 1000));
    ASSERT_EQ(waits.count(), 1);
    EXPECT_GT(waits.at(0).at(0).toLongLong(), 3590000);
    EXPECT_TRUE(session.state().IsQB());
    EXPECT_EQ(session.state().RaceData().CurrentSex, 0);
    player.skipWait();
    ASSERT_TRUE(playsToTheEnd(1000));
    EXPECT_EQ(session.state().RaceData().CurrentSex, 2);
    ASSERT_EQ(waits.count(), 2);
    EXPECT_EQ(waits.at(1).at(0).toLongLong(), 0);
}

} // namespace
