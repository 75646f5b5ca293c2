/*
 * Owns the long-lived objects of the program and wires them by signals and borrowed pointers.
 * Lines received by the session go to the recorder and the raw data window, and both kinds of
 * publishing share one throttle. Members are destroyed in the reverse of their declaration order,
 * so the windows go before the session, client and settings they refer to. start queues the
 * connect window's first show and resumes remembered publishing.
 */
#include "app/GlidepaneApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressDialog>
#include <QTimer>

#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/UpdateCheck.h"
#include "app/BrokerBanner.h"
#include "app/BrokerDialog.h"
#include "publishing/BrokerPublishing.h"
#include "publishing/BrowserPublishing.h"
#include "app/ConnectWindow.h"
#include "app/MainWindow.h"
#include "app/PublishDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/SecretStore.h"
#include "ui/dialogs/CompetitorDialog.h"
#include "ui/log/RawDataWindow.h"

GlidepaneApplication::GlidepaneApplication(MessageBoxes& boxes, Browser& browser)
    : session_(client_, settings_.auditKey()), views_(session_, settings_), publishThrottle_(views_),
      recorder_(Settings::recordingsFolder())
{
    recorder_.setEnabled(settings_.recordEveryRaceDay());
    // Connected before the raw data window, and direct connections run in that order, so a line
    // reaches the recorder before the log.
    QObject::connect(&session_, &RaceSession::lineReceived, &recorder_, &RaceDayRecorder::appendLine);
    connectWindow_ = std::make_unique<ConnectWindow>(boxes, client_, settings_);
    mainWindow_ = std::make_unique<MainWindow>(boxes, views_);
    // The update offer needs the about box and the update check needs the offer, so these are made
    // in that order.
    aboutBox_ = std::make_unique<AboutDialog>(browser, settings_);
    updateOffer_ = std::make_unique<UpdateOfferDialog>(*aboutBox_);
    rawDataWindow_ = std::make_unique<RawDataWindow>();
    competitorDialog_ = std::make_unique<CompetitorDialog>(boxes);
    updateCheck_ = std::make_unique<UpdateCheck>(*updateOffer_, boxes, browser, settings_);

    connectWindow_->setStartupPartners(aboutBox_.get(), updateCheck_.get());
    session_.setConnectWindow(connectWindow_.get());
    QObject::connect(&session_, &RaceSession::lineReceived, rawDataWindow_.get(), &RawDataWindow::appendLine);
    MainWindow::Partners partners;
    partners.rawDataWindow = rawDataWindow_.get();
    partners.aboutDialog = aboutBox_.get();
    partners.competitorDialog = competitorDialog_.get();
    partners.recorder = &recorder_;
    mainWindow_->setPartners(partners);
    // A recorded day needs no connection: the main window takes over with it.
    QObject::connect(connectWindow_.get(), &ConnectWindow::openRecordingRequested, mainWindow_.get(), [this] {
        // An opening that fails returns false and leaves the connect window up.
        if (mainWindow_->openRecording())
            connectWindow_->hideConnectWindow();
    });

    publishing_ = std::make_unique<BrowserPublishing>(publishThrottle_);
    publishDialog_ = std::make_unique<PublishDialog>(*publishing_, settings_);
    QObject::connect(mainWindow_.get(), &MainWindow::publishToBrowsersRequested, publishDialog_.get(), [this] {
        publishDialog_->show();
        publishDialog_->raise();
        publishDialog_->activateWindow();
    });

    secrets_ = std::make_unique<KeyringSecretStore>();
    brokerPublishing_ = std::make_unique<BrokerPublishing>(publishThrottle_);
    brokerDialog_ = std::make_unique<BrokerDialog>(*brokerPublishing_, settings_, *secrets_);
    // addBanner gives the banner a parent in the main window, which then owns it.
    mainWindow_->addBanner(new BrokerBanner(*brokerPublishing_));
    QObject::connect(mainWindow_.get(), &MainWindow::publishToBrokerRequested, brokerDialog_.get(), [this] {
        brokerDialog_->show();
        brokerDialog_->raise();
        brokerDialog_->activateWindow();
    });
}

namespace {
// Exit waits this long for the day file's writer, saying so after a moment.
constexpr int ExitWriteMomentMs = 500;
// Counted after the first moment, so exit waits about 30.5 seconds at the longest.
constexpr int ExitWriteBoundMs = 30000;

// Every line taken is written before the program ends; a writer that takes
// longer than a moment gets a word on screen while it finishes.
void FinishRaceDay(RaceDayRecorder& recorder)
{
    if (recorder.close(QDeadlineTimer(ExitWriteMomentMs)))
        return;
    // A range of 0 to 0 makes the bar show activity instead of a share done.
    QProgressDialog word(QCoreApplication::translate("GlidepaneApplication", "Writing the race day to disk..."),
                         QString(), 0, 0);
    word.setObjectName(QStringLiteral("writingRaceDay"));
    word.setWindowTitle(ApplicationTitle);
    word.setMinimumDuration(0);
    word.show();
    const QDeadlineTimer bound(ExitWriteBoundMs);
    // Waits in slices of 50 ms so that the dialog can repaint in between; once the bound has
    // passed, the program ends even if the writer has not finished.
    while (!recorder.close(QDeadlineTimer(50)) && !bound.hasExpired())
        QCoreApplication::processEvents();
}
} // namespace

// Runs while every member still exists. The connect window is declared after the session and so
// destroyed before it, which is why the session must let go of its pointer here.
GlidepaneApplication::~GlidepaneApplication()
{
    FinishRaceDay(recorder_);
    // The connect window goes before the session.
    session_.setConnectWindow(nullptr);
}

void GlidepaneApplication::start()
{
    QTimer::singleShot(0, connectWindow_.get(), [this] { connectWindow_->show(); });
    publishDialog_->startAsRemembered();
    brokerDialog_->startAsRemembered();
}
