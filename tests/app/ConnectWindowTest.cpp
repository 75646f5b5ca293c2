// The connect window: the boxes' defaults and stored values, the connect
// button's failures and what it stores.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/Child.h"
#include "app/ConnectWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "ui/common/ConnectionBanner.h"
#include "app/MainWindow.h"
#include "ui/log/RawDataWindow.h"
#include "session/TimingClient.h"
#include "support/FakeTimingProgram.h"
#include "support/TestSettings.h"

namespace {
// These three find a control by its object name, so renaming one in the window breaks the lookup
// here. They take a const form but return the control itself, open to change.
QLineEdit& AddressEdit(const ConnectWindow& form) { return Child<QLineEdit>(form, "addressEdit"); }
QLineEdit& PortEdit(const ConnectWindow& form) { return Child<QLineEdit>(form, "portEdit"); }
QPushButton& ConnectButton(const ConnectWindow& form) { return Child<QPushButton>(form, "connectButton"); }

// A direct way to the stored values, past the Settings class, so a test can plant values and read
// back what was really written. QSettings can't be copied; returning it like this works because
// C++17 builds the object in the caller's place.
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Skarvin"),
                     QStringLiteral("Glidepane"));
}

// The connect window on its own with a client and settings, without a session or a main window.
// The stored values are cleared before and after each test, since they live outside the process
// and would otherwise reach the next one.
class ConnectWindowTest : public ::testing::Test {
protected:
    ConnectWindowTest() { ClearTestSettings(); }
    ~ConnectWindowTest() override { ClearTestSettings(); }

    // Each call makes a new window on the same settings and client, which is how a restart of the
    // program is played through. The window holds a pointer to this fixture in its handler, so it
    // must not outlive the test.
    std::unique_ptr<ConnectWindow> NewConnectWindow()
    {
        auto form = std::make_unique<ConnectWindow>(boxes, client, settings);
        form->setTerminate([this] { ++terminations; });
        return form;
    }

    // Shared by the windows made in one test. The recorded boxes therefore add up until a test
    // clears them.
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    int terminations = 0;
};

TEST_F(ConnectWindowTest, BoxesShowTheStoredTextsOrTheClientDefaults)
{
    // A null pointer leaves the key out of the store, while "" stores an empty text. The two are
    // separate cases that both have to end in the default.
    struct Case {
        const char* name;
        const char* storedIP;   // nullptr: not stored
        const char* storedPort; // nullptr: not stored
        const char* shownIP;
        const char* shownPort;
    };
    // " 7600 " keeps its spaces on the way through: the box shows the stored text as it is, not a
    // number made from it.
    const Case cases[] = {
        {"FirstStart", nullptr, nullptr, "0.0.0.0", "7511"},
        {"BothStored", "10.0.0.5", " 7600 ", "10.0.0.5", " 7600 "},
        {"EmptyValuesKeepDefaults", "", "", "0.0.0.0", "7511"},
        {"OnlyTheAddress", "timing-pc", nullptr, "timing-pc", "7511"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so what the last one planted has to go first.
        ClearTestSettings();
        {
            // The block ends the QSettings object, which writes out its pending changes before the
            // window reads them.
            QSettings store = Store();
            if (c.storedIP)
                store.setValue(QStringLiteral("IP"), QString::fromLatin1(c.storedIP));
            if (c.storedPort)
                store.setValue(QStringLiteral("Port"), QString::fromLatin1(c.storedPort));
        }
        auto form = NewConnectWindow();
        form->show();
        EXPECT_EQ(AddressEdit(*form).text(), QString::fromLatin1(c.shownIP));
        EXPECT_EQ(PortEdit(*form).text(), QString::fromLatin1(c.shownPort));
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(ConnectWindowTest, StoredValueThatIsNotTextIsReportedAfterTheValuesBeforeIt)
{
    {
        QSettings store = Store();
        store.setValue(QStringLiteral("IP"), QStringLiteral("10.1.2.3"));
        // A point is kept by QSettings as a value of its own kind, not as text, and so can't be
        // shown in the box.
        store.setValue(QStringLiteral("Port"), QPoint(7, 5));
    }
    auto form = NewConnectWindow();
    form->show();
    // The address comes before the bad port and is still taken over. The port box stays at its
    // default, and there is one box for the one bad value.
    EXPECT_EQ(AddressEdit(*form).text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(PortEdit(*form).text(), QStringLiteral("7511"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Invalid data type for 'Port'."));
}

TEST_F(ConnectWindowTest, TypedTextsSurviveARestart)
{
    {
        auto first = NewConnectWindow();
        first->show();
        AddressEdit(*first).setText(QStringLiteral("192.168.1.20"));
        // Not a usable port, so the attempt fails. The text is stored all the same, because
        // storing comes before the port is checked.
        PortEdit(*first).setText(QStringLiteral("abc"));
        ConnectButton(*first).click();
    }
    // The first window is already destroyed, so these texts can only come from the store.
    auto second = NewConnectWindow();
    second->show();
    EXPECT_EQ(AddressEdit(*second).text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(PortEdit(*second).text(), QStringLiteral("abc"));
}

TEST_F(ConnectWindowTest, ConnectButtonStoresWhatWasTypedThenConnectsOrFails)
{
    FakeTimingProgram fake;
    quint16 refusingPort = 0;
    {
        // Takes a free port and gives it up at the end of the block, leaving a number where a
        // connection is refused.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        refusingPort = closed.serverPort();
    }
    struct Case {
        const char* name;
        QString ip;
        QString port;
        bool reachesTheFake;
        const char* boxText; // nullptr: no box
    };
    const QString fakePort = QString::number(fake.Port());
    const QString localhost = QStringLiteral("127.0.0.1");
    // 70000 and -1 are numbers outside the range of ports and give the range error. 99999999999
    // doesn't even fit 32 bits and is reported as no number, like letters. 0x1d57 would be 7511,
    // but only decimal digits count. The message quotes the text as typed, spaces included, as in
    // ' 0 '.
    const Case cases[] = {
        {"PortAboveRange", localhost, QStringLiteral("70000"), false, "Range check error."},
        {"NegativePort", localhost, QStringLiteral("-1"), false, "Range check error."},
        {"PortOfLetters", localhost, QStringLiteral("abc"), false, "'abc' is not a valid port number."},
        {"PortOfTooManyDigits", localhost, QStringLiteral("99999999999"), false,
         "'99999999999' is not a valid port number."},
        {"HexadecimalPort", localhost, QStringLiteral("0x1d57"), false, "'0x1d57' is not a valid port number."},
        {"EmptyPort", localhost, QString(), false, "'' is not a valid port number."},
        {"PortZero", localhost, QStringLiteral(" 0 "), false, "' 0 ' is not a valid port number."},
        {"EmptyAddress", QString(), fakePort, false, "No address given."},
        {"Refused", localhost, QString::number(refusingPort), false, "Socket Error # 10061\r\nConnection refused."},
        {"PortWithSpacesConnects", localhost, QLatin1Char(' ') + fakePort + QLatin1Char(' '), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTestSettings();
        boxes.shown.clear();
        // The fake lives through all the cases, so a case is judged by the increase and not by the
        // total.
        const int connectionsBefore = fake.connections;
        auto form = NewConnectWindow();
        form->show();
        AddressEdit(*form).setText(c.ip);
        PortEdit(*form).setText(c.port);
        ConnectButton(*form).click();

        if (c.boxText) {
            // A bad port fails at once, but a refusal comes back through the event loop, so both
            // are waited for in the same way.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].kind, MessageBoxes::Kind::Error);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Glidepane"));
            EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(c.boxText));
            // A failed attempt has to leave the client free for the next click.
            EXPECT_TRUE(client.isIdle());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return client.isConnected(); }, 5000));
            EXPECT_TRUE(boxes.shown.empty());
        }
        EXPECT_EQ(fake.connections - connectionsBefore, c.reachesTheFake ? 1 : 0);
        EXPECT_TRUE(Child<QLabel>(*form, "statusPanel").isVisible());
        // The panel shows this text even where the port was refused before any connection was
        // tried.
        EXPECT_EQ(Child<QLabel>(*form, "statusPanel").text(), QStringLiteral("Attempting to connect... please wait"));
        EXPECT_FALSE(Child<QLabel>(*form, "infoLabel").isVisible());
        QSettings store = Store();
        // Compared with the typed text, not a trimmed or converted one, and for the failing cases
        // as well.
        EXPECT_EQ(store.value(QStringLiteral("IP")).toString(), c.ip);
        EXPECT_EQ(store.value(QStringLiteral("Port")).toString(), c.port);
        // Ends the connection of a successful case, so the next one starts with an idle client.
        client.disconnectFromHost();
    }
}

// Placed before its frame is known, as it always was: its own centre on the
// centre of the screen's free area, and there it still is once shown.
TEST_F(ConnectWindowTest, OpensCentredOnTheScreen)
{
    auto form = NewConnectWindow();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // For a free area of 800 by 600 at the origin, the centre is (399, 299). A form of 400 by 300
    // has its own centre at (199, 149), so its corner belongs at (200, 150).
    const QPoint centred = free.center() - form->rect().center();
    EXPECT_EQ(form->pos(), centred);
    form->show();
    // Showing the window must not move it, even though its frame is known from then on.
    EXPECT_EQ(form->pos(), centred);
}

} // namespace
