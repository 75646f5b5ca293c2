// A timing program that keeps sending while nobody asks (after a failed
// poll, say) must be held back by the network rather than fill the memory,
// and what it sent must still come out whole and in order once asked for.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "session/TimingClient.h"

namespace {

QByteArray NumberedLine(int n) { return QByteArray::number(n).rightJustified(15, '0') + '\n'; }

TEST(TimingClientFlood, UnaskedBytesAreHeldBackAndStillComeInOrder)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TimingClient client;
    QSignalSpy connected(&client, &TimingClient::connected);
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(server.serverPort());
    client.connectToHost();
    ASSERT_TRUE(connected.wait(5000));
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);

    constexpr int LineCount = 4 * 1024 * 1024; // 64 MiB of 16-byte lines
    QByteArray flood;
    flood.reserve(qsizetype(LineCount) * 16);
    for (int n = 0; n < LineCount; ++n)
        flood += NumberedLine(n);
    peer->write(flood);
    flood.clear();

    // Nobody asks: the event loop runs, but only the program's and the
    // system's bounded buffers take anything (a few MiB, not 64).
    QTest::qWait(1000);
    EXPECT_GT(peer->bytesToWrite(), 40 * 1024 * 1024);

    // Asked for, the lines come whole and in order, well past the bytes that
    // were held in the program, so reading resumed from the socket.
    constexpr int Wanted = 200'000;
    int taken = 0;
    const QDeadlineTimer deadline(20'000);
    while (taken < Wanted && !deadline.hasExpired()) {
        std::optional<std::string> line = client.takeLine();
        if (!line) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            continue;
        }
        ASSERT_EQ(QByteArray::fromStdString(*line + '\n'), NumberedLine(taken));
        ++taken;
    }
    EXPECT_EQ(taken, Wanted);
    client.disconnectFromHost();
}

} // namespace
