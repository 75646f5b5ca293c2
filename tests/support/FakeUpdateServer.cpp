/*
 * Acts as a small HTTP server whose reply is chosen beforehand: the setters store a mode and its
 * data, and Respond reads them once a request head is complete. OnNewConnection wires each socket
 * to OnReadyRead, which gathers the head, records the parsed request and calls Respond. A streamed
 * body goes on from there in StreamMore, driven by the socket's bytesWritten signal. The settings
 * are shared by all connections and last until another setter changes them.
 */
#include "support/FakeUpdateServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

QByteArray FakeUpdateServer::Request::Header(const QByteArray& name) const
{
    // With a repeated header the first one sent wins.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

FakeUpdateServer::FakeUpdateServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    // Kept because serverPort() gives 0 once Refuse has closed the server, while Address must
    // still name the refused port.
    port_ = server_.serverPort();
    connect(&server_, &QTcpServer::newConnection, this, &FakeUpdateServer::OnNewConnection);
}

QString FakeUpdateServer::Address() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port_);
}

void FakeUpdateServer::Answer(int status, const QByteArray& body, const QByteArray& contentType)
{
    mode_ = Mode::Answer;
    status_ = status;
    body_ = body;
    extraHeaders_ = "Content-Type: " + contentType + "\r\n";
}

void FakeUpdateServer::Redirect(const QByteArray& location)
{
    mode_ = Mode::Answer;
    status_ = 302;
    body_ = "</Message>";
    extraHeaders_ = "Content-Type: text/html\r\nLocation: " + location + "\r\n";
}

void FakeUpdateServer::NeverAnswer()
{
    mode_ = Mode::Silent;
}

void FakeUpdateServer::Trickle()
{
    mode_ = Mode::Trickle;
}

void FakeUpdateServer::Refuse()
{
    server_.close();
}

void FakeUpdateServer::AnswerRaw(const QByteArray& bytes)
{
    mode_ = Mode::Raw;
    body_ = bytes;
}

void FakeUpdateServer::Stream(const QByteArray& head, qint64 total, bool chunked)
{
    mode_ = Mode::Stream;
    body_ = head;
    streamTotal_ = total;
    // An endless body has no length to declare, so it goes out in chunks whatever the caller
    // asked.
    streamChunked_ = chunked || total == Endless;
}

void FakeUpdateServer::OnNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

void FakeUpdateServer::OnReadyRead(QTcpSocket* socket)
{
    // The whole head is kept on the socket until its blank line has arrived.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const int end = head.indexOf("\r\n\r\n");
    // One answer per connection: bytes after the first head are still gathered but start nothing.
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    // Splitting at the line feed leaves a carriage return on the line, which trimmed() takes off.
    // "GET /a?b=1 HTTP/1.1" gives method GET and target /a?b=1; a missing word gives an empty
    // field, since value() tolerates an index out of range.
    const QList<QByteArray> lines = head.left(end).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    requests.push_back(request);
    Respond(socket);
}

void FakeUpdateServer::Respond(QTcpSocket* socket)
{
    switch (mode_) {
    case Mode::Silent:
        return;
    case Mode::Trickle: {
        // A whole, valid answer, but one byte every 100 ms: only a deadline on
        // the whole request stops the client before it has read it all.
        const QByteArray body = "<MessageText>slow</MessageText><br></Message>";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
        // Child of the socket, so the ticking ends when the socket is destroyed.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent = qsizetype(0)]() mutable {
            socket->write(body.mid(sent++, 1));
            if (sent == body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(100);
        return;
    }
    case Mode::Raw:
        socket->write(body_);
        socket->disconnectFromHost();
        return;
    case Mode::Stream: {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n";
        head += streamChunked_ ? QByteArray("Transfer-Encoding: chunked\r\n")
                               : "Content-Length: " + QByteArray::number(streamTotal_) + "\r\n";
        socket->write(head + "\r\n");
        streamedBytes = 0;
        // The direct call below queues the first pieces; after that, progress in writing them out
        // asks for more.
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { StreamMore(socket); });
        StreamMore(socket);
        return;
    }
    case Mode::Answer:
        break;
    }
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + ReasonPhrase(status_) + "\r\n";
    answer += extraHeaders_;
    answer += "Content-Length: " + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n";
    answer += body_;
    socket->write(answer);
    socket->disconnectFromHost();
}

void FakeUpdateServer::StreamMore(QTcpSocket* socket)
{
    // A little ahead of the client, never more: what is not read stays unsent.
    constexpr qint64 Piece = 64 * 1024;
    if (socket->state() != QAbstractSocket::ConnectedState || socket->property("streamed").toBool())
        return;
    // Refills while under 131072 bytes wait, so the last piece may lift the queue to just under
    // 196608 bytes plus chunk framing.
    while (socket->bytesToWrite() < 2 * Piece) {
        const bool endless = streamTotal_ == Endless;
        if (!endless && streamedBytes >= streamTotal_) {
            // A zero-length chunk marks the end of a chunked body; with Content-Length the count
            // alone does.
            if (streamChunked_)
                socket->write("0\r\n\r\n");
            socket->setProperty("streamed", true);
            socket->disconnectFromHost();
            return;
        }
        QByteArray piece = streamedBytes < body_.size() ? body_.mid(streamedBytes, Piece) : QByteArray();
        // With a 5-byte head and a total of 100000, the first piece is the head and 65531 spaces,
        // the second 34464 spaces, and the next pass ends the body. A head longer than the total
        // is cut to it.
        qint64 size = endless ? Piece : std::min(Piece, streamTotal_ - streamedBytes);
        if (piece.size() > size)
            piece.truncate(size);
        piece.append(QByteArray(size - piece.size(), ' '));
        streamedBytes += piece.size();
        if (streamChunked_)
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        else
            socket->write(piece);
    }
}
