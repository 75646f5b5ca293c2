#pragma once
// The update check made once at start-up, during the splash.

#include <QObject>

class Browser;
class MessageBoxes;
class TSoftwareUpdateForm;

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    UpdateCheck(TSoftwareUpdateForm& offer, MessageBoxes& boxes, Browser& browser, QObject* parent = nullptr);

    // Runs the whole check; swallows every error. Returns true when the user
    // chose to download, so the program must end without connecting.
    bool CheckForUpdates();

private:
    TSoftwareUpdateForm& offer_;
    MessageBoxes& boxes_;
    Browser& browser_;
};
