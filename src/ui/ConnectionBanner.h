#pragma once
// The strip above the tabs that says, once polling has stopped for good,
// when the connection was lost and why, and offers to connect again.

#include <QFrame>
#include <QTime>
#include <exception>

class QLabel;
class QPushButton;

class ConnectionBanner : public QFrame {
    Q_OBJECT
public:
    explicit ConnectionBanner(QWidget* parent = nullptr);

    // "Connection lost at hh:mm:ss: <error>. Showing the last data received.",
    // the error as the default error box words it, on one line.
    static QString lostText(const QTime& at, const QString& error);
    // The message of a caught error, as the guard would show it.
    static QString errorMessage(std::exception_ptr error);

    // Shows the banner, or rewrites it when it is up.
    void showLost(const QTime& at, const QString& error);
    void setReconnecting(bool reconnecting);

signals:
    void reconnectClicked();

private:
    QLabel* message_ = nullptr;
    QPushButton* reconnectButton_ = nullptr;
};
