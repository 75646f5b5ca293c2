#include "session/TimingClient.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <algorithm>
#include <cstring>

#include "base/Errors.h"

namespace {
// One read takes at most this much; a reply is far smaller.
constexpr size_t ChunkSize = 64 * 1024;
// What is kept of bytes received but not yet asked for. Beyond it the rest
// waits in the socket and then in the network: a timing program that sends
// and sends while nobody polls (after a failed poll, say) is held back
// instead of filling the memory. Reading resumes once half of it is taken.
constexpr size_t IncomingLimit = 1024 * 1024;
static_assert(IncomingLimit > LineReader::MaxLineLength, "an over-long line must still be seen whole");
} // namespace

TimingClient::TimingClient(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket(this)),
      link_(this, [this] { onReadable(); }, [this] { onWritable(); })
{
    // The connection is taken over once open, so it must lead to the peer itself.
    socket_->setProxy(QNetworkProxy::NoProxy);
    connectTimer_.setSingleShot(true);
    connectTimer_.setInterval(ConnectTimeoutMs);

    connect(socket_, &QAbstractSocket::stateChanged, this, &TimingClient::onStateChanged);
    connect(socket_, &QAbstractSocket::connected, this, &TimingClient::onConnected);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &TimingClient::onSocketError);
    connect(&connectTimer_, &QTimer::timeout, this, &TimingClient::onConnectTimeout);
}

TimingClient::~TimingClient()
{
    // Signals of the socket's own teardown must find nothing to report.
    state_ = State::Idle;
    closeConnection();
    socket_->abort();
}

void TimingClient::connectToHost()
{
    if (host_.isEmpty() || port_ == 0)
        throw EmptyError();
    closeConnection();
    socket_->abort();
    reader_.Clear();
    overlong_ = false;
    discardLines_ = 0;
    brokenBy_ = nullptr;
    ++attempt_;
    state_ = State::Connecting;
    socket_->connectToHost(host_, static_cast<quint16>(port_), PlatformSocket::openMode(),
                           QAbstractSocket::IPv4Protocol);
}

void TimingClient::disconnectFromHost()
{
    const bool wasOpen = state_ == State::Open;
    connectTimer_.stop();
    if (wasOpen)
        emit disconnected();
    state_ = State::Idle;
    closeConnection();
    // Calls off a connect under way.
    socket_->disconnectFromHost();
}

void TimingClient::writeLine(const std::string& bytes)
{
    if (brokenBy_)
        std::rethrow_exception(brokenBy_);
    if (state_ != State::Open)
        throw ConnectionClosedError();
    // A request still waiting for room goes first.
    const bool waiting = !outgoing_.empty();
    outgoing_ += bytes;
    if (waiting || sendOutgoing())
        return;
    // The peer learns of it from the event loop, as of any other end.
    QMetaObject::invokeMethod(this, [this] { emit readable(); }, Qt::QueuedConnection);
}

std::optional<std::string> TimingClient::takeLine()
{
    while (std::optional<std::string> line = reader_.TakeLine()) {
        if (link_.isOpen() && !link_.isReading() && reader_.PendingBytes() <= IncomingLimit / 2)
            link_.setReading(true);
        if (discardLines_ > 0) {
            --discardLines_;
            continue;
        }
        return line;
    }
    if (overlong_)
        throw MaxLineLengthError();
    if (brokenBy_)
        std::rethrow_exception(brokenBy_);
    return std::nullopt;
}

int TimingClient::socketErrorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061; // WSAECONNREFUSED
    case QAbstractSocket::RemoteHostClosedError:
        return 10054; // WSAECONNRESET
    case QAbstractSocket::HostNotFoundError:
        return 11001; // WSAHOST_NOT_FOUND
    case QAbstractSocket::SocketAccessError:
        return 10013; // WSAEACCES
    case QAbstractSocket::SocketResourceError:
        return 10055; // WSAENOBUFS
    case QAbstractSocket::SocketTimeoutError:
        return 10060; // WSAETIMEDOUT
    case QAbstractSocket::DatagramTooLargeError:
        return 10040; // WSAEMSGSIZE
    case QAbstractSocket::NetworkError:
        return 10051; // WSAENETUNREACH
    case QAbstractSocket::AddressInUseError:
        return 10048; // WSAEADDRINUSE
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049; // WSAEADDRNOTAVAIL
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045; // WSAEOPNOTSUPP
    case QAbstractSocket::OperationError:
        return 10022; // WSAEINVAL
    default:
        return 10053; // WSAECONNABORTED: the connection broke for another reason
    }
}

void TimingClient::onStateChanged(QAbstractSocket::SocketState socketState)
{
    // The time-out covers the connect itself; resolving a name has its own.
    if (state_ == State::Connecting && socketState == QAbstractSocket::ConnectingState)
        connectTimer_.start();
}

void TimingClient::onConnected()
{
    if (state_ != State::Connecting)
        return;
    connectTimer_.stop();
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QByteArray early;
    if (const std::optional<PlatformSocket::End> failure = link_.takeOver(*socket_, early)) {
        failConnect(errorFor(*failure));
        return;
    }
    if (!chunk_)
        chunk_ = std::make_unique<char[]>(ChunkSize);
    state_ = State::Open;
    // Whatever Qt took in before the hand-over comes first.
    feed(early.constData(), static_cast<size_t>(early.size()));
    emit connected();
}

void TimingClient::onConnectTimeout()
{
    if (state_ == State::Connecting)
        failConnect(std::make_exception_ptr(ConnectTimeoutError()));
}

void TimingClient::onSocketError(QAbstractSocket::SocketError error)
{
    // Once open, the connection is read and written here, not by the socket.
    if (state_ == State::Connecting)
        failConnect(errorFor(error));
}

void TimingClient::onReadable()
{
    if (state_ != State::Open || !link_.isOpen())
        return;
    if (readOnce(false) != Read::Nothing)
        emit readable();
}

void TimingClient::onWritable()
{
    if (state_ != State::Open || !link_.isOpen())
        return;
    if (!sendOutgoing())
        emit readable();
}

TimingClient::Read TimingClient::readOnce(bool keepAll)
{
    size_t room = ChunkSize;
    if (!keepAll) {
        const size_t pending = reader_.PendingBytes();
        if (pending >= IncomingLimit) {
            link_.setReading(false);
            return Read::Nothing;
        }
        room = std::min(room, IncomingLimit - pending);
    }
    size_t got = 0;
    const Read read = link_.read(chunk_.get(), room, got);
    if (read == Read::Bytes)
        feed(chunk_.get(), got);
    else if (read == Read::Ended && !keepAll)
        endConnection(false);
    return read;
}

void TimingClient::feed(const char* bytes, size_t size)
{
    if (overlong_)
        return;
    try {
        // The pending bytes bound the open line: when even all of them and
        // these fit the limit, no line can be over it and they go in at once.
        if (reader_.PendingBytes() + size <= LineReader::MaxLineLength) {
            reader_.Feed(std::string_view(bytes, size));
            return;
        }
        // Otherwise one line at a time, so the lines before an over-long one
        // are still handed out.
        const char* end = bytes + size;
        while (bytes < end) {
            const auto* lf = static_cast<const char*>(std::memchr(bytes, '\n', static_cast<size_t>(end - bytes)));
            reader_.Feed(std::string_view(bytes, static_cast<size_t>((lf ? lf : end) - bytes)));
            if (!lf)
                break;
            reader_.Feed("\n");
            bytes = lf + 1;
        }
    } catch (const MaxLineLengthError&) {
        overlong_ = true;
    }
}

bool TimingClient::sendOutgoing()
{
    size_t sent = 0;
    switch (link_.write(outgoing_.data(), outgoing_.size(), sent)) {
    case PlatformSocket::Write::Sent:
        outgoing_.clear();
        return true;
    case PlatformSocket::Write::Waiting:
        // The peer is not reading: the rest goes once there is room.
        outgoing_.erase(0, sent);
        return true;
    case PlatformSocket::Write::Ended:
        break;
    }
    endConnection(true);
    return false;
}

void TimingClient::endConnection(bool writing)
{
    if (brokenBy_)
        return;
    brokenBy_ = errorFor(link_.end());
    // Once the connection has ended what the socket holds is all there is.
    if (writing)
        while (readOnce(true) == Read::Bytes) {
        }
    closeConnection();
}

void TimingClient::closeConnection()
{
    outgoing_.clear();
    link_.release();
}

void TimingClient::failConnect(std::exception_ptr error)
{
    connectTimer_.stop();
    state_ = State::Idle;
    socket_->abort();
    // Reported from the event loop, never from inside the socket's signal: the
    // receiver shows a modal box. A newer attempt makes the report stale.
    const unsigned attempt = attempt_;
    QMetaObject::invokeMethod(
        this,
        [this, attempt, error] {
            if (attempt == attempt_)
                emit connectFailed(error);
        },
        Qt::QueuedConnection);
}

std::exception_ptr TimingClient::errorFor(QAbstractSocket::SocketError error)
{
    // Before the connection is open nothing tells a reset from a close.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return std::make_exception_ptr(ConnectionClosedError());
    return std::make_exception_ptr(
        SocketError(socketErrorNumber(error), socket_->errorString().toStdString()));
}

std::exception_ptr TimingClient::errorFor(const PlatformSocket::End& end)
{
    switch (end.kind) {
    case PlatformSocket::End::Kind::Closed:
        return std::make_exception_ptr(ConnectionClosedError());
    case PlatformSocket::End::Kind::Reset:
        return std::make_exception_ptr(SocketError(socketErrorNumber(QAbstractSocket::RemoteHostClosedError),
                                                   "Connection reset by peer."));
    case PlatformSocket::End::Kind::Failed:
        break;
    }
    return std::make_exception_ptr(SocketError(socketErrorNumber(end.error), end.text));
}
