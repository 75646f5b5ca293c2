// The connect window: the boxes' defaults and stored values, the connect
// button's failures and what it stores.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <memory>

#include "app/ConnectWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "ui/ConnectionBanner.h"
#include "app/MainWindow.h"
#include "ui/RawDataWindow.h"
#include "session/TimingClient.h"
#include "support/FakeTimingProgram.h"
#include "support/TestSettings.h"

namespace {
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Skarvin"),
                     QStringLiteral("Glidepane"));
}

class ConnectFormTest : public ::testing::Test {
protected:
    ConnectFormTest() { ClearTestSettings(); }
    ~ConnectFormTest() override { ClearTestSettings(); }

    std::unique_ptr<ConnectWindow> NewConnectForm()
    {
        auto form = std::make_unique<ConnectWindow>(boxes, client, settings);
        form->SetTerminate([this] { ++terminations; });
        return form;
    }

    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    int terminations = 0;
};

TEST_F(ConnectFormTest, BoxesShowTheStoredTextsOrTheClientDefaults)
{
    struct Case {
        const char* name;
        const char* storedIP;   // nullptr: not stored
        const char* storedPort; // nullptr: not stored
        const char* shownIP;
        const char* shownPort;
    };
    const Case cases[] = {
        {"FirstStart", nullptr, nullptr, "0.0.0.0", "7511"},
        {"BothStored", "10.0.0.5", " 7600 ", "10.0.0.5", " 7600 "},
        {"EmptyValuesKeepDefaults", "", "", "0.0.0.0", "7511"},
        {"OnlyTheAddress", "timing-pc", nullptr, "timing-pc", "7511"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTestSettings();
        {
            QSettings store = Store();
            if (c.storedIP)
                store.setValue(QStringLiteral("IP"), QString::fromLatin1(c.storedIP));
            if (c.storedPort)
                store.setValue(QStringLiteral("Port"), QString::fromLatin1(c.storedPort));
        }
        auto form = NewConnectForm();
        form->show();
        EXPECT_EQ(form->IPEdit->text(), QString::fromLatin1(c.shownIP));
        EXPECT_EQ(form->PortEdit->text(), QString::fromLatin1(c.shownPort));
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(ConnectFormTest, StoredValueThatIsNotTextIsReportedAfterTheValuesBeforeIt)
{
    {
        QSettings store = Store();
        store.setValue(QStringLiteral("IP"), QStringLiteral("10.1.2.3"));
        store.setValue(QStringLiteral("Port"), QPoint(7, 5));
    }
    auto form = NewConnectForm();
    form->show();
    EXPECT_EQ(form->IPEdit->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(form->PortEdit->text(), QStringLiteral("7511"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Invalid data type for 'Port'."));
}

TEST_F(ConnectFormTest, TypedTextsSurviveARestart)
{
    {
        auto first = NewConnectForm();
        first->show();
        first->IPEdit->setText(QStringLiteral("192.168.1.20"));
        first->PortEdit->setText(QStringLiteral("abc"));
        first->SpeedButton1->click();
    }
    auto second = NewConnectForm();
    second->show();
    EXPECT_EQ(second->IPEdit->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(second->PortEdit->text(), QStringLiteral("abc"));
}

TEST_F(ConnectFormTest, ConnectButtonStoresWhatWasTypedThenConnectsOrFails)
{
    FakeTimingProgram fake;
    quint16 refusingPort = 0;
    {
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
    const Case cases[] = {
        {"PortAboveRange", localhost, QStringLiteral("70000"), false, "Range check error."},
        {"NegativePort", localhost, QStringLiteral("-1"), false, "Range check error."},
        {"PortOfLetters", localhost, QStringLiteral("abc"), false, ""},
        {"EmptyPort", localhost, QString(), false, ""},
        {"PortZero", localhost, QStringLiteral("0"), false, ""},
        {"EmptyAddress", QString(), fakePort, false, ""},
        {"Refused", localhost, QString::number(refusingPort), false, "Socket Error # 10061\r\nConnection refused."},
        {"PortWithSpacesConnects", localhost, QLatin1Char(' ') + fakePort + QLatin1Char(' '), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTestSettings();
        boxes.shown.clear();
        const int connectionsBefore = fake.connections;
        auto form = NewConnectForm();
        form->show();
        form->IPEdit->setText(c.ip);
        form->PortEdit->setText(c.port);
        form->SpeedButton1->click();

        if (c.boxText) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].kind, MessageBoxes::Kind::Error);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Glidepane"));
            EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(c.boxText));
            EXPECT_TRUE(client.IsIdle());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return client.IsConnected(); }, 5000));
            EXPECT_TRUE(boxes.shown.empty());
        }
        EXPECT_EQ(fake.connections - connectionsBefore, c.reachesTheFake ? 1 : 0);
        EXPECT_TRUE(form->StatusPanel->isVisible());
        EXPECT_EQ(form->StatusPanel->text(), QStringLiteral("Attempting to connect... please wait"));
        EXPECT_FALSE(form->InfoLabel->isVisible());
        QSettings store = Store();
        EXPECT_EQ(store.value(QStringLiteral("IP")).toString(), c.ip);
        EXPECT_EQ(store.value(QStringLiteral("Port")).toString(), c.port);
        client.Disconnect();
    }
}

} // namespace
