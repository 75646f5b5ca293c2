/*
 * Splits what each client sends into lines at LF and answers them in order from the shared
 * journal, unless a fault applies to that request. Each connection has its own count of answered
 * requests, so a fault strikes every client separately. Replies to all lines of one read are
 * gathered and written together, and an unfinished line waits for the next read.
 */
#include "TimingSimServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "Journal.h"

namespace {

// A client that sends this much without a line end is not polling.
constexpr qsizetype MaxRequestBytes = 65536;

// Per connection: the bytes of an unfinished request line and the count of
// requests answered.
struct ConnectionState {
    QByteArray pending;
    int64_t answered = 0;
    bool hung = false;
};

// A negative limit is off. With limit 2, the requests numbered 0 and 1 pass and the next one is
// caught.
bool Reached(int64_t limit, int64_t answered) { return limit >= 0 && answered >= limit; }

} // namespace

QByteArray GarbageReply()
{
    return QByteArrayLiteral("\xFF\xFE\x80garbage\x9B|<Comp>|<CompID>\xE9\xE9</CompID>|\x7F\x01junk\xC3\xA9|");
}

TimingSimServer::TimingSimServer(const Journal& journal, SimFaults faults, QObject* parent)
    : QObject(parent), journal_(journal), faults_(faults), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &TimingSimServer::AcceptClients);
}

TimingSimServer::~TimingSimServer() = default;

bool TimingSimServer::Listen(const QHostAddress& address, quint16 port)
{
    return server_->listen(address, port);
}

quint16 TimingSimServer::ServerPort() const { return server_->serverPort(); }
QHostAddress TimingSimServer::ServerAddress() const { return server_->serverAddress(); }
QString TimingSimServer::ErrorString() const { return server_->errorString(); }

void TimingSimServer::AcceptClients()
{
    // One newConnection signal may stand for several waiting clients, so the queue is drained.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        ++openConnections_;
        auto state = std::make_shared<ConnectionState>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
            state->pending += socket->readAll();
            QByteArray replies;
            qsizetype from = 0;
            for (qsizetype lf; (lf = state->pending.indexOf('\n', from)) >= 0; from = lf + 1) {
                // A hung connection still steps over its lines, so they are removed below and do
                // not pile up in pending.
                if (state->hung)
                    continue;
                if (Reached(faults_.CloseAfter, state->answered)) {
                    // Replies earned earlier in this batch go out first; disconnectFromHost closes
                    // only after they are sent.
                    socket->write(replies);
                    socket->disconnectFromHost();
                    return;
                }
                if (Reached(faults_.HangAfter, state->answered)) {
                    state->hung = true;
                    continue;
                }
                QByteArray reply;
                // Equality makes this a single bad reply, and since answered starts at 0, -1 never
                // matches.
                if (state->answered == faults_.GarbageAfter) {
                    reply = GarbageReply();
                } else if (state->answered == faults_.LongLineAfter) {
                    reply = QByteArray("1|SCourse|<S>");
                    // The opening is 13 bytes, so 16372 fill bytes follow; CR LF comes on top.
                    reply += QByteArray(LongLineBytes - reply.size(), 'x');
                } else {
                    const QByteArray request = state->pending.mid(from, lf - from);
                    const std::string answer = journal_.Answer(RequestedSequence(std::string_view(request.constData(), static_cast<size_t>(request.size()))));
                    reply = QByteArray(answer.data(), static_cast<qsizetype>(answer.size()));
                }
                replies += reply;
                replies += "\r\n";
                ++state->answered;
            }
            state->pending.remove(0, from);
            if (!replies.isEmpty())
                socket->write(replies);
            // Only the unfinished line is left here, so a large batch of complete requests does
            // not count.
            if (state->pending.size() > MaxRequestBytes)
                socket->abort();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --openConnections_;
            // The socket is still emitting this signal, so its deletion waits for the event loop.
            socket->deleteLater();
            emit ClientDisconnected();
        });
        emit ClientConnected();
    }
}
