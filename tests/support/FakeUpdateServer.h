#pragma once
// An update server on loopback for tests: records every request and answers
// as scripted, or refuses, redirects, trickles or never answers.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <vector>

class QTcpSocket;
class QTimer;

class FakeUpdateServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        // The value of a header, its name compared without case; empty when absent.
        QByteArray Header(const QByteArray& name) const;
    };

    // Listens on 127.0.0.1 on a free port and answers 200 with an empty body.
    FakeUpdateServer();

    // "http://127.0.0.1:<port>", the value for the update server setting.
    QString Address() const;

    void Answer(int status, const QByteArray& body, const QByteArray& contentType = "text/html");
    void Redirect(const QByteArray& location);
    // Accepts and reads the request but never writes a byte.
    void NeverAnswer();
    // Sends a short valid answer one byte every 100 ms (4.5 s in all).
    void Trickle();
    // Stops listening: the port is closed and connections are refused.
    void Refuse();
    // These bytes as the whole answer, status line and headers included.
    void AnswerRaw(const QByteArray& bytes);
    // A 200 answer whose body is head, then spaces up to total bytes
    // (Endless: never ending), written only as fast as the client reads it;
    // in chunks, or with a Content-Length.
    static constexpr qint64 Endless = -1;
    void Stream(const QByteArray& head, qint64 total, bool chunked);

    // Body bytes of the last streamed answer handed to the connection.
    qint64 streamedBytes = 0;

    std::vector<Request> requests;

private:
    enum class Mode { Answer, Silent, Trickle, Raw, Stream };
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Respond(QTcpSocket* socket);
    void StreamMore(QTcpSocket* socket);

    QTcpServer server_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Answer;
    int status_ = 200;
    QByteArray body_;
    QByteArray extraHeaders_ = "Content-Type: text/html\r\n";
    qint64 streamTotal_ = 0;
    bool streamChunked_ = false;
};
