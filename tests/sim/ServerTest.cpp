// The simulator on a loopback socket: one reply per request line, CR LF
// ended and 7-bit ASCII, pipelined requests, several clients, and each
// fault seen by a raw client.

#include <functional>
#include <gtest/gtest.h>

#include "SimClients.h"
#include "TimingSimServer.h"

namespace {

// A journal of five items, 1|T|a .. 5|T|e, served on an ephemeral port.
class Served : public ::testing::Test {
protected:
    // Each letter is a key of its own, so the five Puts make five items numbered 1 to 5 instead of
    // replacing one another.
    Served()
    {
        for (const char* key : {"a", "b", "c", "d", "e"})
            journal.Put(key, u"T|" + AsciiText(key));
    }

    // May be called again within a test; the new server then replaces the old one.
    void Start(SimFaults faults = {})
    {
        server = std::make_unique<TimingSimServer>(journal, faults);
        ASSERT_TRUE(server->Listen(QHostAddress::LocalHost, 0)) << server->ErrorString().toStdString();
    }

    Journal journal;
    std::unique_ptr<TimingSimServer> server;
};

TEST_F(Served, PipelinedRequestsGetOneReplyEachInOrder)
{
    Start();
    RawClient client;
    ASSERT_TRUE(client.Connect(server->ServerPort()));
    // One request split over two writes, the rest in one burst; "abc" and
    // an empty line read as 0.
    client.Send("1");
    // No line can arrive yet, since the "1" has no line end. The 50 ms wait runs the event loop,
    // so that the byte goes out apart from the rest.
    client.Lines(1, 50);
    client.Send("\r\n0\r\n4\r\n5\r\n99\r\nabc\r\n\r\n-3\n");
    // A request gets the first item newer than its number: 1 gives 2|T|b and 4 gives 5|T|e. For 5
    // and 99 nothing is newer, so the bare last number comes back. The request -3 ends in LF alone
    // and is still answered.
    const std::vector<QByteArray> expected = {"2|T|b", "1|T|a", "5|T|e", "5", "5", "1|T|a", "1|T|a", "1|T|a"};
    EXPECT_EQ(client.Lines(expected.size()), expected);

    EXPECT_EQ(client.raw.count("\r\n"), static_cast<qsizetype>(expected.size()));
    for (char byte : client.raw)
        EXPECT_LT(static_cast<unsigned char>(byte), 128);
    // Asking for one line more than is due makes this wait its full 100 ms, long enough for a
    // surplus reply to show up.
    EXPECT_TRUE(client.Lines(expected.size() + 1, 100).size() == expected.size()) << "an extra reply arrived";
}

TEST_F(Served, ClientsArePolledIndependentlyAndSeeChangesAtOnce)
{
    Start();
    RawClient first;
    RawClient second;
    ASSERT_TRUE(first.Connect(server->ServerPort()));
    ASSERT_TRUE(second.Connect(server->ServerPort()));
    EXPECT_EQ(first.Exchange(0), "1|T|a");
    EXPECT_EQ(second.Exchange(3), "4|T|d");
    // The first client continues from its own number although the second has already read further.
    EXPECT_EQ(first.Exchange(1), "2|T|b");

    // Putting an existing key again gives it the next number, 5 + 1 = 6, so a client already at 5
    // sees the change as newer.
    journal.Put("a", u"T|a2");
    EXPECT_EQ(second.Exchange(5), "6|T|a2");
    // One client vanishes abruptly; the other must still be answered, and the server must drop the
    // lost connection from its count.
    first.socket.abort();
    EXPECT_EQ(second.Exchange(6), "6");
    EXPECT_TRUE(WaitUntil([&] { return server->OpenConnections() == 1; }, RawClient::WaitMs));
}

TEST_F(Served, EachFaultStrikesAfterTheGivenNumberOfAnswers)
{
    const struct {
        const char* name;
        SimFaults faults;
        std::function<void(RawClient&)> check;
    } cases[] = {
        {"close", {.CloseAfter = 2}, [](RawClient& c) {
             // Four lines are asked for, but Lines returns early when the server closes, with just
             // the two answers sent before.
             EXPECT_EQ(c.Lines(4).size(), 2u);
             EXPECT_TRUE(c.Closed());
         }},
        {"hang", {.HangAfter = 2}, [](RawClient& c) {
             // The third line never comes, so this runs into its 300 ms limit; the connection must
             // still be up afterwards.
             EXPECT_EQ(c.Lines(3, 300).size(), 2u);
             EXPECT_EQ(c.socket.state(), QAbstractSocket::ConnectedState);
         }},
        {"garbage", {.GarbageAfter = 2}, [](RawClient& c) {
             const auto lines = c.Lines(4);
             ASSERT_EQ(lines.size(), 4u);
             // The junk takes the place of the third answer, so request 2 gets no real reply,
             // while request 3 is answered with 4|T|d.
             EXPECT_EQ(lines[2], GarbageReply());
             EXPECT_TRUE(std::any_of(lines[2].begin(), lines[2].end(), [](char b) { return static_cast<unsigned char>(b) > 127; }));
             EXPECT_EQ(lines[3], "4|T|d") << "answers go on after the junk";
         }},
        {"long line", {.LongLineAfter = 2}, [](RawClient& c) {
             const auto lines = c.Lines(4);
             ASSERT_EQ(lines.size(), 4u);
             EXPECT_EQ(lines[2].size(), 16385);
             EXPECT_EQ(lines[3], "4|T|d");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.faults);
        RawClient client;
        ASSERT_TRUE(client.Connect(server->ServerPort()));
        client.Send("0\r\n1\r\n2\r\n3\r\n");
        c.check(client);
        // Lines returns all lines collected since the connection was made, so the two answers
        // before the fault are still there after the check.
        const auto lines = client.Lines(2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "1|T|a");
        EXPECT_EQ(lines[1], "2|T|b");
    }
}

TEST_F(Served, FaultsCountOnEachConnectionOnItsOwn)
{
    Start({.CloseAfter = 1});
    RawClient first;
    ASSERT_TRUE(first.Connect(server->ServerPort()));
    EXPECT_EQ(first.Exchange(0), "1|T|a");
    RawClient second;
    ASSERT_TRUE(second.Connect(server->ServerPort()));
    // The first connection has used up its single answer, yet this one is served, because it has
    // its own count.
    EXPECT_EQ(second.Exchange(2), "3|T|c");
    // Exchange yields no value when the connection closes without a new line.
    EXPECT_EQ(first.Exchange(1), std::nullopt);
    EXPECT_TRUE(first.Closed());
    EXPECT_EQ(second.Exchange(3), std::nullopt);
}

} // namespace
