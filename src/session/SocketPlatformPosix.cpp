// The connection on a descriptor of its own: Qt's socket connects, and once
// it is open a duplicate of its descriptor is read straight into the
// client's buffer whenever a notifier says there is something, and written
// to with send, so no copy waits in Qt's buffers on either way.
#ifndef GLIDEPANE_PORTABLE_SOCKET

#include "session/SocketPlatform.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

namespace {

// Tells a connection the peer reset (RST) from one it closed in good order
// (FIN): a read sees both as the end of the stream. A second descriptor of
// the same socket, taken once it is connected, keeps the socket's state
// readable until the verdict is made.
class ResetWatch {
public:
    ResetWatch() = default;
    ResetWatch(const ResetWatch&) = delete;
    ResetWatch& operator=(const ResetWatch&) = delete;
    ~ResetWatch() { release(); }

    void watch(int descriptor)
    {
        release();
#ifdef __linux__
        if (descriptor >= 0)
            descriptor_ = ::dup(descriptor);
#else
        (void)descriptor;
#endif
    }

    // Once the peer's end has come: true when it was a reset. Lets the
    // socket go, so it closes when the connection's own descriptor does.
    bool endedByReset()
    {
        bool reset = false;
#ifdef __linux__
        if (descriptor_ >= 0) {
            tcp_info info{};
            socklen_t size = sizeof info;
            int pending = 0;
            socklen_t pendingSize = sizeof pending;
            // A FIN leaves the socket waiting for our own close (the second
            // descriptor is still open); a reset closes it at once. A reset that
            // answers our request after the peer's FIN leaves EPIPE behind: that
            // connection was closed in good order.
            if (::getsockopt(descriptor_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
                ::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &pending, &pendingSize) == 0)
                reset = info.tcpi_state == TCP_CLOSE && pending != EPIPE;
        }
#endif
        release();
        return reset;
    }

    // Lets the socket go without a verdict.
    void release()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

// The end a failed call met. It has taken the pending error the watch would
// read, so its own errno decides: EPIPE is a reset that answered after the
// peer's FIN, a connection closed in good order.
PlatformSocket::End EndOfFailedCall(int error, ResetWatch& resetWatch)
{
    using End = PlatformSocket::End;
    if (error == ECONNRESET || error == EPIPE) {
        resetWatch.release();
        return End{error == ECONNRESET ? End::Kind::Reset : End::Kind::Closed};
    }
    return End{End::Kind::Failed, QAbstractSocket::NetworkError, qt_error_string(error).toStdString()};
}

} // namespace

struct PlatformSocket::Impl {
    Impl(QObject* owner, std::function<void()> readable, std::function<void()> writable)
        : owner(owner), readable(std::move(readable)), writable(std::move(writable))
    {
    }

    QObject* owner;
    std::function<void()> readable;
    std::function<void()> writable;
    int descriptor = -1;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr; // only while a write waits for room
    ResetWatch resetWatch;
};

QIODevice::OpenMode PlatformSocket::openMode()
{
    return QIODevice::ReadWrite;
}

PlatformSocket::PlatformSocket(QObject* owner, std::function<void()> readable, std::function<void()> writable)
    : impl_(std::make_unique<Impl>(owner, std::move(readable), std::move(writable)))
{
}

PlatformSocket::~PlatformSocket()
{
    release();
}

std::optional<PlatformSocket::End> PlatformSocket::takeOver(QTcpSocket& socket, QByteArray& early)
{
    release();
    const int descriptor = ::fcntl(static_cast<int>(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        return End{End::Kind::Failed, QAbstractSocket::SocketResourceError, qt_error_string(errno).toStdString()};
    // Whatever Qt took in already comes first. Its own descriptor closes
    // without a shutdown, so the connection lives on in ours.
    early = socket.readAll();
    socket.abort();
    impl_->descriptor = descriptor;
    end_ = End();
    ended_ = false;
    impl_->readNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, impl_->owner);
    QObject::connect(impl_->readNotifier, &QSocketNotifier::activated, impl_->owner, [this] { impl_->readable(); });
    impl_->resetWatch.watch(descriptor);
    return std::nullopt;
}

bool PlatformSocket::isOpen() const
{
    return impl_->descriptor >= 0;
}

PlatformSocket::Read PlatformSocket::read(char* into, size_t room, size_t& got)
{
    for (;;) {
        const ssize_t n = ::read(impl_->descriptor, into, room);
        if (n > 0) {
            got = static_cast<size_t>(n);
            return Read::Bytes;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Read::Nothing;
        if (n == 0) {
            if (!ended_)
                ended(End{impl_->resetWatch.endedByReset() ? End::Kind::Reset : End::Kind::Closed});
        } else {
            ended(EndOfFailedCall(errno, impl_->resetWatch));
        }
        return Read::Ended;
    }
}

PlatformSocket::Write PlatformSocket::write(const char* bytes, size_t size, size_t& sent)
{
    sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(impl_->descriptor, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            ended(EndOfFailedCall(errno, impl_->resetWatch));
            return Write::Ended;
        }
        // The peer is not reading: the rest goes once there is room.
        if (!impl_->writeNotifier) {
            impl_->writeNotifier = new QSocketNotifier(impl_->descriptor, QSocketNotifier::Write, impl_->owner);
            QObject::connect(impl_->writeNotifier, &QSocketNotifier::activated, impl_->owner,
                             [this] { impl_->writable(); });
        }
        impl_->writeNotifier->setEnabled(true);
        return Write::Waiting;
    }
    if (impl_->writeNotifier)
        impl_->writeNotifier->setEnabled(false);
    return Write::Sent;
}

void PlatformSocket::setReading(bool on)
{
    if (impl_->readNotifier)
        impl_->readNotifier->setEnabled(on);
}

bool PlatformSocket::isReading() const
{
    return impl_->readNotifier && impl_->readNotifier->isEnabled();
}

void PlatformSocket::release()
{
    impl_->resetWatch.release();
    // A notifier may be the one whose signal is running: it goes later.
    for (QSocketNotifier** notifier : {&impl_->readNotifier, &impl_->writeNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    if (impl_->descriptor >= 0)
        ::close(impl_->descriptor);
    impl_->descriptor = -1;
}

#endif
