// The connect window's first show: the about box as a splash with its OK
// button hidden, the update check during it, at least three seconds in all
// (none added when the check took longer), then the box closed and its OK
// button back for the Help menu.

#include <QElapsedTimer>
#include <QPoint>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/UpdateCheck.h"
#include "app/ConnectWindow.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/TimingClient.h"
#include "support/FakeUpdateServer.h"
#include "support/TestSettings.h"

namespace {

class SplashTest : public ::testing::Test {
protected:
    SplashTest()
    {
        ClearTestSettings();
        QSettings(QStringLiteral("Skarvin"), QStringLiteral("Glidepane"))
            .setValue(QStringLiteral("UpdateServerAddress"), server.Address());
        check.setLocalNames({[] { return QStringLiteral("venue-pc"); }, [] { return QStringLiteral("timer"); }});
        check.setOfferShower([](UpdateOfferDialog&) { return int(QDialog::Accepted); });
        form.setStartupPartners(&about, &check);
        form.setTerminate([this] {
            ++terminations;
            splashShownAtTermination = about.isVisible();
        });
    }
    ~SplashTest() override { ClearTestSettings(); }

    // Shows the connect window and returns how long its first show took, in ms.
    qint64 ShowConnectWindow()
    {
        QElapsedTimer clock;
        clock.start();
        form.show();
        return clock.elapsed();
    }

    FakeUpdateServer server;
    RecordingMessageBoxes boxes;
    Settings settings;
    RecordingBrowser browser;
    TimingClient client;
    AboutDialog about{browser, settings};
    UpdateOfferDialog offer{about};
    UpdateCheck check{offer, boxes, browser, settings};
    ConnectWindow form{boxes, client, settings};
    int terminations = 0;
    bool splashShownAtTermination = false;
};

TEST_F(SplashTest, LastsThreeSecondsThenClosesWithOkVisibleAgain)
{
    server.Answer(200, "<MessageText>Hello</MessageText><br></Message><br>");
    const qint64 took = ShowConnectWindow();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Hello"));
    EXPECT_GE(took, 3000);
    EXPECT_FALSE(about.isVisible());
    QPushButton* ok = about.findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isHidden());
    EXPECT_EQ(terminations, 0);
}

TEST_F(SplashTest, NoExtraWaitWhenTheCheckTookLonger)
{
    server.NeverAnswer();
    check.setTimeout(std::chrono::milliseconds(3300));
    const qint64 took = ShowConnectWindow();
    // The check's own timer may end it a little early (coarse timers), so
    // only the splash's floor is certain; a further three seconds after the
    // check would end past 6 s.
    EXPECT_GE(took, 3000);
    EXPECT_LT(took, 5500);
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SplashTest, ChoosingTheDownloadEndsTheProgramWithoutConnecting)
{
    server.Answer(200, "<Changes><br><Change>Faster board</Change><br></Changes><br>");
    ShowConnectWindow();
    EXPECT_EQ(terminations, 1);
    // Told to exit only after the splash wait, which would otherwise spin.
    EXPECT_FALSE(splashShownAtTermination);
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_TRUE(browser.opened[0].toString().endsWith(QStringLiteral("/software.php")));
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(client.isIdle());
}

TEST_F(SplashTest, AStoredValueOfTheWrongTypeIsReportedAndTheStartGoesOn)
{
    QSettings(QStringLiteral("Skarvin"), QStringLiteral("Glidepane")).setValue(QStringLiteral("Port"), QPoint(7, 5));
    server.Answer(200, "<MessageText>Hello</MessageText><br></Message><br>");
    ShowConnectWindow();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Invalid data type for 'Port'."));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Hello"));
    EXPECT_FALSE(about.isVisible());
}

} // namespace
