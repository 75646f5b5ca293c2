// The connection through Qt's socket alone, for systems without POSIX
// descriptors. The socket is opened unbuffered, so Qt reads from the system
// only when asked and a peer that sends while nobody asks is held back by
// the network, as on the descriptor; a write goes to the system at once, and
// what it cannot take yet Qt sends from the event loop.
//
// What Qt cannot tell: its socket engine turns a reset (ECONNRESET,
// WSAECONNRESET, WSAECONNABORTED) met by a read into the end of the stream,
// and one met by a write into the same RemoteHostClosedError as a close in
// good order. So every end the peer makes is reported as Closed, never as
// Reset. Any other error of the socket (the network gone, a time-out, ...)
// is Failed with Qt's error and text.
//
// A write that fails makes Qt close the socket at once, dropping what the
// system still held unread; so a write first takes in what has arrived. A
// rest that Qt sends later from the event loop has no such care: when that
// fails, the bytes that came meanwhile are lost.
#ifdef GLIDEPANE_PORTABLE_SOCKET

#include "session/SocketPlatform.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTcpSocket>
#include <algorithm>

namespace {
// The most a write takes in ahead of the client; the rest stays in the system.
constexpr qint64 TakeInLimit = 1024 * 1024;
PlatformSocket::End endFor(QAbstractSocket::SocketError error, const QString& text)
{
    using End = PlatformSocket::End;
    if (error == QAbstractSocket::RemoteHostClosedError)
        return End(End::Kind::Closed);
    return End(End::Kind::Failed, error, text.toStdString());
}

} // namespace

struct PlatformSocket::Impl {
    Impl(PlatformSocket& self, std::function<void()> readable) : self(self), readable(std::move(readable)) {}

    PlatformSocket& self;
    std::function<void()> readable;
    QObject context; // what Qt calls back on goes with this
    QPointer<QTcpSocket> socket;
    QList<QMetaObject::Connection> connections;
    QByteArray takenIn; // read ahead of a write, handed out before the socket's own
    // Qt said there is something to read and has not been read since: until
    // then it says nothing more.
    bool signalled = false;
    bool reading = true;
    bool checkPosted = false;
    unsigned serial = 0; // a new connection makes a posted check stale

    bool hasNews() const
    {
        return self.ended_ || signalled || !takenIn.isEmpty() ||
               (socket && socket->isOpen() && socket->bytesAvailable() > 0);
    }
    void notify()
    {
        if (reading)
            readable();
        postCheck();
    }
    // What Qt will not tell again (bytes it announced while reading was
    // stopped, an end, bytes taken in) reaches the client from the event
    // loop, as a descriptor that stays readable would tell it.
    void postCheck()
    {
        if (checkPosted || !reading || !socket || !hasNews())
            return;
        checkPosted = true;
        QMetaObject::invokeMethod(
            &context,
            [this, serial = serial] {
                if (serial != this->serial)
                    return;
                checkPosted = false;
                if (socket && hasNews())
                    notify();
            },
            Qt::QueuedConnection);
    }
    // Reads from the socket; a failed read has made Qt say why.
    qint64 readSocket(char* into, qint64 room)
    {
        signalled = false;
        if (!socket || !socket->isOpen())
            return -1;
        return socket->read(into, room);
    }
};

QIODevice::OpenMode PlatformSocket::openMode()
{
    return QIODevice::ReadWrite | QIODevice::Unbuffered;
}

PlatformSocket::PlatformSocket(QObject* owner, std::function<void()> readable, std::function<void()> writable)
    : impl_(std::make_unique<Impl>(*this, std::move(readable)))
{
    // A write never waits here: Qt keeps what the system cannot take yet.
    Q_UNUSED(owner);
    Q_UNUSED(writable);
}

PlatformSocket::~PlatformSocket()
{
    release();
}

std::optional<PlatformSocket::End> PlatformSocket::takeOver(QTcpSocket& socket, QByteArray& early)
{
    release();
    Impl& impl = *impl_;
    end_ = End();
    ended_ = false;
    impl.socket = &socket;
    impl.reading = true;
    impl.signalled = false;
    impl.connections = {
        // Not readyRead: Qt holds that back while a slot of it runs, and
        // applying a reply may run the event loop (a message box) there.
        QObject::connect(&socket, &QIODevice::channelReadyRead, &impl.context,
                         [&impl] {
                             impl.signalled = true;
                             impl.notify();
                         }),
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &impl.context,
                         [this](QAbstractSocket::SocketError error) {
                             ended(endFor(error, impl_->socket->errorString()));
                             impl_->postCheck();
                         }),
        QObject::connect(&socket, &QAbstractSocket::disconnected, &impl.context,
                         [this] {
                             ended(End(End::Kind::Closed));
                             impl_->postCheck();
                         }),
    };
    // Bytes that came with the connection: Qt announced them before anyone
    // listened, and waits for a read before it announces more.
    early = socket.readAll();
    impl.postCheck();
    return std::nullopt;
}

bool PlatformSocket::isOpen() const
{
    return impl_->socket != nullptr;
}

PlatformSocket::Read PlatformSocket::read(char* into, size_t room, size_t& got)
{
    Impl& impl = *impl_;
    qint64 n = 0;
    if (!impl.takenIn.isEmpty()) {
        n = std::min(static_cast<qint64>(room), impl.takenIn.size());
        std::copy_n(impl.takenIn.constData(), n, into);
        impl.takenIn.remove(0, n);
    } else if (!ended_) {
        n = impl.readSocket(into, static_cast<qint64>(room));
    }
    if (n > 0) {
        got = static_cast<size_t>(n);
        return Read::Bytes;
    }
    if (ended_)
        return Read::Ended;
    if (n < 0 || impl.socket->state() != QAbstractSocket::ConnectedState) {
        ended(End(End::Kind::Closed));
        return Read::Ended;
    }
    return Read::Nothing;
}

PlatformSocket::Write PlatformSocket::write(const char* bytes, size_t size, size_t& sent)
{
    Impl& impl = *impl_;
    sent = 0;
    // What has arrived is read before a write that may fail and take it along.
    while (!ended_ && impl.takenIn.size() < TakeInLimit && impl.socket->bytesAvailable() > 0) {
        const qsizetype had = impl.takenIn.size();
        impl.takenIn.resize(std::min(TakeInLimit, had + impl.socket->bytesAvailable()));
        const qint64 n = impl.readSocket(impl.takenIn.data() + had, impl.takenIn.size() - had);
        impl.takenIn.resize(had + std::max<qint64>(n, 0));
        if (n <= 0)
            break;
    }
    if (!impl.takenIn.isEmpty())
        impl.postCheck();
    if (!ended_ && impl.socket->isOpen() &&
        impl.socket->write(bytes, static_cast<qint64>(size)) == static_cast<qint64>(size)) {
        sent = size;
        return Write::Sent;
    }
    // Qt sets the error of a failed write without saying so.
    if (!ended_)
        ended(endFor(impl.socket->error(), impl.socket->errorString()));
    return Write::Ended;
}

void PlatformSocket::setReading(bool on)
{
    Impl& impl = *impl_;
    if (!impl.socket || impl.reading == on)
        return;
    impl.reading = on;
    impl.postCheck();
}

bool PlatformSocket::isReading() const
{
    return impl_->socket && impl_->reading;
}

void PlatformSocket::release()
{
    Impl& impl = *impl_;
    ++impl.serial;
    impl.checkPosted = false;
    for (const QMetaObject::Connection& connection : impl.connections)
        QObject::disconnect(connection);
    impl.connections.clear();
    impl.takenIn.clear();
    if (impl.socket)
        impl.socket->abort();
    impl.socket = nullptr;
}

#endif
