#pragma once
// The TCP client to the timing program: host and port, a connect over IPv4
// that gives up after 100 ms, one request line written per call, and whole
// reply lines handed out as they arrive. Nothing here blocks: the outcome of
// a connect and every arrival of bytes are signals.

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <optional>
#include <string>

#include "session/PeerReset.h"
#include "stream/LineReader.h"

class QTcpSocket;

class TimingClient : public QObject {
    Q_OBJECT
public:
    static inline const QString DefaultHost = QStringLiteral("0.0.0.0");
    static constexpr int DefaultPort = 7511;
    static constexpr int ConnectTimeoutMs = 100;

    explicit TimingClient(QObject* parent = nullptr);
    ~TimingClient() override;

    QString host() const { return host_; }
    void setHost(const QString& host) { host_ = host; }
    int port() const { return port_; }
    void setPort(int port) { port_ = port; }

    // Starts connecting to host():Port(). Throws EmptyError for an empty host
    // or port 0, before any network activity; otherwise ends in connected()
    // or, from the event loop, connectFailed().
    void connectToHost();
    // Closes the connection. disconnected() is raised first, while the
    // connection is still open, when there was one.
    void disconnectFromHost();

    // Neither connecting nor connected.
    bool isIdle() const { return state_ == State::Idle; }
    bool isConnected() const { return state_ == State::Open; }

    // Writes one request line in one go. Throws the connection's error when
    // it has broken or closed.
    void writeLine(const std::string& bytes);
    // The next whole reply line, when one has arrived. Once the lines that
    // arrived are used up, a closed or broken connection throws its error
    // (ConnectionClosedError, SocketError); a line over the length limit
    // throws MaxLineLengthError.
    std::optional<std::string> takeLine();

    // The number the error text of a socket failure carries: the Winsock
    // number of the same failure, so the texts read as users know them.
    static int socketErrorNumber(QAbstractSocket::SocketError error);

signals:
    void connected();
    void connectFailed(std::exception_ptr error);
    void disconnected();
    // Bytes arrived or the connection ended: TakeLine may have news.
    void readable();

private:
    enum class State { Idle, Connecting, Open };

    void onStateChanged(QAbstractSocket::SocketState socketState);
    void onConnected();
    void onConnectTimeout();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();
    void onReadyRead();
    void readAvailable();
    void failConnect(std::exception_ptr error);
    std::exception_ptr errorFor(QAbstractSocket::SocketError error);
    // The peer's end of the open connection: a reset, or closed in good order.
    std::exception_ptr remoteCloseError();

    QString host_ = DefaultHost;
    int port_ = DefaultPort;
    State state_ = State::Idle;
    unsigned attempt_ = 0;
    QTcpSocket* socket_ = nullptr;
    QTimer connectTimer_;

    // Bytes received but not yet given to the line reader: it is fed one line
    // at a time, so the lines before an over-long one are still handed out.
    std::string incoming_;
    size_t incomingStart_ = 0;
    LineReader reader_;
    std::exception_ptr brokenBy_; // set once the open connection has ended
    PeerResetWatch resetWatch_;
    bool peerReset_ = false;
};
