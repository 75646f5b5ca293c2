/*
 * Takes connections and handles each complete line from them in a fixed order: record it, announce
 * it by signal, then answer it with what NextAnswer picks. All connections share one request list
 * and one script, so a client that reconnects carries on where it stopped. Everything runs from
 * the event loop, which a test must keep turning.
 */
#include "support/FakeTimingProgram.h"

#include <QHostAddress>

#include "support/ResetConnection.h"

FakeTimingProgram::FakeTimingProgram()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &FakeTimingProgram::OnNewConnection);
}

void FakeTimingProgram::Script(const QList<Answer>& answers)
{
    script_.assign(answers.begin(), answers.end());
}

void FakeTimingProgram::SetResponder(Responder responder)
{
    responder_ = std::move(responder);
}

void FakeTimingProgram::SendRaw(const QByteArray& bytes)
{
    // Null before the first client and again once the newest socket has been deleted; the bytes
    // are then dropped.
    if (current_) {
        current_->write(bytes);
        current_->flush();
    }
}

void FakeTimingProgram::CloseConnection()
{
    if (current_)
        current_->disconnectFromHost();
}

void FakeTimingProgram::OnNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections;
        current_ = socket;
        // Captures its own socket, so an older connection is still answered on its own line after
        // current_ has moved on.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        emit clientConnected();
    }
}

void FakeTimingProgram::OnReadyRead(QTcpSocket* socket)
{
    // An incomplete line stays buffered until its line end arrives.
    while (socket->canReadLine()) {
        const QByteArray request = socket->readLine();
        requests.append(request);
        emit requestReceived(request);
        const Answer answer = NextAnswer(request);
        if (!answer.bytes.isEmpty()) {
            socket->write(answer.bytes);
            socket->flush();
        }
        if (answer.close) {
            socket->disconnectFromHost();
            return;
        }
        if (answer.reset) {
            ResetConnection(*socket);
            return;
        }
    }
}

FakeTimingProgram::Answer FakeTimingProgram::NextAnswer(const QByteArray& request)
{
    // The request is already in the list, so the first one gets 1 - 1 = 0.
    const int index = static_cast<int>(requests.size()) - 1;
    if (responder_)
        return responder_(request, index);
    if (script_.empty())
        return Hang();
    Answer answer = script_.front();
    script_.pop_front();
    return answer;
}
