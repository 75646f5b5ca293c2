#pragma once
// The timing program's side of the connection: answers every request line
// with exactly one reply line from a Journal, for any number of clients at
// once, each on its own connection. Optional faults make a connection
// misbehave after it has answered a given number of requests.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <cstdint>

class Journal;
class QTcpServer;
class QTcpSocket;

struct SimFaults {
    // Each counts the requests answered on one connection; -1 is off.
    int64_t CloseAfter = -1;    // then close the connection at the next request
    int64_t HangAfter = -1;     // then read requests and never answer them
    int64_t GarbageAfter = -1;  // then one reply of junk with bytes above 127
    int64_t LongLineAfter = -1; // then one reply of 16385 bytes before its CR LF
};

class TimingSimServer : public QObject {
    Q_OBJECT
public:
    // The journal must outlive the server; it may change while clients poll.
    explicit TimingSimServer(const Journal& journal, SimFaults faults = {}, QObject* parent = nullptr);
    ~TimingSimServer() override;

    // Port 0 picks a free port; ServerPort() tells which.
    bool Listen(const QHostAddress& address, quint16 port);
    quint16 ServerPort() const;
    QHostAddress ServerAddress() const;
    QString ErrorString() const;
    int OpenConnections() const { return openConnections_; }

    static constexpr qsizetype LongLineBytes = 16385;

signals:
    void ClientConnected();
    void ClientDisconnected();

private:
    void AcceptClients();

    const Journal& journal_;
    SimFaults faults_;
    QTcpServer* server_;
    int openConnections_ = 0;
};

// The junk reply of the garbage fault, without its CR LF.
QByteArray GarbageReply();
