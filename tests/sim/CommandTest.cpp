// The glidepane-timing-sim command itself: it announces its port, serves
// each mode over loopback, and rejects options it cannot honour.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include "SimClients.h"

namespace {

QString SimulatorPath()
{
    // Gives an empty string when the variable is not set, which SetUp takes as the sign to skip.
    return qEnvironmentVariable("GLIDEPANE_SIM");
}

class Command : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs and finds no
        // process to stop.
        if (SimulatorPath().isEmpty())
            GTEST_SKIP() << "GLIDEPANE_SIM is not set (ctest sets it)";
    }

    void TearDown() override
    {
        // A test may end with the simulator still serving, or leave early on a failed ASSERT, so
        // the process is stopped here and waited for before the QProcess is destroyed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(RawClient::WaitMs);
        }
    }

    // Starts the command on an ephemeral port; 0 when it announced none.
    quint16 StartListening(QStringList arguments)
    {
        // Port 0 lets the system pick a free port, so the number to connect to is known only from
        // the command's own output. The list is a copy, so the caller's arguments stay as they
        // were.
        arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        process.start(SimulatorPath(), arguments);
        if (!process.waitForReadyRead(RawClient::WaitMs))
            return 0;
        // Takes the first line only; whatever the command prints later stays buffered for the test
        // to read.
        const QByteArray first = process.readLine().trimmed();
        const QByteArray prefix = "listening 127.0.0.1:";
        if (!first.startsWith(prefix))
            return 0;
        return static_cast<quint16>(first.mid(prefix.size()).toUInt());
    }

    QProcess process;
};

TEST_F(Command, ServesEachModeOverLoopback)
{
    QTemporaryFile log;
    ASSERT_TRUE(log.open());
    log.write("connected\n7|Software|<Software>QB</Software>\n7\n9|CurrentSex|<CurrentSex>2</CurrentSex>\n");
    // Closing flushes the text so that the other process can read it; the file itself stays until
    // log goes out of scope at the end of the test.
    log.close();

    const struct {
        const char* name;
        QStringList arguments;
        std::function<void(const PollingClient&, int exchanges)> check;
    } cases[] = {
        {"preload", {QStringLiteral("--preload"), QStringLiteral("300")}, [](const PollingClient& c, int exchanges) {
             // One exchange for each of the 300 messages, and one for the closing answer.
             EXPECT_EQ(exchanges, 301);
             EXPECT_EQ(c.LastSequence, 300);
         }},
        {"replay", {QStringLiteral("--replay"), log.fileName()}, [](const PollingClient& c, int exchanges) {
             EXPECT_EQ(exchanges, 3);
             EXPECT_EQ(c.LastSequence, 9);
             EXPECT_EQ(c.State.RaceData().CurrentSex, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint16 port = StartListening(c.arguments);
        ASSERT_NE(port, 0) << process.readAllStandardError().toStdString();
        RawClient socket;
        ASSERT_TRUE(socket.Connect(port));
        PollingClient client;
        const int exchanges = client.Poll([&socket](int64_t n) { return socket.Exchange(n); }, 1000);
        c.check(client, exchanges);
        // The next round starts the same QProcess again, which it refuses while the old command is
        // still running.
        process.kill();
        process.waitForFinished(RawClient::WaitMs);
    }
}

TEST_F(Command, AFastRaceEndsAndStaysServed)
{
    const quint16 port = StartListening({QStringLiteral("--competitors"), QStringLiteral("3"), QStringLiteral("--speed"), QStringLiteral("100000")});
    ASSERT_NE(port, 0);
    // The line may have arrived together with the announcement and be buffered already, so the
    // test asks for a whole line rather than for new data.
    ASSERT_TRUE(WaitUntil([this] { return process.canReadLine(); }, RawClient::WaitMs));
    EXPECT_EQ(process.readLine().trimmed(), "finished");

    RawClient socket;
    // The client connects only after the end was announced, so all it gets is what the command
    // still serves of a finished race.
    ASSERT_TRUE(socket.Connect(port));
    PollingClient client;
    client.Poll([&socket](int64_t n) { return socket.Exchange(n); }, 1000);
    for (int sex = 1; sex <= 2; ++sex) {
        const SexType& g = client.State.RaceData().SexData[sex];
        ASSERT_EQ(g.CompetitorCount, 3);
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_EQ(g.Competitors[slot].Time[1].Status, 1);
            EXPECT_EQ(g.Competitors[slot].Time[2].Status, 1);
        }
    }
}

TEST_F(Command, AHeadStartServesARaceAlreadyUnderWay)
{
    const struct {
        const char* headStart;
        bool underWay;
    } cases[] = {{"0", false}, {"150", true}};
    // The case without a head start shows that the finishers come from the option and not from the
    // time the test itself takes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headStart);
        const quint16 port = StartListening({QStringLiteral("--head-start"), QLatin1String(c.headStart)});
        ASSERT_NE(port, 0) << process.readAllStandardError().toStdString();
        RawClient socket;
        ASSERT_TRUE(socket.Connect(port));
        PollingClient client;
        ASSERT_GT(client.Poll([&socket](int64_t n) { return socket.Exchange(n); }, 1000), 0);
        const SexType& men = client.State.RaceData().SexData[1];
        // With at least 40 in the field, the upper limit of 4 below really means that most are
        // still to come.
        ASSERT_GE(men.CompetitorCount, 40);
        int finished = 0;
        for (int slot = 1; slot <= men.CompetitorCount; ++slot)
            finished += men.Competitors[slot].Time[1].Status == 1 ? 1 : 0;
        // Started at 30-second intervals from 10 s: after 150 s a few have
        // finished and the field is still mostly at the top.
        if (c.underWay) {
            EXPECT_GE(finished, 1);
            // Starts fall at 10, 40, 70, 100 and 130 s, the sixth only at 160 s. At 150 s five
            // have left, the last just 20 s ago.
            EXPECT_LE(finished, 4);
        } else {
            EXPECT_EQ(finished, 0);
        }
        process.kill();
        process.waitForFinished(RawClient::WaitMs);
    }
}

// Every option --help lists is described in the manual page.
TEST_F(Command, ManualPageDescribesEveryOption)
{
    QFile page(qEnvironmentVariable("GLIDEPANE_SOURCE_DIR") + QStringLiteral("/packaging/man/glidepane-timing-sim.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString manual = QString::fromUtf8(page.readAll());

    process.start(SimulatorPath(), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(RawClient::WaitMs));
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // Captures the name without its leading hyphens: "--head-start" gives "head-start".
    static const QRegularExpression option(QStringLiteral("--([a-z][a-z-]*)"));
    int options = 0;
    for (const QRegularExpressionMatch& m : option.globalMatch(help)) {
        ++options;
        // A bold line of its own (roff spells each hyphen \-), the name ending there.
        const QString roff = QStringLiteral("\\-\\-") + m.captured(1).replace(QLatin1Char('-'), QStringLiteral("\\-"));
        // The roff name holds backslashes, so it is escaped before it joins the pattern. The
        // lookahead refuses a letter or a backslash next, so "\-\-head" is not found inside
        // "\-\-head\-start".
        const QRegularExpression described(QStringLiteral("(?m)^\\.B[IR]? .*") + QRegularExpression::escape(roff) + QStringLiteral("(?![a-z\\\\])"));
        EXPECT_TRUE(described.match(manual).hasMatch()) << m.captured(0).toStdString();
    }
    // Without this, a help text that came out empty would pass, as the loop would check nothing.
    EXPECT_GE(options, 10) << help.toStdString();
}

TEST_F(Command, RejectsOptionsItCannotHonour)
{
    const QStringList cases[] = {
        {QStringLiteral("--competitors"), QStringLiteral("0")},
        {QStringLiteral("--competitors"), QStringLiteral("500")},
        {QStringLiteral("--speed"), QStringLiteral("0")},
        {QStringLiteral("--head-start"), QStringLiteral("-1")},
        {QStringLiteral("--head-start"), QStringLiteral("soon")},
        {QStringLiteral("--listen"), QStringLiteral("nowhere")},
        {QStringLiteral("--rate"), QStringLiteral("5")},
        {QStringLiteral("--replay"), QStringLiteral("/nonexistent/log.txt")},
        {QStringLiteral("--replay"), QStringLiteral("x"), QStringLiteral("--preload"), QStringLiteral("5")},
        {QStringLiteral("--close-after"), QStringLiteral("-1")},
        {QStringLiteral("stray")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        // Started directly, since StartListening would add a --listen of its own to the arguments
        // under test.
        process.start(SimulatorPath(), arguments);
        // A command that accepted the options would go on serving, so the wait would run out and
        // fail here; TearDown then stops it.
        ASSERT_TRUE(process.waitForFinished(RawClient::WaitMs));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_FALSE(process.readAllStandardOutput().contains("listening"));
        EXPECT_FALSE(process.readAllStandardError().isEmpty());
    }
}

} // namespace
