#pragma once
// What the polling session needs from the window whose connect button
// opened the connection: its address text, its status panel, hiding it once
// the first poll is done, its error box when the first poll fails, and
// whether a silent first poll may be given up.

#include <QString>
#include <exception>

class ConnectWindowLink {
public:
    virtual ~ConnectWindowLink() = default;
    virtual QString addressText() const = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual void hideConnectWindow() = 0;
    // The default error box, over the connect window.
    virtual void showConnectError(std::exception_ptr error) = 0;
    // The first poll has waited past the no-answer threshold: connecting
    // again may close the silent connection. False again once it is over.
    virtual void setConnectionSilent(bool silent) { (void)silent; }
};
