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
                               // The live poll failed here; nothing after it counts
                               // until the next connection.
                               "4|<Comp>|<CompID>99999999999</CompID>|<Sex>M</Sex>\n"
                               "5|<Comp>|<CompID>8</CompID>|<Sex>M</Sex>\n"
                               // Cut off by a crash: never applied.
                               "6|<Comp>|<CompID>3</CompID>|<Sex>M");
    QSignalSpy lines(&player, &RecordingPlayer::lineReceived);
    player.play(path, RecordingPlayer::Pace::FullSpeed);
    ASSERT_TRUE(playsToTheEnd());

    RaceState expected;
    ResetRaceData(expected.RaceData());
    apply(expected, {"1|Software|<Software>QB</Software>", "2|<Comp>|<CompID>7</CompID>|<Sex>M</Sex>|<Bib>7</Bib>",
                     "2|<Comp>|<CompID>9</CompID>|<Sex>M</Sex>", "3|CurrentSex|<CurrentSex>1</CurrentSex>"});
    try {
        apply(expected, {"4|<Comp>|<CompID>99999999999</CompID>|<Sex>M</Sex>"});
    } catch (const std::exception&) {
    }
    ExpectSameRaceState(session.state(), expected);
    EXPECT_EQ(lines.count(), 13);
    EXPECT_EQ(player.linesPlayed(), 13);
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

TEST_F(PlayerTest, AFileThatCannotBeReadIsAnError)
{
    EXPECT_THROW(player.play(folder.filePath(QStringLiteral("missing.log")), RecordingPlayer::Pace::FullSpeed),
                 GlidepaneError);
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
