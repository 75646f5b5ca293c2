#include "session/TimingClient.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "base/Errors.h"

namespace {
// Received bytes already handed to the line reader are dropped in batches.
constexpr size_t CompactThreshold = 64 * 1024;
// What is kept of bytes received but not yet asked for. Beyond it the rest
// waits in the socket, whose own buffer is capped too, and then in the
// network: a timing program that sends and sends while nobody polls (after
// a failed poll, say) is held back instead of filling the memory.
constexpr size_t IncomingLimit = 1024 * 1024;
constexpr qint64 SocketBufferLimit = 256 * 1024;
static_assert(IncomingLimit > LineReader::MaxLineLength, "an over-long line must still be seen whole");
} // namespace

TimingClient::TimingClient(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    socket_->setReadBufferSize(SocketBufferLimit);
    connectTimer_.setSingleShot(true);
    connectTimer_.setInterval(ConnectTimeoutMs);

    connect(socket_, &QAbstractSocket::stateChanged, this, &TimingClient::onStateChanged);
    connect(socket_, &QAbstractSocket::connected, this, &TimingClient::onConnected);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &TimingClient::onSocketError);
    connect(socket_, &QAbstractSocket::disconnected, this, &TimingClient::onSocketDisconnected);
    connect(socket_, &QIODevice::readyRead, this, &TimingClient::onReadyRead);
    connect(&connectTimer_, &QTimer::timeout, this, &TimingClient::onConnectTimeout);
}

TimingClient::~TimingClient()
{
    // Signals of the socket's own teardown must find nothing to report.
    state_ = State::Idle;
    socket_->abort();
}

void TimingClient::connectToHost()
{
    if (host_.isEmpty() || port_ == 0)
        throw EmptyError();
    resetWatch_.release();
    socket_->abort();
    incoming_.clear();
    incomingStart_ = 0;
    reader_.Clear();
    brokenBy_ = nullptr;
    peerReset_ = false;
    ++attempt_;
    state_ = State::Connecting;
    socket_->connectToHost(host_, static_cast<quint16>(port_), QIODevice::ReadWrite,
                           QAbstractSocket::IPv4Protocol);
}

void TimingClient::disconnectFromHost()
{
    const bool wasOpen = state_ == State::Open;
    connectTimer_.stop();
    if (wasOpen)
        emit disconnected();
    state_ = State::Idle;
    socket_->disconnectFromHost();
}

void TimingClient::writeLine(const std::string& bytes)
{
    if (brokenBy_)
        std::rethrow_exception(brokenBy_);
    if (state_ != State::Open)
        throw ConnectionClosedError();
    if (socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
        std::rethrow_exception(errorFor(socket_->error()));
    socket_->flush();
}

std::optional<std::string> TimingClient::takeLine()
{
    for (;;) {
        if (std::optional<std::string> line = reader_.TakeLine())
            return line;
        if (incomingStart_ >= incoming_.size()) {
            if (socket_->bytesAvailable() <= 0)
                break;
            readAvailable();
            continue;
        }
        // The bytes before the LF go in on their own, so the reader's length
        // limit applies to them whatever their number.
        const size_t lf = incoming_.find('\n', incomingStart_);
        const size_t end = lf == std::string::npos ? incoming_.size() : lf;
        const std::string_view bytes(incoming_.data() + incomingStart_, end - incomingStart_);
        incomingStart_ = end;
        reader_.Feed(bytes);
        if (lf != std::string::npos) {
            reader_.Feed("\n");
            incomingStart_ = lf + 1;
        }
    }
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
    if (socketState == QAbstractSocket::ClosingState || socketState == QAbstractSocket::UnconnectedState) {
        // Only an end the peer made needs the verdict; ours lets the socket go.
        if (state_ == State::Open && !brokenBy_)
            remoteCloseError();
        resetWatch_.release();
    }
    // The time-out covers the connect itself; resolving a name has its own.
    if (state_ == State::Connecting && socketState == QAbstractSocket::ConnectingState)
        connectTimer_.start();
}

void TimingClient::onConnected()
{
    if (state_ != State::Connecting)
        return;
    connectTimer_.stop();
    state_ = State::Open;
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    resetWatch_.watch(socket_->socketDescriptor());
    emit connected();
}

void TimingClient::onConnectTimeout()
{
    if (state_ == State::Connecting)
        failConnect(std::make_exception_ptr(ConnectTimeoutError()));
}

void TimingClient::onSocketError(QAbstractSocket::SocketError error)
{
    if (state_ == State::Connecting) {
        failConnect(errorFor(error));
        return;
    }
    if (state_ != State::Open || brokenBy_)
        return;
    readAvailable();
    brokenBy_ = errorFor(error);
    emit readable();
}

void TimingClient::onSocketDisconnected()
{
    if (state_ != State::Open || brokenBy_)
        return;
    readAvailable();
    brokenBy_ = remoteCloseError();
    emit readable();
}

void TimingClient::onReadyRead()
{
    if (state_ != State::Open)
        return;
    readAvailable();
    emit readable();
}

void TimingClient::readAvailable()
{
    // Once the connection has ended what the socket holds is all there is.
    const bool ended = brokenBy_ != nullptr || socket_->state() != QAbstractSocket::ConnectedState;
    if (incomingStart_ == incoming_.size()) {
        incoming_.clear();
        incomingStart_ = 0;
    } else if (incomingStart_ >= CompactThreshold && incomingStart_ * 2 >= incoming_.size()) {
        incoming_.erase(0, incomingStart_);
        incomingStart_ = 0;
    }
    const size_t unconsumed = incoming_.size() - incomingStart_;
    if (!ended && unconsumed >= IncomingLimit)
        return;
    const QByteArray bytes = ended ? socket_->readAll() : socket_->read(static_cast<qint64>(IncomingLimit - unconsumed));
    incoming_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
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
    if (error == QAbstractSocket::RemoteHostClosedError)
        return remoteCloseError();
    return std::make_exception_ptr(
        SocketError(socketErrorNumber(error), socket_->errorString().toStdString()));
}

std::exception_ptr TimingClient::remoteCloseError()
{
    if (resetWatch_.isWatching())
        peerReset_ = resetWatch_.endedByReset();
    if (peerReset_)
        return std::make_exception_ptr(SocketError(socketErrorNumber(QAbstractSocket::RemoteHostClosedError),
                                                   "Connection reset by peer."));
    return std::make_exception_ptr(ConnectionClosedError());
}
