// The connect window with the main window behind it: the hand-over once the
// first poll is done, a failed first poll, a failed Reconnect, and what both
// windows offer a screen reader.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/ConnectWindow.h"
#include "app/MainWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/TimingClient.h"
#include "support/FakeTimingProgram.h"
#include "support/TestSettings.h"
#include "ui/ConnectionBanner.h"
#include "ui/RawDataWindow.h"

namespace {
template <typename T>
T& Part(const QObject& window, const char* name)
{
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    if (!part)
        throw std::runtime_error(std::string("no part named ") + name);
    return *part;
}

// The connect window with the main window behind it, as the program runs them.
class ConnectAndSession : public ::testing::Test {
protected:
    ConnectAndSession()
    {
        ClearTestSettings();
        connectForm = std::make_unique<ConnectWindow>(boxes, client, settings);
        connectForm->setTerminate([this] { ++terminations; });
        mainForm = std::make_unique<MainWindow>(boxes, client, settings);
        mainForm->SetTerminate([this] { ++terminations; });
        MainWindow::Partners partners;
        partners.viewData = &viewData;
        partners.connectWindow = connectForm.get();
        mainForm->SetPartners(partners);
        connectForm->show();
        Part<QLineEdit>(*connectForm, "addressEdit").setText(QStringLiteral("127.0.0.1"));
        Part<QLineEdit>(*connectForm, "portEdit").setText(QString::number(fake.Port()));
    }

    ~ConnectAndSession() override { ClearTestSettings(); }

    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    int terminations = 0;
    FakeTimingProgram fake;
    RawDataWindow viewData;
    std::unique_ptr<ConnectWindow> connectForm;
    std::unique_ptr<MainWindow> mainForm;
};

TEST_F(ConnectAndSession, ConnectWindowGivesWayToTheMainWindow)
{
    fake.Script({FakeTimingProgram::Reply("3|a"), FakeTimingProgram::Reply("3")});
    Part<QPushButton>(*connectForm, "connectButton").click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->isVisible(); }, 5000));
    EXPECT_FALSE(connectForm->isVisible());
    EXPECT_EQ(mainForm->LastSequence, 3);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ConnectAndSession, FailedReconnectIsReportedOverTheMainWindowOnly)
{
    fake.Script({FakeTimingProgram::Reply("3|a"), FakeTimingProgram::Reply("3"), FakeTimingProgram::Close()});
    Part<QPushButton>(*connectForm, "connectButton").click();
    const auto* banner = mainForm->findChild<ConnectionBanner*>(QStringLiteral("connectionBanner"));
    ASSERT_TRUE(banner);
    auto* reconnect = banner->findChild<QPushButton*>(QStringLiteral("reconnectButton"));
    ASSERT_TRUE(reconnect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
    ASSERT_EQ(boxes.shown.size(), 1u);

    // Nothing listens where the Reconnect goes.
    quint16 unused = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        unused = probe.serverPort();
    }
    client.SetPort(unused);
    reconnect->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Socket Error # 10061")));
    // Over the window the user sees: a box over the hidden connect window never shows.
    EXPECT_EQ(boxes.shown[1].parent, mainForm.get());
}

TEST_F(ConnectAndSession, FailedFirstPollLeavesTheConnectWindowReadyForAnotherTry)
{
    fake.Script({FakeTimingProgram::Close(), FakeTimingProgram::Reply("0")});
    Part<QPushButton>(*connectForm, "connectButton").click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Connection Closed Gracefully."));
    EXPECT_TRUE(connectForm->isVisible());
    EXPECT_FALSE(mainForm->isVisible());
    EXPECT_EQ(Part<QLabel>(*connectForm, "statusPanel").text(), QStringLiteral("Connected, requesting data..."));

    Part<QPushButton>(*connectForm, "connectButton").click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->isVisible(); }, 5000));
    EXPECT_EQ(fake.connections, 2);
    EXPECT_EQ(fake.requests, QList<QByteArray>({"0\r\n", "0\r\n"}));
    EXPECT_FALSE(connectForm->isVisible());
}

TEST_F(ConnectAndSession, EveryControlAndWindowHasAnAccessibleName)
{
    const QList<QWidget*> windows = {connectForm.get(), mainForm.get(), &viewData};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_FALSE(window->accessibleName().isEmpty());
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child)
                                 || qobject_cast<QComboBox*>(child) || qobject_cast<QTabWidget*>(child)
                                 || qobject_cast<QPlainTextEdit*>(child) || qobject_cast<QAbstractItemView*>(child);
            // Our components are all named; Qt's own parts of them are not, or "qt_...".
            const QString name = child->objectName();
            if (control && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
                EXPECT_FALSE(child->accessibleName().isEmpty()) << child->objectName().toStdString();
        }
    }
    EXPECT_EQ(Part<QLabel>(*connectForm, "addressLabel").buddy(), &Part<QLineEdit>(*connectForm, "addressEdit"));
    EXPECT_EQ(Part<QLabel>(*connectForm, "portLabel").buddy(), &Part<QLineEdit>(*connectForm, "portEdit"));
    EXPECT_EQ(mainForm->Label1->buddy(), mainForm->SortComboBox);
}
} // namespace
