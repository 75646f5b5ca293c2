#pragma once
// Puts the program together: the TCP client, then the windows in their fixed
// order (connect window, main window, about box, update offer, raw data log,
// competitor dialog), each wired to the others it works with.

#include <memory>

#include "session/TimingClient.h"

class Browser;
class MessageBoxes;
class TAboutBox;
class TConnectForm;
class TEditQBCompForm;
class TMainForm;
class TSoftwareUpdateForm;
class TViewDataForm;
class UpdateCheck;

class GlidepaneApplication {
public:
    GlidepaneApplication(MessageBoxes& boxes, Browser& browser);
    ~GlidepaneApplication();

    // Shows the connect window once the event loop runs, so the splash and
    // the update check work inside it and can end it.
    void Start();

    TConnectForm& ConnectForm() { return *connectForm_; }
    TMainForm& MainForm() { return *mainForm_; }

private:
    TimingClient client_;
    std::unique_ptr<TConnectForm> connectForm_;
    std::unique_ptr<TMainForm> mainForm_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<TSoftwareUpdateForm> updateForm_;
    std::unique_ptr<TViewDataForm> viewDataForm_;
    std::unique_ptr<TEditQBCompForm> competitorForm_;
    std::unique_ptr<UpdateCheck> updateCheck_;
};
