#pragma once
// Puts the program together: the TCP client, then the windows in their fixed
// order (connect window, main window, about box, update offer, raw data log,
// competitor dialog), each wired to the others it works with.

#include <memory>

#include "platform/Settings.h"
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

class GlidepaneApplication {
public:
    GlidepaneApplication(MessageBoxes& boxes, Browser& browser);
    ~GlidepaneApplication();

    // Shows the connect window once the event loop runs, so the splash and
    // the update check work inside it and can end it.
    void Start();

    ConnectWindow& ConnectForm() { return *connectForm_; }
    MainWindow& MainForm() { return *mainForm_; }

private:
    Settings settings_;
    TimingClient client_;
    std::unique_ptr<ConnectWindow> connectForm_;
    std::unique_ptr<MainWindow> mainForm_;
    std::unique_ptr<AboutDialog> aboutBox_;
    std::unique_ptr<UpdateOfferDialog> updateForm_;
    std::unique_ptr<RawDataWindow> viewDataForm_;
    std::unique_ptr<CompetitorDialog> competitorForm_;
    std::unique_ptr<UpdateCheck> updateCheck_;
};
