// File > Publish to a Broker...: the defaults, a prefix refused, the
// password kept in the keyring (or for this run only) and never in the
// settings file, and the banner line while the broker cannot be reached.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include "session/RaceViews.h"
#include "app/BrokerBanner.h"
#include "app/BrokerDialog.h"
#include "publishing/BrokerPublishing.h"
#include "broker/BrokerSupport.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/TimingClient.h"
#include "support/Child.h"
#include "support/MemorySecretStore.h"
#include "support/TestSettings.h"

namespace {

// Drives the broker dialog and the banner against a loopback port where nobody listens, so
// publishing can be started, watched and stopped without a real broker. The fixture builds the
// whole chain the dialog works on: client and session feed the views, the throttle takes the
// views, and publishing takes the throttle. Tests act through the dialog's widgets or call
// publishing directly, then compare publishing's state, the stored settings and the texts shown.
// State changes that come later are polled with qWaitFor, which keeps the event loop running.
class BrokerDialogTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the store is emptied beneath a Settings
    // object that already exists.
    BrokerDialogTest() { ClearTestSettings(); }
    ~BrokerDialogTest() override { ClearTestSettings(); }

    // A broker nobody listens on: publishing starts and keeps trying.
    void fillDeadBroker(BrokerDialog& dialog, const QString& password)
    {
        Child<QLineEdit>(dialog, "brokerHostBox").setText(QStringLiteral("127.0.0.1"));
        // Unticked before the port is set: unticking can move the port itself, from 8883 to 1883,
        // and the free port must be the last value written.
        Child<QCheckBox>(dialog, "brokerTlsBox").setChecked(false);
        Child<QSpinBox>(dialog, "brokerPortBox").setValue(broker_test::FreePort());
        Child<QLineEdit>(dialog, "brokerUserBox").setText(QStringLiteral("timer"));
        Child<QLineEdit>(dialog, "brokerPasswordBox").setText(password);
        Child<QLineEdit>(dialog, "brokerPrefixBox").setText(QStringLiteral("glidepane/dialog-test"));
    }

    // Declaration order matters: each object is handed the ones above it, and destruction in
    // reverse takes publishing down before the throttle, views and session it depends on.
    Settings settings;
    TimingClient client;
    RaceSession session{client, u"abcdefghijklmnopqrst"};
    RaceViews views{session, settings};
    PublishThrottle throttle{views};
    BrokerPublishing publishing{throttle};
    MemorySecretStore secrets;
};

TEST_F(BrokerDialogTest, TlsOnByDefaultAndThePortFollowsIt)
{
    BrokerDialog dialog(publishing, settings, secrets);
    dialog.show();
    auto& tls = Child<QCheckBox>(dialog, "brokerTlsBox");
    auto& port = Child<QSpinBox>(dialog, "brokerPortBox");
    EXPECT_TRUE(tls.isChecked());
    // 8883 is the usual MQTT port over TLS, 1883 the one without.
    EXPECT_EQ(port.value(), 8883);
    EXPECT_EQ(Child<QLineEdit>(dialog, "brokerPrefixBox").placeholderText(), QStringLiteral("glidepane/race"));
    tls.setChecked(false);
    EXPECT_EQ(port.value(), 1883);
    tls.setChecked(true);
    EXPECT_EQ(port.value(), 8883);
    // A port chosen by hand stays.
    port.setValue(9443);
    tls.setChecked(false);
    EXPECT_EQ(port.value(), 9443);
    // Ticking boxes and changing the port stores nothing as enabled; the start button was not
    // clicked.
    EXPECT_FALSE(settings.broker().enabled);
}

TEST_F(BrokerDialogTest, APrefixWithAWildcardIsRefused)
{
    BrokerDialog dialog(publishing, settings, secrets);
    // In MQTT "+" stands for one topic level and "#" for all that remain; both belong to
    // subscriptions and may not appear in a topic published to.
    for (const char* prefix : {"clubs/+/race", "clubs/#"}) {
        // Fills in valid values again on each pass, so the prefix set next is the one reason for a
        // refusal.
        fillDeadBroker(dialog, QString());
        Child<QLineEdit>(dialog, "brokerPrefixBox").setText(QString::fromLatin1(prefix));
        Child<QPushButton>(dialog, "brokerStartStopButton").click();
        EXPECT_FALSE(publishing.isRunning()) << prefix;
        EXPECT_TRUE(Child<QLabel>(dialog, "brokerStateLabel").text().contains(QLatin1String("+, #"))) << prefix;
        EXPECT_FALSE(settings.broker().enabled);
    }
}

// The settings file of the test's own store, as bytes.
QByteArray SettingsFile()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Skarvin"), QStringLiteral("Glidepane"));
    // Writes pending changes out first; otherwise the bytes read could lag behind what was set.
    store.sync();
    QFile file(store.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(BrokerDialogTest, ThePasswordGoesToTheKeyringOrStaysForThisRunNeverToTheSettings)
{
    const QString password = QStringLiteral("chairlift-77-secret");
    for (const bool keyring : {true, false}) {
        ClearTestSettings();
        // Without this the second pass would still find the password kept by the first.
        secrets.kept.clear();
        secrets.keyringAnswers = keyring;
        {
            BrokerDialog dialog(publishing, settings, secrets);
            // The note's isVisible() stays false while its window is hidden, so the dialog has to
            // be shown.
            dialog.show();
            fillDeadBroker(dialog, password);
            Child<QPushButton>(dialog, "brokerStartStopButton").click();
            ASSERT_TRUE(publishing.isRunning());
            auto& note = Child<QLabel>(dialog, "brokerKeyringNote");
            ASSERT_TRUE(QTest::qWaitFor([&] { return note.isVisible() == !keyring; }, 2000)) << keyring;
            EXPECT_EQ(secrets.kept.value(BrokerDialog::PasswordName), keyring ? password : QString());
            EXPECT_TRUE(settings.broker().enabled);
            EXPECT_EQ(settings.broker().user, QStringLiteral("timer"));
            // SettingsFile() gives empty bytes when the file can't be opened, and the password
            // check below would then pass without having read anything.
            EXPECT_FALSE(SettingsFile().isEmpty());
            EXPECT_FALSE(SettingsFile().contains(password.toUtf8()));
            // Waits for the failure so that the status text checked next is the one with a reason
            // in it.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return publishing.status().State == BrokerState::Unreachable; }, broker_test::WaitMs));
            EXPECT_FALSE(publishing.statusText().contains(password));
            publishing.stop();
        }
        // The next start takes it from the keyring and publishes as remembered.
        settings.setBroker([&] {
            Settings::Broker remembered = settings.broker();
            remembered.enabled = true;
            return remembered;
        }());
        // The first dialog is gone by now, so a password in this one's box can't come from the old
        // widget.
        BrokerDialog next(publishing, settings, secrets);
        next.startAsRemembered();
        ASSERT_TRUE(QTest::qWaitFor([&] { return publishing.isRunning(); }, 2000));
        // Without a keyring the box is empty, yet publishing still starts.
        EXPECT_EQ(Child<QLineEdit>(next, "brokerPasswordBox").text(), keyring ? password : QString());
        publishing.stop();
    }
}

TEST_F(BrokerDialogTest, TheBannerSaysWhenTheBrokerCannotBeReached)
{
    BrokerBanner banner(publishing);
    // With no ancestor given, isVisibleTo() equals isVisible(); the banner has no parent here and
    // must show and hide itself.
    EXPECT_FALSE(banner.isVisibleTo(nullptr));
    BrokerAddress address;
    address.Host = "127.0.0.1";
    address.Port = broker_test::FreePort();
    address.Tls = false;
    address.Prefix = "glidepane/banner-test";
    publishing.start(address);
    EXPECT_TRUE(banner.isVisibleTo(nullptr));
    ASSERT_TRUE(QTest::qWaitFor([&] { return publishing.status().State == BrokerState::Unreachable; },
                                broker_test::WaitMs));
    // The seconds are matched as any number because the wait varies, as in "trying again in 2 s".
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "^Broker: not reachable \\(Connection refused\\); trying again in \\d+ s$"))
                    .match(banner.text())
                    .hasMatch())
        << banner.text().toStdString();
    publishing.stop();
    EXPECT_FALSE(banner.isVisibleTo(nullptr));
}

// Started as remembered at program start, with the default prefix: the
// race's name is not known yet, so publishing waits for the first race.
TEST_F(BrokerDialogTest, TheDefaultPrefixWaitsForTheRacesName)
{
    BrokerAddress address;
    address.Host = "127.0.0.1";
    address.Port = broker_test::FreePort();
    address.Tls = false;
    publishing.start(address);
    EXPECT_TRUE(publishing.isRunning());
    EXPECT_EQ(publishing.status().State, BrokerState::Connecting);
    // Running, but with no prefix settled yet, as none was set in the address.
    EXPECT_EQ(publishing.prefix(), QString());
    session.state().ConnectedSoftware = u"QB";
    session.state().RaceData().CurrentSex = 1;
    session.state().CurrentSexData()->NonComp.Header.RaceName = u"Valley Cup: Giant Slalom";
    emit session.caughtUp();
    // Read straight after the signal, without waiting. "Valley Cup: Giant Slalom" is put in lower
    // case, and the colon with its space becomes a single hyphen.
    EXPECT_EQ(publishing.prefix(), QStringLiteral("glidepane/valley-cup-giant-slalom"));
    // Unreachable shows that a connection is now really tried; before the name was known the state
    // was Connecting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return publishing.status().State == BrokerState::Unreachable; },
                                broker_test::WaitMs));
    publishing.stop();
    EXPECT_FALSE(publishing.isRunning());
}

} // namespace
