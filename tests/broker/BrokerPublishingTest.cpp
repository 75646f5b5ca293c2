// Publishing through a real mosquitto broker on loopback: a viewer that
// follows the topics holds exactly the program's race through a whole
// simulated race, a broker that restarts or stalls mid-race costs nothing
// after it is back, a killed program leaves its last will, and TLS and
// passwords are checked by the broker's rules.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/Settings.h"
#include "session/RaceViews.h"
#include "publishing/BrokerPublishing.h"
#include "broker/BrokerFeeds.h"
#include "broker/BrokerPublisher.h"
#include "broker/BrokerTopics.h"
#include "broker/BrokerSupport.h"
#include "publish/RaceJson.h"
#include "session/RaceSession.h"
#include "session/TimingClient.h"
#include "support/SimulatorProcess.h"

using namespace broker_test;
using nlohmann::json;

namespace {


// A program without windows that publishes to the broker.
struct Program {
    explicit Program(quint16 simPort)
    {
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(simPort);
    }
    // The race as a viewer of gender must hold it.
    json expected(const std::string& gender) const
    {
        json race = RaceSnapshot(session.state(), views.board(), views.announcerScreen(), session.linkStatus());
        json only = json::object();
        if (race["genders"].contains(gender))
            only[gender] = race["genders"][gender];
        race["genders"] = std::move(only);
        return race;
    }

    Settings settings;
    TimingClient client;
    RaceSession session{client, u"abcdefghijklmnopqrst"};
    RaceViews views{session, settings};
    PublishThrottle throttle{views};
    BrokerPublishing publishing{throttle};
};

const std::string Prefix = "glidepane/test-race";

// User, password and CaFile keep their defaults. The TLS and password tests change the returned
// copy.
BrokerAddress PlainAddress(quint16 port)
{
    BrokerAddress address;
    address.Host = "127.0.0.1";
    address.Port = port;
    address.Tls = false;
    address.Prefix = Prefix;
    return address;
}

// Short enough that several retries and snapshots fit into one wait of WaitMs (20 s). Limits not
// set here keep their defaults, and tests that must rule out scheduled snapshots raise
// SnapshotIntervalMs on their copy.
BrokerLimits QuickLimits()
{
    BrokerLimits limits;
    limits.SnapshotIntervalMs = 1000;
    limits.FirstRetryMs = 200;
    limits.MaxRetryMs = 1000;
    return limits;
}

// Pumps by itself, so it can serve directly as the condition of a qWaitFor. The whole JSON must be
// equal for both genders; one out of date field makes it false and the wait goes on.
bool HoldsTheRace(Viewer& viewer, const Program& program)
{
    viewer.pump();
    for (const char* gender : {"men", "ladies"}) {
        // Looked up with find, because operator[] would add an empty entry for a gender nothing
        // was received for.
        const auto held = viewer.genders.find(gender);
        if (held == viewer.genders.end() || held->second.race != program.expected(gender))
            return false;
    }
    return true;
}

// Finishers of both genders in the race held.
bool BothGendersFinished(const Viewer& viewer)
{
    // Doesn't pump, so callers pump first. One competitor with a rank in "r1" is enough for a
    // gender, but both genders need one.
    for (const char* gender : {"men", "ladies"}) {
        const auto held = viewer.genders.find(gender);
        if (held == viewer.genders.end())
            return false;
        bool finished = false;
        for (const auto& [id, competitor] : held->second.race["genders"][gender]["competitors"].items())
            finished = finished || (competitor.contains("r1") && competitor["r1"].contains("rank"));
        if (!finished)
            return false;
    }
    return true;
}

// Each test gets its own broker with nothing retained from the test before. A failed assertion or
// a skip in SetUp keeps the test body from running, so bodies can use broker without a check.
class BrokerRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("GLIDEPANE_SIM"))
            GTEST_SKIP() << "GLIDEPANE_SIM is not set (ctest sets it)";
        ASSERT_TRUE(folder.isValid());
        broker = std::make_unique<Broker>(folder.path());
        const QString problem = broker->start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    // Declared before broker, so the broker is killed before the folder holding its configuration
    // is removed.
    QTemporaryDir folder;
    std::unique_ptr<Broker> broker;
    const QStringList raceArguments{QStringLiteral("--speed"), QStringLiteral("40"), QStringLiteral("--competitors"),
                                    QStringLiteral("4"), QStringLiteral("--one-run"), QStringLiteral("--interval"),
                                    QStringLiteral("15")};
};

TEST_F(BrokerRace, AViewerHoldsTheProgramsRaceFromStartToEnd)
{
    SimulatorProcess sim(raceArguments);
    ASSERT_NE(sim.port(), 0);
    // The wildcard takes in status, snapshots and events alike. Deltas aren't retained, so the
    // subscription must be confirmed before the program publishes or the first ones would be
    // missed.
    Subscriber early(broker->port(), {Prefix + "/#"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return early.subscribed.load(); }, WaitMs));
    Viewer viewer(early, Prefix);

    Program program(sim.port());
    program.publishing.start(PlainAddress(broker->port()), QuickLimits());
    program.client.connectToHost();
    // qWaitFor runs the Qt event loop between polls, which the program's client and session need
    // to make progress in this same thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return BothGendersFinished(viewer); }, 60000));
    // The end of the line: the link is lost, and the viewers are told.
    sim.stop();
    // Waits for the link to drop before comparing: expected() includes the link status, so an
    // earlier match could be with a race that still counts as live.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.session.linkStatus().State != LinkState::Live; }, WaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return HoldsTheRace(viewer, program); }, WaitMs));
    EXPECT_EQ(viewer.status["state"], "lost");
    for (const auto& [gender, held] : viewer.genders) {
        // With a subscription from the start and a broker that stayed up, each delta must follow
        // on the id held. A single gap would mean that a version was lost or sent out of order.
        EXPECT_EQ(held.gaps, 0) << gender;
        EXPECT_GT(held.deltas, 0) << gender << ": followed by deltas, not by snapshots alone";
    }

    // One who comes late gets the retained snapshots and status alone.
    Subscriber late(broker->port(), {Prefix + "/#"});
    // No wait for the subscription here: the broker hands over retained messages whenever the
    // subscription arrives.
    Viewer lateViewer(late, Prefix);
    EXPECT_TRUE(QTest::qWaitFor([&] { return HoldsTheRace(lateViewer, program); }, WaitMs));
    EXPECT_EQ(lateViewer.status["state"], "lost");
    EXPECT_EQ(program.publishing.statusText(), QStringLiteral("Broker: connected to 127.0.0.1"));
}

TEST_F(BrokerRace, ABrokerRestartedMidRaceGetsEverythingAgain)
{
    SimulatorProcess sim(raceArguments);
    ASSERT_NE(sim.port(), 0);
    Subscriber subscriber(broker->port(), {Prefix + "/#"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscriber.subscribed.load(); }, WaitMs));
    Viewer viewer(subscriber, Prefix);
    Program program(sim.port());
    BrokerLimits limits = QuickLimits();
    // No snapshot on the usual schedule: only the one every connect owes.
    limits.SnapshotIntervalMs = 600000;
    program.publishing.start(PlainAddress(broker->port()), limits);
    program.client.connectToHost();
    // More than three deltas show that the race is under way, so the broker goes down between
    // versions and not before the first snapshot has been followed up.
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.genders["men"].deltas > 3; }, WaitMs));

    // Down while the race goes on: the program says so and tries again.
    broker->kill();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.publishing.status().State == BrokerState::Unreachable; }, WaitMs));
    // The reason in brackets comes from the system or the library and can vary, so only the frame
    // is fixed, as in "Broker: not reachable (reason); trying again in 1 s".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Broker: not reachable \\(.+\\); trying again in \\d+ s$"))
                    .match(program.publishing.statusText())
                    .hasMatch())
        << program.publishing.statusText().toStdString();
    // The last id the viewer has taken in, kept to tell a snapshot of the present race from one
    // made before the outage.
    const uint64_t before = viewer.genders["men"].id;
    // Longer than the 1000 ms cap on retries, so at least one retry falls into the outage while
    // the simulated race goes on.
    QTest::qWait(1500);
    // Back, empty: nothing retained survived, so the program must bring it all again.
    ASSERT_TRUE(broker->start().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.publishing.status().State == BrokerState::Connected; }, WaitMs));
    // Subscribes only after the reconnect, so whatever it holds was brought by the program after
    // the restart.
    Subscriber fresh(broker->port(), {Prefix + "/#"});
    Viewer freshViewer(fresh, Prefix);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        freshViewer.pump();
        return freshViewer.genders["men"].snapshots > 0 && freshViewer.genders["ladies"].snapshots > 0 &&
               freshViewer.status["state"] == "live";
    }, WaitMs));
    // Ids must go on counting through the outage. A viewer that stayed ignores a snapshot of the
    // same run with a lower id, so a restart of the numbering would leave it stuck on the old
    // race.
    EXPECT_GT(freshViewer.genders["men"].id, before);

    // Nothing lost after the gap: the viewer that stayed holds the race to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return BothGendersFinished(viewer); }, 60000));
    sim.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.session.linkStatus().State != LinkState::Live; }, WaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return HoldsTheRace(viewer, program); }, WaitMs));
    EXPECT_EQ(viewer.status["state"], "lost");
}

// A broker that takes the connection and then answers nothing fills the
// queue: the oldest deltas go, and a fresh snapshot brings a viewer level
// once the broker answers again.
TEST_F(BrokerRace, AStalledBrokerCostsOldDeltasAndAFreshSnapshotBringsViewersLevel)
{
    Subscriber subscriber(broker->port(), {Prefix + "/#"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscriber.subscribed.load(); }, WaitMs));
    Viewer viewer(subscriber, Prefix);
    BrokerLimits limits = QuickLimits();
    // Tiny beside the 2000 versions offered below, so the queue must overflow while the broker is
    // stopped.
    limits.MaxQueuedDeltas = 50;
    limits.SnapshotIntervalMs = 60000; // only the snapshot that is owed goes out
    // Atomic because the callback need not run on the test's thread, and declared before publisher
    // so that it outlives the callback that refers to it.
    std::atomic<bool> connected{false};
    BrokerPublisher publisher(PlainAddress(broker->port()), [&](const BrokerStatus& status) {
        if (status.State == BrokerState::Connected)
            connected = true;
    }, limits);
    BrokerFeeds feeds("stall");
    // The same competitor each time with another n, so each call is a real change with its own id,
    // and the race never counts as emptied or replaced. race(0) gets id 1 and race(n) gets id n +
    // 1.
    auto race = [](int n) {
        return json{{"genders", {{"men", {{"competitors", {{"c1", {{"bib", "1"}, {"n", n}}}}}}}}}};
    };
    publisher.Offer(feeds.Update(race(0), TimeOfDay{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.load(); }, WaitMs));
    // The viewer must hold the first version before the stall, so that what it does afterwards is
    // catching up and not a first read.
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.genders["men"].id == 1; }, WaitMs));

    // A stopped process keeps its TCP connection open: the publisher sees no disconnect, only
    // missing answers, and the queue fills.
    broker->pause();
    constexpr int Versions = 2000;
    for (int n = 1; n <= Versions; ++n)
        publisher.Offer(feeds.Update(race(n), TimeOfDay{}));
    EXPECT_GT(publisher.Count().DroppedDeltas, 0u);
    broker->resume();

    // 2000 versions after the first make the last id 2001. The dropped deltas leave a break in the
    // chain, so deltas alone can't bring the viewer there.
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.genders["men"].id == Versions + 1; }, WaitMs));
    EXPECT_EQ(viewer.genders["men"].race, race(Versions));
    // One snapshot from the start and at least one after the stall. The usual one is due only
    // after 60 s, beyond the 20 s wait.
    EXPECT_GE(viewer.genders["men"].snapshots, 2);
}

// Between the usual snapshots only deltas go out; a race emptied (or
// replaced) is retained at once, so a viewer who comes now never sees the
// race that was cleared.
TEST_F(BrokerRace, AnEmptiedRaceIsRetainedAtOnce)
{
    BrokerLimits limits = QuickLimits();
    limits.SnapshotIntervalMs = 600000;
    BrokerPublisher publisher(PlainAddress(broker->port()), {}, limits);
    BrokerFeeds feeds("clear");
    auto race = [](json competitors) { return json{{"genders", {{"men", {{"competitors", competitors}}}}}}; };
    // What the broker retains right now: a new subscriber for each call, since retained messages
    // are handed out on subscribing. Returns 0 when no snapshot came within 3 s.
    const auto retained = [&] {
        Subscriber late(broker->port(), {SnapshotTopic(Prefix, "men")});
        Viewer viewer(late, Prefix);
        (void)QTest::qWaitFor([&] { viewer.pump(); return viewer.genders["men"].snapshots > 0; }, 3000);
        return viewer.genders["men"].id;
    };
    publisher.Offer(feeds.Update(race({{"c1", {{"bib", "1"}}}}), TimeOfDay{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return publisher.Count().Snapshots == 1; }, WaitMs));
    // Adds c2 beside c1, so this is version 2 of a race that goes on and leaves as a delta. The
    // retained snapshot stays at id 1.
    publisher.Offer(feeds.Update(race({{"c1", {{"bib", "1"}}}, {"c2", {{"bib", "2"}}}}), TimeOfDay{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return publisher.Count().Deltas == 1; }, WaitMs));
    EXPECT_EQ(retained(), 1u);
    // No competitor of version 2 is left, which marks version 3 as cleared and forces a snapshot
    // despite the ten minute interval. The retained id thus goes from 1 straight to 3.
    publisher.Offer(feeds.Update(race(json::object()), TimeOfDay{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return publisher.Count().Snapshots == 2; }, WaitMs));
    EXPECT_EQ(retained(), 3u);
}

// The retained snapshot keeps up with the deltas: one who subscribes late
// in a race that goes on is given the race as it stands, not one seconds old.
TEST_F(BrokerRace, ALateSubscriberGetsTheWholeCurrentRace)
{
    const BrokerLimits limits; // as the program publishes
    BrokerPublisher publisher(PlainAddress(broker->port()), {}, limits);
    BrokerFeeds feeds("late");
    auto race = [](int n) {
        return json{{"genders", {{"men", {{"competitors", {{"c1", {{"bib", "1"}, {"n", n}}}, {"c2", {{"bib", "2"}}}}}}}}}};
    };
    constexpr int Versions = 12;
    for (int n = 1; n <= Versions; ++n) {
        publisher.Offer(feeds.Update(race(n), TimeOfDay{}));
        QTest::qWait(100); // a race that goes on, a version at a time
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return publisher.Count().Deltas == Versions - 1; }, WaitMs));
    // A second later what is retained is the race as it stands.
    QTest::qWait(1200);
    Subscriber late(broker->port(), {Prefix + "/#"});
    Viewer viewer(late, Prefix);
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.genders["men"].snapshots > 0; }, WaitMs));
    EXPECT_EQ(viewer.genders["men"].id, static_cast<uint64_t>(Versions));
    EXPECT_EQ(viewer.genders["men"].race, race(Versions));
    EXPECT_EQ(viewer.genders["men"].snapshots, 1) << "one snapshot, the retained one";
}

// With thousands of venue streams open, the broker's socket gets a number
// past what select() holds; the publisher still connects and publishes.
TEST_F(BrokerRace, PublishesWithASocketNumberPastSelectsReach)
{
    Subscriber viewerSide(broker->port(), {Prefix + "/#"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewerSide.subscribed.load(); }, WaitMs));
    Viewer viewer(viewerSide, Prefix);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max < FD_SETSIZE + 100)
        GTEST_SKIP() << "the open-file limit is below " << FD_SETSIZE + 100;
    const rlimit before = files;
    files.rlim_cur = FD_SETSIZE + 100;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    std::vector<int> taken; // every number below FD_SETSIZE
    for (int fd = 0; fd >= 0 && fd < FD_SETSIZE;) {
        fd = open("/dev/null", O_RDONLY);
        taken.push_back(fd);
    }
    {
        BrokerPublisher publisher(PlainAddress(broker->port()), {}, QuickLimits());
        BrokerFeeds feeds("high");
        const json race{{"genders", {{"men", {{"competitors", {{"c1", {{"bib", "1"}}}}}}}}}};
        publisher.Offer(feeds.Update(race, TimeOfDay{}));
        EXPECT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.genders["men"].race == race; }, WaitMs));
    }
    // Stopped cleanly through the same path: "lost" is left behind.
    EXPECT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.status["state"] == "lost"; }, WaitMs));
    for (const int fd : taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &before);
}

// kill -9 leaves the status to the broker: the last will, retained.
TEST_F(BrokerRace, AKilledProgramLeavesItsLastWill)
{
    SimulatorProcess sim(raceArguments);
    ASSERT_NE(sim.port(), 0);
    QProcess harness;
    // A process of its own, because the test needs a publisher that dies without running
    // destructors or closing its MQTT session.
    harness.start(QStringLiteral(GLIDEPANE_BROKER_HARNESS),
                  {QStringLiteral("--sim"), QString::number(sim.port()), QStringLiteral("--broker"),
                   QStringLiteral("127.0.0.1:%1").arg(broker->port()), QStringLiteral("--prefix"),
                   QString::fromStdString(Prefix)});
    // Each poll reads at most one line and drops it unless it is the one awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.canReadLine() && harness.readLine().trimmed() == "publishing"; },
                                WaitMs));
    Subscriber subscriber(broker->port(), {Prefix + "/status"});
    Viewer viewer(subscriber, Prefix);
    // "live" must be seen first, so that the "lost" below can come only from the kill.
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.status["state"] == "live"; }, WaitMs));

    harness.kill();
    harness.waitForFinished(WaitMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.status["state"] == "lost"; }, WaitMs));
    // No "since" here: a will is handed to the broker on connecting, before the time of the loss
    // can be known.
    EXPECT_EQ(viewer.status, (json{{"format", 1}, {"state", "lost"}}));
    Subscriber late(broker->port(), {Prefix + "/status"});
    Viewer lateViewer(late, Prefix);
    EXPECT_TRUE(QTest::qWaitFor([&] { lateViewer.pump(); return lateViewer.status["state"] == "lost"; }, WaitMs));
}

// A clean stop says "lost" itself (no last will is sent then), and the
// windows never wait for the broker to take it.
TEST_F(BrokerRace, ACleanStopLeavesLost)
{
    Subscriber subscriber(broker->port(), {Prefix + "/status"});
    Viewer viewer(subscriber, Prefix);
    // Nothing needs to listen on this port, as connectToHost isn't called. The status in this test
    // depends on the publishing alone, not on a timing link.
    Program program(FreePort());
    program.publishing.start(PlainAddress(broker->port()), QuickLimits());
    ASSERT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.status["state"] == "live"; }, WaitMs));
    program.publishing.stop();
    // Checked straight after stop(), with no event loop turn between: stopping takes effect at
    // once for the caller, while "lost" reaches the viewer later.
    EXPECT_FALSE(program.publishing.isRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { viewer.pump(); return viewer.status["state"] == "lost"; }, WaitMs));
    EXPECT_EQ(viewer.status, (json{{"format", 1}, {"state", "lost"}}));
}

// What a connection attempt comes to, reported once it is clear.
BrokerStatus Outcome(const BrokerAddress& address)
{
    // The callback and the wait below may be on different threads, so last and settled are touched
    // only under this mutex. All three are declared before publisher and so outlive it.
    std::mutex mutex;
    BrokerStatus last;
    bool settled = false;
    BrokerPublisher publisher(address, [&](const BrokerStatus& status) {
        std::lock_guard lock(mutex);
        // The first clear result counts. A refused publisher keeps trying, and its later reports
        // must not overwrite the reason already noted.
        if (!settled && (status.State == BrokerState::Connected || status.State == BrokerState::Unreachable)) {
            last = status;
            settled = true;
        }
    });
    (void)QTest::qWaitFor([&] {
        std::lock_guard lock(mutex);
        return settled;
    }, WaitMs);
    // Declared after publisher and therefore released before it is destroyed, so a callback
    // waiting for the mutex can finish while the publisher shuts down.
    std::lock_guard lock(mutex);
    return last;
}

// True only for a normal exit with code 0 within WaitMs. A tool that isn't installed gives false
// too, and what tools write to stderr shows in the test's output.
bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(WaitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

struct TlsCase {
    const char* Name;
    const char* Host;
    bool WithCaFile;
    bool Connects;
};

class BrokerTls : public ::testing::TestWithParam<TlsCase> {};

// A certificate authority of the test's own and a broker certificate for
// "localhost" only: the right authority and name connect; another name,
// or the system's authorities, are refused.
TEST_P(BrokerTls, ChecksTheCertificateAndTheName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto at = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    QFile extensions(at("server.ext"));
    ASSERT_TRUE(extensions.open(QIODevice::WriteOnly));
    extensions.write("subjectAltName=DNS:localhost\n");
    extensions.close();
    const QString openssl = QStringLiteral("openssl");
    // Shared by both keys. -nodes leaves them unencrypted, so neither openssl nor mosquitto stops
    // to ask for a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    ASSERT_TRUE(RunTool(openssl, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                                 QStringList{QStringLiteral("-keyout"), at("ca.key"), QStringLiteral("-out"), at("ca.pem"),
                                             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                             QStringLiteral("/CN=Glidepane Test CA")}));
    ASSERT_TRUE(RunTool(openssl, QStringList{QStringLiteral("req")} + ec +
                                 QStringList{QStringLiteral("-keyout"), at("server.key"), QStringLiteral("-out"),
                                             at("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}));
    // The authority signs the request here. The extension file has to be given at this step,
    // because the request itself doesn't carry the name extension.
    ASSERT_TRUE(RunTool(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), at("server.csr"),
                              QStringLiteral("-CA"), at("ca.pem"), QStringLiteral("-CAkey"), at("ca.key"),
                              QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), at("server.pem"),
                              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), at("server.ext")}));
    Broker broker(folder.path(), Broker::Options{at("server.pem"), at("server.key"), {}});
    const QString problem = broker.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    BrokerAddress address = PlainAddress(broker.port());
    address.Host = GetParam().Host;
    address.Tls = true;
    // An empty path stands for the system's authorities, which don't know the one made above.
    address.CaFile = GetParam().WithCaFile ? at("ca.pem").toStdString() : std::string();
    const BrokerStatus status = Outcome(address);
    EXPECT_EQ(status.State, GetParam().Connects ? BrokerState::Connected : BrokerState::Unreachable) << status.Reason;
}

// The names become part of the test names, where googletest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Certificates, BrokerTls,
    ::testing::Values(TlsCase{"TheirAuthorityAndName", "localhost", true, true},
                      TlsCase{"AnotherName", "127.0.0.1", true, false},
                      TlsCase{"TheSystemsAuthorities", "localhost", false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A broker that wants a password: the right one connects; a wrong one is
// refused, and the reason shown never holds the password.
TEST(BrokerPassword, RightConnectsWrongIsRefusedWithoutShowingIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString passwords = folder.filePath(QStringLiteral("passwords"));
    // -c creates the file and -b takes the password from the arguments instead of prompting for
    // it.
    ASSERT_TRUE(RunTool(QStringLiteral("mosquitto_passwd"),
                    {QStringLiteral("-b"), QStringLiteral("-c"), passwords, QStringLiteral("timer"),
                     QStringLiteral("right-horse-battery")}));
    Broker broker(folder.path(), Broker::Options{{}, {}, passwords});
    const QString problem = broker.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const std::pair<const char*, BrokerState> cases[] = {
        {"right-horse-battery", BrokerState::Connected},
        {"wrong-staple-9", BrokerState::Unreachable},
        {"", BrokerState::Unreachable},
    };
    for (const auto& [password, state] : cases) {
        BrokerAddress address = PlainAddress(broker.port());
        address.User = "timer";
        address.Password = password;
        // Each case gets a publisher of its own, so no connection or retry carries over from the
        // case before.
        const BrokerStatus status = Outcome(address);
        EXPECT_EQ(status.State, state) << password;
        if (state == BrokerState::Unreachable) {
            EXPECT_EQ(status.Reason, "Connection Refused: not authorised.") << password;
        }
        // Every string contains the empty one, so the check makes sense only for a password with
        // characters in it.
        if (*password) {
            EXPECT_FALSE(BrokerPublishing::statusText(status).contains(QString::fromLatin1(password)));
        }
    }
}

} // namespace
