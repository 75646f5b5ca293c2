#pragma once
// Puts the program together: the settings, the TCP client, the race
// session, the views every window shows of it and the one publishing
// throttle first, so they outlive every window, then the windows in their
// fixed order (connect window, main window, about box, update offer, raw
// data log, competitor dialog), each wired to the others it works with.

#include <memory>

#include "platform/Settings.h"
#include "session/RaceDayRecorder.h"
#include "publishing/PublishThrottle.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"

class Browser;
class MessageBoxes;
class AboutDialog;
class ConnectWindow;
class CompetitorDialog;
class MainWindow;
class UpdateOfferDialog;
class RawDataWindow;
class UpdateCheck;
class BrowserPublishing;
class PublishDialog;
class BrokerPublishing;
class BrokerDialog;
class SecretStore;

class GlidepaneApplication {
public:
    GlidepaneApplication(MessageBoxes& boxes, Browser& browser);
    ~GlidepaneApplication();

    // Shows the connect window once the event loop runs, so the splash and
    // the update check work inside it and can end it.
    void start();

private:
    Settings settings_;
    TimingClient client_;
    RaceSession session_;
    RaceViews views_;
    PublishThrottle publishThrottle_;
    RaceDayRecorder recorder_;
    std::unique_ptr<ConnectWindow> connectWindow_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<AboutDialog> aboutBox_;
    std::unique_ptr<UpdateOfferDialog> updateOffer_;
    std::unique_ptr<RawDataWindow> rawDataWindow_;
    std::unique_ptr<CompetitorDialog> competitorDialog_;
    std::unique_ptr<UpdateCheck> updateCheck_;
    std::unique_ptr<BrowserPublishing> publishing_;
    std::unique_ptr<PublishDialog> publishDialog_;
    std::unique_ptr<SecretStore> secrets_;
    std::unique_ptr<BrokerPublishing> brokerPublishing_;
    std::unique_ptr<BrokerDialog> brokerDialog_;
};
