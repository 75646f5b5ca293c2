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
    static QString LostText(const QTime& at, const QString& errorMessage);
    // The message of a caught error, as the guard would show it.
    static QString ErrorMessage(std::exception_ptr error);

    // Shows the banner, or rewrites it when it is up.
    void ShowLost(const QTime& at, const QString& errorMessage);
    void SetReconnecting(bool reconnecting);

    QLabel* Message = nullptr;
    QPushButton* ReconnectButton = nullptr;

signals:
    void reconnectClicked();
};
