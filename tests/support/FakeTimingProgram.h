#pragma once
// A timing program on loopback for tests: listens on 127.0.0.1 on a free
// port, records every request line exactly as received, and answers each
// from a script or a callback. An answer may be a reply line, raw bytes,
// nothing at all (the request hangs), or closing the connection.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>
#include <functional>

class FakeTimingProgram : public QObject {
    Q_OBJECT
public:
    struct Answer {
        QByteArray bytes;   // sent as they are
        bool close = false; // then the connection is closed
        bool reset = false; // then the connection is reset (RST)
    };
    // A reply line: the text and CR LF.
    static Answer Reply(const QByteArray& line) { return {line + "\r\n", false}; }
    static Answer Raw(const QByteArray& bytes) { return {bytes, false}; }
    static Answer Hang() { return {}; }
    static Answer Close(const QByteArray& bytesFirst = {}) { return {bytesFirst, true}; }
    static Answer Reset() { return {{}, false, true}; }

    // Given a request line (CR LF included) and its number from 0 over the
    // fake's life, what to do.
    using Responder = std::function<Answer(const QByteArray& request, int index)>;

    FakeTimingProgram();

    quint16 Port() const { return server_.serverPort(); }

    // Answers in order; once they are used up, requests hang. A responder,
    // when set, takes precedence over the script.
    void Script(const QList<Answer>& answers);
    void SetResponder(Responder responder);

    // To the newest connection, now.
    void SendRaw(const QByteArray& bytes);
    void CloseConnection();

    // Every request line received, CR LF included, in order.
    QList<QByteArray> requests;
    int connections = 0;

signals:
    void requestReceived(const QByteArray& request);
    void clientConnected();

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    Answer NextAnswer(const QByteArray& request);

    QTcpServer server_;
    QPointer<QTcpSocket> current_;
    std::deque<Answer> script_;
    Responder responder_;
};
