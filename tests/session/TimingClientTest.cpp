// The client's own reads and writes on an open connection: a peer that has
// gone before a request is written still has its last lines read, and the
// end is told by how it came; requests the peer is slow to take arrive whole
// and in order.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include "session/TimingClient.h"
#include "support/ResetConnection.h"

namespace {

class OpenConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QSignalSpy connected(&client, &TimingClient::connected);
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(server.serverPort());
        client.connectToHost();
        ASSERT_TRUE(connected.wait(5000));
        ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
        peer = server.nextPendingConnection();
        ASSERT_NE(peer, nullptr);
    }

    QTcpServer server;
    TimingClient client;
    QTcpSocket* peer = nullptr;
};

struct PeerEndCase {
    const char* name;
    bool reset;  // the peer resets instead of closing in good order
    int writes;  // requests written before the client reads again
    const char* error;
};

void PrintTo(const PeerEndCase& c, std::ostream* out) { *out << c.name; }

const PeerEndCase PeerEndCases[] = {
    {"ResetSeenByTheWrite", true, 1, "Socket Error # 10054\r\nConnection reset by peer."},
    // The peer answers the request with a reset, after its FIN.
    {"CloseSeenByTheRead", false, 1, "Connection Closed Gracefully."},
    // The second write fails on that reset.
    {"CloseSeenByTheSecondWrite", false, 2, "Connection Closed Gracefully."},
};

class PeerEnd : public OpenConnection, public ::testing::WithParamInterface<PeerEndCase> {};

TEST_P(PeerEnd, LastLinesComeBeforeTheEndAndTheEndIsToldRight)
{
    const PeerEndCase& c = GetParam();
    peer->write("1|a\r\n");
    ASSERT_TRUE(peer->waitForBytesWritten(5000));
    if (c.reset) {
        ResetConnection(*peer);
    } else {
        peer->close();
    }
    // No event loop turn: the client has read nothing of it yet.
    for (int i = 0; i < c.writes; ++i) {
        QThread::msleep(50);
        EXPECT_NO_THROW(client.writeLine("0\r\n"));
    }

    std::vector<std::string> lines;
    std::string error;
    const QDeadlineTimer deadline(5000);
    while (error.empty() && !deadline.hasExpired()) {
        try {
            if (std::optional<std::string> line = client.takeLine())
                lines.push_back(*line);
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(lines, std::vector<std::string>({"1|a"}));
    EXPECT_EQ(error, c.error);
    // The error stays, for reads and writes alike.
    EXPECT_THROW(client.takeLine(), std::exception);
    EXPECT_THROW(client.writeLine("1\r\n"), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Ends, PeerEnd, ::testing::ValuesIn(PeerEndCases),
                         [](const ::testing::TestParamInfo<PeerEndCase>& info) { return std::string(info.param.name); });

TEST_F(OpenConnection, RequestsThePeerIsSlowToTakeArriveWholeAndInOrder)
{
    // Far more than the system buffers hold while the peer takes nothing.
    constexpr int Blocks = 256;
    constexpr qsizetype BlockSize = 65536;
    auto block = [](int n) {
        return std::string(BlockSize - 7, static_cast<char>('a' + n % 26)) + std::to_string(100000 + n) + "\n";
    };
    peer->setReadBufferSize(1);
    for (int n = 0; n < Blocks; ++n)
        client.writeLine(block(n));
    QTest::qWait(200);

    peer->setReadBufferSize(0);
    QByteArray received;
    const QDeadlineTimer deadline(20000);
    while (received.size() < Blocks * BlockSize && !deadline.hasExpired()) {
        peer->waitForReadyRead(10);
        received += peer->readAll();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(received.size(), Blocks * BlockSize);
    for (int n = 0; n < Blocks; ++n)
        ASSERT_EQ(received.mid(n * BlockSize, BlockSize).toStdString(), block(n)) << "block " << n;
}

} // namespace
