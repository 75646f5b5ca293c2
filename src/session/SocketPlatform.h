#pragma once
// The open connection to the timing program, read and written the way the
// platform allows. TimingClient connects with Qt's socket and then hands it
// over here; everything it does with the connection after that goes through
// this class, so the client itself holds no call of the operating system.
//
// Two builds of it, chosen by GLIDEPANE_PORTABLE_SOCKET:
//  - SocketPlatformPosix.cpp keeps a descriptor of its own and reads it with
//    a notifier that stays enabled: a send, a wait and a read per exchange,
//    and on Linux it tells a reset from a close in good order.
//  - SocketPlatformQt.cpp goes on with Qt's socket, unbuffered (Windows, or
//    any system Qt runs on). Qt reports a reset and a close in good order
//    alike (RemoteHostClosedError, on Linux and on Windows), so there every
//    end the peer makes reads as a close in good order; a failure of the
//    network itself still carries Qt's error.

#include <QAbstractSocket>
#include <QByteArray>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QObject;
class QTcpSocket;

class PlatformSocket {
public:
    // How the connection ended, as far as this build can tell.
    struct End {
        enum class Kind {
            Closed, // the peer closed it in good order
            Reset,  // the peer reset it
            Failed, // a failure of the connection or of the call: error and text say which
        };
        End() = default;
        explicit End(Kind kind, QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError,
                     std::string text = {})
            : kind(kind), error(error), text(std::move(text))
        {
        }

        Kind kind = Kind::Closed;
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        std::string text;
    };
    enum class Read { Bytes, Nothing, Ended };
    enum class Write { Sent, Waiting, Ended };

    // How Qt's socket is to open the connection it hands over.
    static QIODevice::OpenMode openMode();

    // readable: bytes may have arrived or the connection may have ended.
    // writable: a write that had to wait may go on. Both come from the event
    // loop, with owner as the context of what watches the connection.
    PlatformSocket(QObject* owner, std::function<void()> readable, std::function<void()> writable);
    PlatformSocket(const PlatformSocket&) = delete;
    PlatformSocket& operator=(const PlatformSocket&) = delete;
    ~PlatformSocket();

    // Takes over the connection socket has just opened, with early set to
    // what the socket read already, which comes before anything read here.
    // The socket must have no proxy. On failure the socket is left as it was
    // and the reason is returned.
    std::optional<End> takeOver(QTcpSocket& socket, QByteArray& early);
    bool isOpen() const;

    // One read of at most room bytes into into; got is how many on Bytes.
    // On Ended, end() says how.
    Read read(char* into, size_t room, size_t& got);
    // Writes what it can of bytes now; sent is how much on Sent and Waiting.
    // Waiting: the rest must wait for writable(). On Ended, end() says how.
    Write write(const char* bytes, size_t size, size_t& sent);
    // The first end a read or a write met.
    const End& end() const { return end_; }

    // Reading stops until it is allowed again: what arrives meanwhile waits
    // in the system, which holds the peer back.
    void setReading(bool on);
    bool isReading() const;

    // Lets the connection go; a write still waiting is dropped.
    void release();

private:
    // Keeps the first end: the reads that follow a failed write meet it again.
    void ended(End end)
    {
        if (!ended_)
            end_ = std::move(end);
        ended_ = true;
    }

    struct Impl;
    std::unique_ptr<Impl> impl_;
    End end_;
    bool ended_ = false;
};
