// The connect window with the main window behind it: the hand-over once the
// first poll is done, a failed first poll, a failed Reconnect, and what both
// windows offer a screen reader.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <memory>

#include "session/RaceViews.h"
#include "app/ConnectWindow.h"
#include "app/MainWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/TimingClient.h"
#include "session/RaceSession.h"
#include "support/FakeTimingProgram.h"
#include "support/MainWindowHarness.h"
#include "support/TestSettings.h"
#include "ui/common/ConnectionBanner.h"
#include "ui/log/RawDataWindow.h"

namespace {
// The connect window with the main window behind it, on one race session,
// as the program runs them.
class ConnectAndSession : public ::testing::Test {
protected:
    // Connects the windows in the order the hand-over needs: the session knows the connect window
    // and the raw data window is listening before the main window is built. Of the partners only
    // the raw data window is set, so these tests can't use the dialogs that are left out.
    ConnectAndSession()
    {
        ClearTestSettings();
        connectForm = std::make_unique<ConnectWindow>(boxes, client, settings);
        connectForm->setTerminate([this] { ++terminations; });
        session.setConnectWindow(connectForm.get());
        QObject::connect(&session, &RaceSession::lineReceived, &viewData, &RawDataWindow::appendLine);
        mainForm = std::make_unique<MainWindow>(boxes, views);
        mainForm->setTerminate([this] { ++terminations; });
        MainWindow::Partners partners;
        partners.rawDataWindow = &viewData;
        mainForm->setPartners(partners);
        connectForm->show();
        Child<QLineEdit>(*connectForm, "addressEdit").setText(QStringLiteral("127.0.0.1"));
        // The fake's port is chosen at run time, so it replaces whatever the box showed.
        Child<QLineEdit>(*connectForm, "portEdit").setText(QString::number(fake.Port()));
    }

    // Destroys the main window while the session and views it draws on still exist, then clears
    // the session's pointer before the connect window itself goes.
    ~ConnectAndSession() override
    {
        mainForm.reset();
        session.setConnectWindow(nullptr);
        ClearTestSettings();
    }

    // Only starts the attempt. The answers arrive through the event loop, so a test has to wait
    // for their effect afterwards.
    void ClickConnect() { Child<QPushButton>(*connectForm, "connectButton").click(); }
    ConnectionBanner& Banner() { return Child<ConnectionBanner>(*mainForm, "connectionBanner"); }

    // Built from top to bottom, each from members above it, and destroyed from bottom to top. That
    // order keeps the client alive for as long as the session uses it.
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    RaceSession session{client, settings.auditKey()};
    RaceViews views{session, settings};
    int terminations = 0;
    FakeTimingProgram fake;
    RawDataWindow viewData;
    std::unique_ptr<ConnectWindow> connectForm;
    std::unique_ptr<MainWindow> mainForm;
};

TEST_F(ConnectAndSession, ConnectWindowGivesWayToTheMainWindow)
{
    // The first request gets "3|a", a message with sequence number 3. The next gets the bare "3",
    // which says there is nothing newer, and that ends the first poll.
    fake.Script({FakeTimingProgram::Reply("3|a"), FakeTimingProgram::Reply("3")});
    ClickConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->isVisible(); }, 5000));
    EXPECT_FALSE(connectForm->isVisible());
    EXPECT_EQ(session.lastSequence(), 3);
    // A normal hand-over takes place without any message box.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ConnectAndSession, FailedReconnectIsReportedOverTheMainWindowOnly)
{
    session.setAutoReconnect(false); // a box for each failure then
    // The third answer closes the connection after the catching up, so the loss falls to the main
    // window, with its banner and the first box.
    fake.Script({FakeTimingProgram::Reply("3|a"), FakeTimingProgram::Reply("3"), FakeTimingProgram::Close()});
    ClickConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Banner().isVisible(); }, 5000));
    ASSERT_EQ(boxes.shown.size(), 1u);

    // Nothing listens where the Reconnect goes.
    quint16 unused = 0;
    {
        // The system picks a free port for the probe. Leaving the block closes it again, and the
        // number remains as a port where a connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        unused = probe.serverPort();
    }
    // Set on the client itself, because Reconnect uses the client's port and not the text in the
    // connect window.
    client.setPort(unused);
    Child<QPushButton>(Banner(), "reconnectButton").click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, 5000));
    // Time for a second report of the same failure to show up, before the count is checked again.
    QTest::qWait(100);
    ASSERT_EQ(boxes.shown.size(), 2u);
    // 10061 is the Windows socket code for a refused connection.
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Socket Error # 10061")));
    // Over the window the user sees: a box over the hidden connect window never shows.
    EXPECT_EQ(boxes.shown[1].parent, mainForm.get());
}

TEST_F(ConnectAndSession, SilentFirstPollSaysSoAndConnectStartsOver)
{
    // Short enough for the silence to be noticed within the test, and long enough for the second
    // click to fall inside it.
    session.setStaleThresholdMs(300);
    // The first connection uses up the Hang, so the two replies are left for the connection that
    // the third click makes.
    fake.Script({FakeTimingProgram::Hang(), FakeTimingProgram::Reply("3|a"), FakeTimingProgram::Reply("3")});
    const QLabel& status = Child<QLabel>(*connectForm, "statusPanel");
    ClickConnect();
    // The second click has to meet a request that is already on its way, not a connection still
    // being made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requests.size() == 1; }, 5000));
    ClickConnect(); // still within the threshold: the attempt goes on
    EXPECT_EQ(fake.connections, 1);
    EXPECT_EQ(status.text(), QStringLiteral("Connected, requesting data..."));

    // The time of day can't be foreseen, so only its form is checked, two digits three times.
    const QRegularExpression noAnswer(QStringLiteral(
        "^No answer from the timing program since \\d\\d:\\d\\d:\\d\\d$"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noAnswer.match(status.text()).hasMatch(); }, 2000)) << status.text().toStdString();
    EXPECT_TRUE(status.isVisible());
    ClickConnect(); // the silent connection closes, a new one catches up
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->isVisible(); }, 5000));
    EXPECT_EQ(fake.connections, 2);
    // The new connection asks from "0" again because the silent one brought nothing. After "3|a"
    // the next request is for what follows 3.
    EXPECT_EQ(fake.requests, QList<QByteArray>({"0\r\n", "0\r\n", "3\r\n"}));
    EXPECT_EQ(session.lastSequence(), 3);
    EXPECT_FALSE(connectForm->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(session.linkStatus().State, LinkState::Live);
}

// The first request is cut off by a close, which has to give one box and leave the connect window
// in use. The second click then has to work without anything being reset by hand.
TEST_F(ConnectAndSession, FailedFirstPollLeavesTheConnectWindowReadyForAnotherTry)
{
    // A bare "0" answers the request for what follows 0: the race is still empty, yet the poll is
    // complete and the main window opens.
    fake.Script({FakeTimingProgram::Close(), FakeTimingProgram::Reply("0")});
    ClickConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Connection Closed Gracefully."));
    EXPECT_TRUE(connectForm->isVisible());
    EXPECT_FALSE(mainForm->isVisible());
    // The panel keeps the last text of the failed attempt; the failure itself is told by the box.
    EXPECT_EQ(Child<QLabel>(*connectForm, "statusPanel").text(), QStringLiteral("Connected, requesting data..."));

    ClickConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->isVisible(); }, 5000));
    EXPECT_EQ(fake.connections, 2);
    // Both attempts ask from the beginning, as the first one received nothing.
    EXPECT_EQ(fake.requests, QList<QByteArray>({"0\r\n", "0\r\n"}));
    EXPECT_FALSE(connectForm->isVisible());
}

// Reads the accessibleName property itself, so a name Qt would derive from a button's text or a
// label doesn't count. Each control has to be given one explicitly.
TEST_F(ConnectAndSession, EveryControlAndWindowHasAnAccessibleName)
{
    const QList<QWidget*> windows = {connectForm.get(), mainForm.get(), &viewData};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_FALSE(window->accessibleName().isEmpty());
        // Searches all levels below the window, hidden pages included, so nothing has to be shown
        // first.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // Scroll areas are included for the text views, which are neither buttons, edits nor
            // lists.
            const bool control = qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child)
                                 || qobject_cast<QComboBox*>(child) || qobject_cast<QTabWidget*>(child)
                                 || qobject_cast<QAbstractScrollArea*>(child) || qobject_cast<QAbstractItemView*>(child);
            // Our components are all named; Qt's own parts of them are not, or "qt_...".
            const QString name = child->objectName();
            if (control && !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
                EXPECT_FALSE(child->accessibleName().isEmpty()) << child->objectName().toStdString();
            }
        }
    }
    // The buddy is what lets a label's Alt key move the focus to its box.
    EXPECT_EQ(Child<QLabel>(*connectForm, "addressLabel").buddy(), &Child<QLineEdit>(*connectForm, "addressEdit"));
    EXPECT_EQ(Child<QLabel>(*connectForm, "portLabel").buddy(), &Child<QLineEdit>(*connectForm, "portEdit"));
    EXPECT_EQ(Child<QLabel>(*mainForm, "sortLabel").buddy(), &Child<QComboBox>(*mainForm, "sortBox"));
}
} // namespace
