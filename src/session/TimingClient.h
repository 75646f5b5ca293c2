#pragma once
// The TCP client to the timing program: host and port, a connect over IPv4
// that gives up after 100 ms, one request line written per call, and whole
// reply lines handed out as they arrive. Nothing here blocks: the outcome of
// a connect and every arrival of bytes are signals.
//
// Qt's socket makes the connection; once it is open the platform's way of
// reading and writing it takes over (session/SocketPlatform.h), and what it
// reads goes straight into the line reader.

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "session/SocketPlatform.h"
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

    // Writes one request line. Throws the connection's error when it has
    // broken or closed before; a write that breaks it leaves the error to
    // takeLine, after the lines that arrived before.
    void writeLine(const std::string& bytes);
    // The next whole reply line, when one has arrived. Once the lines that
    // arrived are used up, a closed or broken connection throws its error
    // (ConnectionClosedError, SocketError); a line over the length limit
    // throws MaxLineLengthError.
    std::optional<std::string> takeLine();
    // The next line to arrive answers a request nobody waits for any more:
    // takeLine passes over it. A new connection forgets it.
    void discardNextLine() { ++discardLines_; }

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
    void onReadable();
    void onWritable();
    using Read = PlatformSocket::Read;
    // One read from the connection into the line reader: as much as may be
    // kept, or with keepAll whatever there is.
    Read readOnce(bool keepAll);
    void feed(const char* bytes, size_t size);
    bool sendOutgoing();
    // The connection has ended as link_.end() says. After a failed write
    // what the connection still holds is read first; then it is let go.
    void endConnection(bool writing);
    void closeConnection();
    void failConnect(std::exception_ptr error);
    std::exception_ptr errorFor(QAbstractSocket::SocketError error);
    std::exception_ptr errorFor(const PlatformSocket::End& end);

    QString host_ = DefaultHost;
    int port_ = DefaultPort;
    State state_ = State::Idle;
    unsigned attempt_ = 0;
    QTcpSocket* socket_ = nullptr; // connects; hands the connection over once open
    QTimer connectTimer_;

    PlatformSocket link_;
    std::string outgoing_;
    std::unique_ptr<char[]> chunk_;
    LineReader reader_;
    bool overlong_ = false; // a line beyond the limit came after the ones the reader holds
    unsigned discardLines_ = 0;
    std::exception_ptr brokenBy_; // set once the open connection has ended
};
