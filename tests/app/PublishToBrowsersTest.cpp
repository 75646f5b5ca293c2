// Publish to browsers in the program: the File menu item, the dialog that
// starts and stops it and remembers the choice, and the race session's
// changes reaching the served snapshot, at most one version per interval.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <nlohmann/json.hpp>

#include "session/RaceViews.h"
#include "publishing/BrowserPublishing.h"
#include "app/MainWindow.h"
#include "app/PublishDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/TimingClient.h"
#include "stream/MessageWriter.h"
#include "stream/Reply.h"
#include "support/Child.h"
#include "support/FakeTimingProgram.h"
#include "support/TestSettings.h"
#include "webserver/RawClient.h"

namespace {

// Drives publishing from three sides: through the dialog's own widgets, through replies applied
// straight to the race session, and through a fake timing program on a socket. Changes run from
// the session through the views and the throttle to the publishing server, where a plain HTTP
// client fetches the snapshot as JSON. The fixture holds one such chain, and the dialogs made in
// the tests share its publishing object and its settings. Tests that look at the snapshot at once
// call publishNow first, since the throttle otherwise holds a change back until its interval is
// over.
int FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes when the function returns, so the
    // number can be listened on again by the caller.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

nlohmann::json FetchSnapshot(int port)
{
    RawClient client(port);
    // The header asks the server to close the connection after its answer, which is what ends
    // ReadToClose.
    client.Send(Get("/api/v1/snapshot.json", "Connection: close\r\n"));
    client.ReadToClose();
    const std::string body = client.Body();
    // Parsing empty text throws, so an empty body becomes JSON null and the caller's expectations
    // fail instead.
    return nlohmann::json::parse(body.empty() ? "null" : body);
}

// Settings are cleared on both sides of a test, so a remembered port or "enabled" cannot leak into
// the next one. The members depend on those declared above them: they are built from settings down
// to publishing and destroyed the other way round, so keep the order.
class PublishToBrowsers : public ::testing::Test {
protected:
    PublishToBrowsers() { ClearTestSettings(); }
    ~PublishToBrowsers() override { ClearTestSettings(); }

    // Writes the body as a stamped line and splits it again, so the session gets what a reply from
    // the wire would give it while the client stays unconnected.
    void Apply(int64_t sequence, const Text& body)
    {
        SplitReplyType reply;
        SplitReply(StampedLine(sequence, body), reply);
        session.applyReply(reply);
    }

    // The software, a one-run race and one man, as the wire brings them.
    void OneMan(const Text& name)
    {
        HeaderDataType header;
        header.NumRuns = 1;
        header.RaceName = u"Cup";
        QBCompetitorType man;
        man.CompID = 1;
        man.Bib = u"11";
        man.Name = name;
        // The replies take sequences 1 to 4, and the burst test goes on from 5. The competitor is
        // written with the same audit key the fixture's session was made with.
        Apply(1, SoftwareMessage(u"QB"));
        Apply(2, CurrentSexMessage(1));
        Apply(3, HeaderMessage(1, header));
        Apply(4, CompetitorMessage(1, man, Text(DefaultAuditKey)));
    }

    Settings settings;
    TimingClient client;
    RaceSession session{client, Text(DefaultAuditKey)};
    RaceViews views{session, settings};
    PublishThrottle throttle{views};
    BrowserPublishing publishing{throttle};
};

TEST_F(PublishToBrowsers, FileMenuAsksForTheDialog)
{
    RecordingMessageBoxes boxes;
    MainWindow window(boxes, views);
    QAction* action = &Child<QAction>(window, "publishToBrowsersAction");
    EXPECT_EQ(action->text(), QStringLiteral("Publish to Bro&wsers..."));
    // A spy records only what is emitted after it is made, so it comes before the trigger.
    QSignalSpy asked(&window, &MainWindow::publishToBrowsersRequested);
    action->trigger();
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(PublishToBrowsers, OffUntilStartedThenRemembered)
{
    PublishDialog dialog(publishing, settings);
    auto* address = &Child<QComboBox>(dialog, "publishAddressBox");
    auto* port = &Child<QSpinBox>(dialog, "publishPortBox");
    auto* most = &Child<QSpinBox>(dialog, "publishMaxBrowsersBox");
    auto* shown = &Child<QLabel>(dialog, "publishPageAddress");
    auto* startStop = &Child<QPushButton>(dialog, "publishStartStopButton");
    ASSERT_TRUE(address && port && most && shown && startStop);
    EXPECT_EQ(port->value(), 8080);
    EXPECT_EQ(most->value(), 10000);
    EXPECT_NE(address->currentData().toString(), PublishDialog::AllInterfaces) << "never all interfaces unless chosen";
    EXPECT_GE(address->findData(QStringLiteral("127.0.0.1")), 0);
    EXPECT_FALSE(publishing.isRunning());
    EXPECT_EQ(shown->text(), QStringLiteral("Not published."));

    address->setCurrentIndex(address->findData(QStringLiteral("127.0.0.1")));
    // A real port number is needed here, not 0, because the spin box, the address shown, the saved
    // setting and the later restart are all compared with it.
    const int free = FreePort();
    port->setValue(free);
    most->setValue(7);
    startStop->click();
    ASSERT_TRUE(publishing.isRunning()) << shown->text().toStdString();
    EXPECT_EQ(shown->text(), QStringLiteral("Type in a browser: http://127.0.0.1:%1/").arg(free));
    EXPECT_FALSE(port->isEnabled());
    // The address as a QR code: square, with its quiet zone.
    const QPixmap code = Child<QLabel>(dialog, "publishQrCode").pixmap();
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    const QImage image = code.toImage();
    // The two points bound the white margin: pixel (2, 2) is still inside it, and pixel (25, 25),
    // from 4 * 6 + 1, is already black, so the code begins somewhere between them.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(4 * 6 + 1, 4 * 6 + 1), QColor(Qt::black)) << "a finder pattern's corner";
    // Read while publishing runs, so enabled is true in this copy; it is written back further down
    // to play a program that was closed without stopping.
    const Settings::Publishing kept = settings.publishing();
    EXPECT_TRUE(kept.enabled);
    EXPECT_EQ(kept.address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(kept.port, free);
    EXPECT_EQ(kept.maxBrowsers, 7);

    startStop->click();
    EXPECT_FALSE(publishing.isRunning());
    EXPECT_FALSE(settings.publishing().enabled);
    EXPECT_TRUE(Child<QLabel>(dialog, "publishQrCode").pixmap().isNull());

    // Next start of the program: on again only when it was left on.
    PublishDialog later(publishing, settings);
    // The stop above saved enabled as false, so a new dialog on the same settings must leave
    // publishing off.
    later.startAsRemembered();
    EXPECT_FALSE(publishing.isRunning());
    Settings::Publishing on = kept;
    settings.setPublishing(on);
    PublishDialog again(publishing, settings);
    again.startAsRemembered();
    EXPECT_TRUE(publishing.isRunning());
    EXPECT_EQ(publishing.port(), free);
}

TEST_F(PublishToBrowsers, PortInUseIsShownAndNotRemembered)
{
    // Keeps listening until the test ends, so the dialog's attempt on the same address and port
    // has to fail.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    PublishDialog dialog(publishing, settings);
    auto* address = &Child<QComboBox>(dialog, "publishAddressBox");
    address->setCurrentIndex(address->findData(QStringLiteral("127.0.0.1")));
    Child<QSpinBox>(dialog, "publishPortBox").setValue(taken.serverPort());
    Child<QPushButton>(dialog, "publishStartStopButton").click();
    EXPECT_FALSE(publishing.isRunning());
    // Only the start of the text is compared, as the port number that follows differs from run to
    // run.
    EXPECT_TRUE(Child<QLabel>(dialog, "publishPageAddress").text().startsWith(QStringLiteral("Not published: Cannot listen on 127.0.0.1:")));
    EXPECT_FALSE(settings.publishing().enabled);
}

TEST_F(PublishToBrowsers, SessionChangesReachTheSnapshot)
{
    QString error;
    // With port 0 the system chooses, and publishing.port() tells the fetches below which port it
    // became.
    ASSERT_TRUE(publishing.start(QStringLiteral("127.0.0.1"), 0, 10, error)) << error.toStdString();
    OneMan(u"FIRST, Ola");
    publishing.publishNow();
    nlohmann::json snapshot = FetchSnapshot(publishing.port());
    EXPECT_EQ(snapshot["race"]["genders"]["men"]["competitors"]["c1"]["name"], "FIRST, Ola");
    EXPECT_EQ(snapshot["race"]["link"]["state"], "live");

    LinkStatus stale;
    stale.State = LinkState::NoAnswer;
    stale.Since = TimeOfDay{14, 3, 9};
    // Emitting the session's own signal plays a silent timing program without a connection or a
    // wait. The time 14, 3, 9 must come out padded as "14:03:09".
    emit session.linkStatusChanged(stale);
    publishing.publishNow();
    snapshot = FetchSnapshot(publishing.port());
    EXPECT_EQ(snapshot["race"]["link"], (nlohmann::json{{"state", "noAnswer"}, {"since", "14:03:09"}}));
}

TEST_F(PublishToBrowsers, TheDialogsStreamDelayReachesTheOverlaysThroughTheSnapshot)
{
    PublishDialog dialog(publishing, settings);
    auto& delay = Child<QSpinBox>(dialog, "publishStreamDelayBox");
    EXPECT_EQ(delay.value(), 0);
    QString error;
    ASSERT_TRUE(publishing.start(QStringLiteral("127.0.0.1"), 0, 10, error)) << error.toStdString();
    OneMan(u"FIRST, Ola");
    publishing.publishNow();
    // A delay of 0 leaves the whole "overlay" entry out of the snapshot rather than writing a
    // zero.
    EXPECT_FALSE(FetchSnapshot(publishing.port())["race"].contains("overlay")) << "no delay, nothing said";

    // Changing the box is enough to save the delay; no button is pressed. The replies after it
    // carry a new name, so the race changes again before the next snapshot.
    delay.setValue(25);
    EXPECT_EQ(settings.streamDelaySeconds(), 25);
    OneMan(u"FIRST, Ola Nordmann");
    publishing.publishNow();
    const nlohmann::json snapshot = FetchSnapshot(publishing.port());
    EXPECT_EQ(snapshot["race"]["overlay"], (nlohmann::json{{"delay", 25}}));
    // A newly made dialog must take the delay from the settings. The temporary dialog lives to the
    // end of the statement, so the pointer to its box is still valid when read.
    EXPECT_EQ(PublishDialog(publishing, settings).findChild<QSpinBox*>(QStringLiteral("publishStreamDelayBox"))->value(), 25);
}

// Replies that come in a burst make one version, not one each.
TEST_F(PublishToBrowsers, BurstsMakeOneVersionPerInterval)
{
    QString error;
    ASSERT_TRUE(publishing.start(QStringLiteral("127.0.0.1"), 0, 10, error));
    OneMan(u"A");
    publishing.publishNow();
    const uint64_t before = FetchSnapshot(publishing.port())["id"];
    // Ten replies with sequences 5 to 14 bring competitors 2 to 11, which makes 11 with the one
    // already there.
    for (int i = 0; i < 10; ++i) {
        QBCompetitorType man;
        man.CompID = 2 + i;
        man.Bib = AsciiText(std::to_string(20 + i));
        Apply(5 + i, CompetitorMessage(1, man, Text(DefaultAuditKey)));
    }
    EXPECT_EQ(FetchSnapshot(publishing.port())["id"], before) << "nothing before the interval is over";
    EXPECT_TRUE(QTest::qWaitFor([&] { return FetchSnapshot(publishing.port())["id"] != before; }, 3000));
    // Waits one more interval and a margin, so a second version made from the same burst would
    // show up as before + 2.
    QTest::qWait(BrowserPublishing::PushIntervalMs + 200);
    const nlohmann::json after = FetchSnapshot(publishing.port());
    EXPECT_EQ(after["id"], before + 1);
    EXPECT_EQ(after["race"]["genders"]["men"]["competitors"].size(), 11u);
}

// Keeps the last snapshot handed out.
struct RecordingTarget : SnapshotTarget {
    bool wantsSnapshots() const override { return true; }
    void publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay&) override { last = snapshot; }
    nlohmann::json last;
};

// A finish comes as several replies of one poll. They go out together as
// soon as the poll ends, not after a wait for the interval that the poll's
// first reply started.
TEST_F(PublishToBrowsers, APollsRepliesGoOutWhenItEnds)
{
    const auto line = [](int64_t sequence, const Text& body) {
        return FakeTimingProgram::Reply(QString::fromStdU16String(StampedLine(sequence, body)).toLatin1());
    };
    const auto man = [](int id) {
        QBCompetitorType competitor;
        competitor.CompID = id;
        competitor.Bib = AsciiText(std::to_string(10 + id));
        competitor.Name = AsciiText("MAN " + std::to_string(id));
        return CompetitorMessage(1, competitor, Text(DefaultAuditKey));
    };
    HeaderDataType header;
    header.NumRuns = 1;
    header.RaceName = u"Cup";
    FakeTimingProgram fake;
    // The data replies carry rising sequences, and a bare number repeats the last one when there
    // is nothing newer. Both competitors come between the bare 3 and the bare 5, as replies of one
    // poll. Hang comes last, so no further data follows.
    fake.Script({line(1, SoftwareMessage(u"QB")), line(2, CurrentSexMessage(1)), line(3, HeaderMessage(1, header)),
                 FakeTimingProgram::Reply("3"), // caught up
                 line(4, man(1)), line(5, man(2)), FakeTimingProgram::Reply("5"), FakeTimingProgram::Hang()});
    RecordingTarget target;
    // The target hangs on the throttle directly, without a web server, and must be there before
    // the client connects.
    throttle.addTarget(target);
    QSignalSpy ended(&session, &RaceSession::pollEnded);
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(fake.Port());
    client.connectToHost();
    ASSERT_TRUE(ended.wait(10000));
    // No waiting: only what this turn of the event loop has queued.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The throttle hands over the race itself, which a browser finds under "race". Indexing this
    // non-const JSON turns a missing key into null, so if nothing was published the check below
    // fails without an exception.
    const nlohmann::json& competitors = target.last["genders"]["men"]["competitors"];
    EXPECT_TRUE(competitors.contains("c1") && competitors.contains("c2")) << competitors.dump();
    // The target is a local while the throttle belongs to the fixture and outlives it, so it has
    // to be taken off before the test returns.
    throttle.removeTarget(target);
}

} // namespace
