#pragma once
// The strip above the tabs that says when no answer has come for a while
// (amber) or when the connection was lost, why, and what happens next
// (red), and offers to connect again.

#include <QFrame>
#include <QTime>

#include "display/LinkStatus.h"

class QLabel;
class QPushButton;

class ConnectionBanner : public QFrame {
    Q_OBJECT
public:
    explicit ConnectionBanner(QWidget* parent = nullptr);

    // "Connection lost at hh:mm:ss: <error>. Showing the last data received.",
    // the error as the default error box words it, on one line.
    static QString lostText(const QTime& at, const QString& error);

    // Shows the banner, or rewrites it when it is up.
    void showLost(const QTime& at, const QString& error);
    void setReconnecting(bool reconnecting);
    // Hidden while live; Reconnect waits while an attempt runs.
    void showStatus(const LinkStatus& status);

signals:
    void reconnectClicked();

private:
    QLabel* message_ = nullptr;
    QPushButton* reconnectButton_ = nullptr;
};
