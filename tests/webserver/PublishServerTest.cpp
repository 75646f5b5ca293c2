// The server as a browser, or anyone else on the venue network, meets it:
// exact event framing and resume, read-only methods, malformed, oversized
// and wandering requests, ranges and bodies, the connection caps, the
// budget of unfinished heads and the time-outs.

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <thread>

#include "RawClient.h"
#include "webserver/PublishServer.h"

namespace {

using namespace std::chrono_literals;

// Gives each test its own hub and a running server on the loopback address. Tests publish into hub
// after the server has started and expect connected clients to receive it, so the two must live
// side by side; hub is declared first, so it is destroyed last.
class PublishServerTest : public ::testing::Test {
protected:
    // An ASSERT in here only returns from this helper, but a fatal failure during SetUp makes
    // GoogleTest skip the test body, so no test runs with port still 0.
    void StartWith(PublishLimits limits)
    {
        server = std::make_unique<PublishServer>(hub, limits);
        std::string error;
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // the real number can be read only after Start.
        ASSERT_TRUE(server->Start("127.0.0.1", 0, error)) << error;
        port = server->Port();
    }
    void SetUp() override { StartWith({}); }
    void TearDown() override { server.reset(); }

    // Event ids are the hub's run, a dash and the event number, so Id(2) is Run() followed by
    // "-2". The run part is what tells ids of another run apart.
    std::string Id(int n) const { return hub.Run() + "-" + std::to_string(n); }

    // One request on its own connection; the whole answer.
    std::string Ask(const std::string& request)
    {
        RawClient client(port);
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A request
        // without Connection: close holds this call until the server closes by itself or 3 s have
        // passed.
        EXPECT_TRUE(client.Send(request));
        client.ReadToClose();
        return client.Received();
    }

    EventHub hub;
    std::unique_ptr<PublishServer> server;
    int port = 0;
};

TEST_F(PublishServerTest, EventStreamFramingAndLiveDeltas)
{
    hub.Publish(1, R"({"id":1})", "");
    RawClient client(port);
    ASSERT_TRUE(client.Send(Get("/api/v1/events")));
    const std::string snapshot = "event: snapshot\nid: " + Id(1) + "\ndata: {\"id\":1}\n\n";
    ASSERT_TRUE(client.ReadUntil(snapshot));
    EXPECT_EQ(client.StatusLine(), "HTTP/1.1 200 OK");
    const std::string head = client.Received().substr(0, client.Received().find("\r\n\r\n"));
    EXPECT_NE(head.find("Content-Type: text/event-stream"), std::string::npos) << head;
    EXPECT_NE(head.find("Cache-Control: no-store"), std::string::npos) << head;
    EXPECT_EQ(head.find("Content-Length"), std::string::npos) << head;
    EXPECT_EQ(head.find("chunked"), std::string::npos) << "events are written as they are: " << head;
    EXPECT_EQ(client.Body(), "retry: 3000\n\n" + snapshot);

    // The client is already connected and up to date, so it is sent the step from 1 to 2 and not
    // another snapshot.
    hub.Publish(2, R"({"id":2})", R"({"id":2,"from":1})");
    const std::string delta = "event: delta\nid: " + Id(2) + "\ndata: {\"id\":2,\"from\":1}\n\n";
    ASSERT_TRUE(client.ReadUntil(delta));
    EXPECT_EQ(client.Body(), "retry: 3000\n\n" + snapshot + delta);
    EXPECT_EQ(server->Streams(), 1);
}

// A browser asks for compression; events must still arrive one by one, as sent.
TEST_F(PublishServerTest, EventsUncompressedWhateverTheBrowserAccepts)
{
    hub.Publish(1, "{}", "");
    RawClient client(port);
    ASSERT_TRUE(client.Send(Get("/api/v1/events", "Accept-Encoding: gzip, deflate, br\r\n")));
    ASSERT_TRUE(client.ReadUntil("event: snapshot\nid: " + Id(1) + "\ndata: {}\n\n"));
    EXPECT_EQ(client.Received().find("Content-Encoding"), std::string::npos);
}

// A browser that reconnects sends the last id it saw.
TEST_F(PublishServerTest, ResumeByLastEventId)
{
    hub.Publish(1, "{1}", "");
    hub.Publish(2, "{2}", "<1-2>");
    hub.Publish(3, "{3}", "<2-3>");
    struct Case {
        std::string LastId;
        std::string Expected;
    };
    // An id of this run that lies behind the newest event gets just the deltas it lacks: after 1
    // come <1-2> and <2-3>, after 2 only <2-3>. No id, another run's, one ahead of the newest or
    // an unreadable one gets the snapshot of 3.
    const Case cases[] = {
        {Id(1), "event: delta\nid: " + Id(2) + "\ndata: <1-2>\n\nevent: delta\nid: " + Id(3) + "\ndata: <2-3>\n\n"},
        {Id(2), "event: delta\nid: " + Id(3) + "\ndata: <2-3>\n\n"},
        {"", "event: snapshot\nid: " + Id(3) + "\ndata: {3}\n\n"},
        {"1-2", "event: snapshot\nid: " + Id(3) + "\ndata: {3}\n\n"}, // an earlier run of the program
        {Id(99), "event: snapshot\nid: " + Id(3) + "\ndata: {3}\n\n"},
        {"garbage", "event: snapshot\nid: " + Id(3) + "\ndata: {3}\n\n"},
        {"?after=" + Id(2), "event: delta\nid: " + Id(3) + "\ndata: <2-3>\n\n"}, // a page that loaded the snapshot
    };
    for (const Case& c : cases) {
        RawClient client(port);
        const bool query = c.LastId.starts_with("?");
        ASSERT_TRUE(client.Send(Get("/api/v1/events" + (query ? c.LastId : ""),
                                    c.LastId.empty() || query ? "" : "Last-Event-ID: " + c.LastId + "\r\n")));
        // The response head ends in CR LF pairs, so the first "\n\n" is the one after the retry
        // line.
        client.ReadUntil("\n\n", 1000);
        // Six characters are enough to name the last event: "2-3>" with its blank line ends the
        // second delta but not the first, which ends in "1-2>".
        client.ReadUntil(c.Expected.substr(c.Expected.size() - 6), 1000);
        std::this_thread::sleep_for(50ms); // nothing more may follow
        // This text does not come, so the call just collects for 100 ms; a surplus event would
        // then make the exact comparison below fail.
        client.ReadUntil("never", 100);
        EXPECT_EQ(client.Body(), "retry: 3000\n\n" + c.Expected) << "Last-Event-ID " << c.LastId;
    }
}

TEST_F(PublishServerTest, PagesAndSnapshotWithTheirHeaders)
{
    hub.Publish(1, R"({"race":{}})", "");
    // The venue page at each of its addresses, and the stream overlays.
    const struct {
        const char* path;
        const char* script;
    } pages[] = {{"/", "/app.js"},
                 {"/men", "/app.js"},
                 {"/ladies", "/app.js"},
                 {"/results?gender=men&run=2", "/app.js"},
                 {"/bib/12", "/app.js"},
                 {"/overlay/finish", "/overlay.js"},
                 {"/overlay/oncourse?delay=30", "/overlay.js"},
                 {"/overlay/top?n=5", "/overlay.js"},
                 {"/overlay/start", "/overlay.js"}};
    for (const auto& page : pages) {
        const char* path = page.path;
        const std::string answer = Ask(Get(path, "Connection: close\r\n"));
        EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << path;
        EXPECT_NE(answer.find("Content-Type: text/html; charset=utf-8"), std::string::npos) << path;
        EXPECT_NE(answer.find("Content-Security-Policy: default-src 'none'; script-src 'self';"), std::string::npos) << path;
        EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos) << path;
        EXPECT_NE(answer.find("<script src=\"" + std::string(page.script) + "\">"), std::string::npos) << path;
    }
    for (const char* path : {"/bib/", "/bib/123456789", "/bib/1-2", "/men/", "/index.html"})
        EXPECT_TRUE(Ask(Get(path, "Connection: close\r\n")).starts_with("HTTP/1.1 404")) << path;
    EXPECT_NE(Ask(Get("/app.js", "Connection: close\r\n")).find("Content-Type: text/javascript"), std::string::npos);
    const std::string snapshot = Ask(Get("/api/v1/snapshot.json", "Connection: close\r\n"));
    EXPECT_NE(snapshot.find("Content-Type: application/json"), std::string::npos);
    EXPECT_EQ(snapshot.substr(snapshot.find("\r\n\r\n") + 4), R"({"race":{}})");
    EXPECT_NE(snapshot.find("X-Event-Id: " + Id(1) + "\r\n"), std::string::npos) << "where its stream goes on";
    EXPECT_EQ(snapshot.find("Access-Control-Allow-Origin"), std::string::npos) << "the page's own origin only";

    const std::string head = Ask("HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "") << "HEAD has no body";
}

TEST_F(PublishServerTest, OnlyGetAndHead)
{
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        const std::string answer =
            Ask(std::string(method) + " /api/v1/snapshot.json HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nConnection: close\r\n\r\nabcd");
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 405") << method;
        EXPECT_NE(answer.find("Allow: GET, HEAD"), std::string::npos) << method;
    }
}

std::string Gunzipped(const std::string& bytes)
{
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : "(not gzip)";
}

// A phone that takes gzip gets the snapshot and the page files compressed;
// one that refuses it, or names none, gets them plain.
TEST_F(PublishServerTest, GzipWhenTheBrowserTakesIt)
{
    const std::string json = R"({"race":{"name":")" + std::string(2000, 'x') + R"("}})";
    hub.Publish(1, json, "");
    struct Case {
        const char* AcceptEncoding;
        bool Gzip;
    };
    for (const Case c : {Case{"gzip, deflate, br", true}, Case{"br;q=1.0, GZIP;q=0.5", true}, Case{"gzip;q=0", false},
                         Case{"deflate", false}, Case{"", false}}) {
        const std::string headers = std::string(*c.AcceptEncoding ? "Accept-Encoding: " : "") + c.AcceptEncoding +
                                    (*c.AcceptEncoding ? "\r\n" : "") + "Connection: close\r\n";
        RawClient client(port);
        ASSERT_TRUE(client.Send(Get("/api/v1/snapshot.json", headers)));
        client.ReadToClose();
        const bool zipped = client.Received().find("Content-Encoding: gzip\r\n") != std::string::npos;
        EXPECT_EQ(zipped, c.Gzip) << c.AcceptEncoding;
        EXPECT_EQ(zipped ? Gunzipped(client.Body()) : client.Body(), json) << c.AcceptEncoding;
    }
    RawClient page(port);
    ASSERT_TRUE(page.Send(Get("/app.js", "Accept-Encoding: gzip\r\nConnection: close\r\n")));
    page.ReadToClose();
    EXPECT_NE(Gunzipped(page.Body()).find("EventSource"), std::string::npos);
}

// Any Range header gets the whole body once, never a part list that adds
// up to more than it: a page needs no ranges.
TEST_F(PublishServerTest, RangesAreNotServed)
{
    const std::string json = R"({"race":")" + std::string(3000, 'r') + R"("})";
    hub.Publish(1, json, "");
    std::string thousand = "bytes=0-";
    for (int i = 1; i < 1000; ++i)
        thousand += ",0-";
    for (const std::string& range : {thousand, std::string("bytes=0-0"), std::string("bytes=-5"),
                                     std::string("bytes=0-10,20-30"), std::string("pages=1")}) {
        RawClient client(port);
        ASSERT_TRUE(client.Send(Get("/api/v1/snapshot.json", "Range: " + range + "\r\nConnection: close\r\n")));
        client.ReadToClose();
        EXPECT_EQ(client.StatusLine(), "HTTP/1.1 200 OK") << range.substr(0, 20);
        EXPECT_NE(client.Received().find("Accept-Ranges: none\r\n"), std::string::npos);
        EXPECT_EQ(client.Received().find("multipart"), std::string::npos);
        EXPECT_EQ(client.Body(), json) << range.substr(0, 20);
    }
}

// A results page sends no body: one that comes is refused unread and the
// connection ends, whatever the method.
TEST_F(PublishServerTest, RequestBodiesAreRefused)
{
    for (const std::string& framing : {std::string("Content-Length: 100000\r\n"), std::string("Transfer-Encoding: chunked\r\n")}) {
        RawClient client(port);
        ASSERT_TRUE(client.Send(Get("/api/v1/snapshot.json", framing) + std::string(1000, 'b')));
        EXPECT_TRUE(client.ReadToClose()) << framing;
        EXPECT_TRUE(client.Received().starts_with("HTTP/1.1 413")) << framing << client.Received();
    }
    EXPECT_TRUE(Ask(Get("/", "Content-Length: 0\r\nConnection: close\r\n")).starts_with("HTTP/1.1 200"));
}

TEST_F(PublishServerTest, NothingOutsideTheRoutes)
{
    for (const char* path : {"/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/app.js/../../../etc/passwd",
                             "/api/v1/../../../../etc/passwd", "//etc/passwd", "/CMakeLists.txt", "/api/v1/settings",
                             "/api/v1/log", "/bib/12/../../../etc/passwd", "/page/app.js", "/overlay/results",
                             "/overlay/finish/../../etc/passwd", "/overlay/"}) {
        const std::string answer = Ask(Get(path, "Connection: close\r\n"));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 404") || answer.starts_with("HTTP/1.1 400")) << path << ": " << answer;
        EXPECT_EQ(answer.find("root:"), std::string::npos) << path;
    }
}

TEST_F(PublishServerTest, MalformedAndOversizedHeads)
{
    EXPECT_TRUE(Ask("HELLO\r\n\r\n").starts_with("HTTP/1.1 400")) << Ask("HELLO\r\n\r\n");
    EXPECT_TRUE(Ask("GET / HTTP/1.7\r\n\r\n").starts_with("HTTP/1.1 400"));

    // 7000 bytes of padding plus the other lines stay below 8192; 8200 bytes exceed it on their
    // own.
    const auto withHeader = [](size_t size) { return Get("/", "X-Pad: " + std::string(size, 'a') + "\r\nConnection: close\r\n"); };
    EXPECT_TRUE(Ask(withHeader(7000)).starts_with("HTTP/1.1 200")) << "a head under 8 KB is served";
    const std::string refused = Ask(withHeader(8200));
    EXPECT_TRUE(refused.starts_with("HTTP/1.1 431")) << refused.substr(0, 200);
    // Many small lines add up just the same.
    std::string many;
    // Each line has 22 to 24 bytes, 9490 in all, above 8192 though no single line is long.
    for (int i = 0; i < 400; ++i)
        many += "X-Line-" + std::to_string(i) + ": abcdefghij\r\n";
    EXPECT_TRUE(Ask(Get("/", many)).starts_with("HTTP/1.1 431"));
}

TEST(PublishServerLimits, ConnectionCapsPerAddressAndStreams)
{
    EventHub hub;
    hub.Publish(1, "{}", "");
    PublishLimits limits;
    limits.MaxPerAddress = 3;
    limits.MaxStreams = 2;
    PublishServer server(hub, limits);
    std::string error;
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;

    std::vector<std::unique_ptr<RawClient>> streams;
    // Waiting for each snapshot makes sure both streams are counted before the third asks.
    for (int i = 0; i < 2; ++i) {
        streams.push_back(std::make_unique<RawClient>(server.Port()));
        ASSERT_TRUE(streams.back()->Send(Get("/api/v1/events")));
        ASSERT_TRUE(streams.back()->ReadUntil("event: snapshot"));
    }
    RawClient third(server.Port());
    // The third connection is still within MaxPerAddress, so the 503 comes from MaxStreams. It has
    // to be gone again before keptAlive connects, which would otherwise be the fourth from this
    // address.
    ASSERT_TRUE(third.Send(Get("/api/v1/events", "Connection: close\r\n")));
    third.ReadToClose();
    EXPECT_TRUE(third.Received().starts_with("HTTP/1.1 503")) << "only two browsers: " << third.Received();

    // Three connections from this address are open now (two streams and a
    // kept-alive one); a fourth is refused at once.
    RawClient keptAlive(server.Port());
    ASSERT_TRUE(keptAlive.Send(Get("/")));
    ASSERT_TRUE(keptAlive.ReadUntil("</html>"));
    RawClient fourth(server.Port());
    // The result is not checked, because the server may close before the request is written.
    fourth.Send(Get("/"));
    fourth.ReadToClose();
    EXPECT_TRUE(fourth.Received().starts_with("HTTP/1.1 503")) << fourth.Received();

    streams.clear(); // the browsers leave; their places are free again
    bool served = false;
    // The server notices the departures in its own time, so this tries up to 40 times; each failed
    // client is destroyed before the next connects and so holds no place.
    for (int attempt = 0; attempt < 40 && !served; ++attempt) {
        RawClient again(server.Port());
        again.Send(Get("/api/v1/events"));
        served = again.ReadUntil("event: snapshot", 500);
        if (!served)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(served);
}

// A crowd that leaves makes the server hand memory back at a quiet moment:
// the browsers still there keep their streams; a server stopped with a
// crowd on goes cleanly, its connections leaving as it does.
TEST(PublishServerLimits, ACrowdLeavingKeepsTheRestServed)
{
    EventHub hub;
    hub.Publish(1, "{}", "");
    PublishLimits limits;
    limits.MaxPerAddress = 2'000;
    limits.MaxHeadsPerAddress = limits.MaxHeads = 2'000; // the crowd's heads all arrive at once
    PublishServer server(hub, limits);
    std::string error;
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;

    const auto arrive = [&](std::vector<std::unique_ptr<RawClient>>& crowd, int count) {
        for (int i = 0; i < count; ++i) {
            crowd.push_back(std::make_unique<RawClient>(server.Port()));
            ASSERT_TRUE(crowd.back()->Send(Get("/api/v1/events")));
        }
        for (const auto& browser : crowd)
            ASSERT_TRUE(browser->ReadUntil("event: snapshot"));
    };
    const auto waitForStreams = [&](int count) {
        for (int i = 0; i < 100 && server.Streams() != count; ++i)
            std::this_thread::sleep_for(20ms);
        ASSERT_EQ(server.Streams(), count);
    };

    std::vector<std::unique_ptr<RawClient>> staying;
    std::vector<std::unique_ptr<RawClient>> crowd;
    arrive(staying, 100);
    arrive(crowd, 1'100);
    crowd.clear();
    waitForStreams(100);
    std::this_thread::sleep_for(800ms); // past the quiet moment

    hub.Publish(2, "{}", R"({"from":1})");
    for (const auto& browser : staying)
        ASSERT_TRUE(browser->ReadUntil("event: delta"));
    RawClient page(server.Port());
    ASSERT_TRUE(page.Send(Get("/", "Connection: close\r\n")));
    page.ReadToClose();
    EXPECT_TRUE(page.Received().starts_with("HTTP/1.1 200")) << page.Received();

    // Stopped with a crowd on: the connections go as the server does.
    arrive(crowd, 1'100);
    server.Stop();
    EXPECT_FALSE(server.Running());
}

TEST(PublishServerLimits, IdleAndSlowConnectionsAreClosed)
{
    EventHub hub;
    PublishLimits limits;
    limits.HeadTimeout = 300ms;
    limits.IdleTimeout = 300ms;
    PublishServer server(hub, limits);
    std::string error;
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;

    RawClient silent(server.Port());
    // ReadToClose is true only for a close it has seen, so running into the 3 s fails the test;
    // the limit of 300 ms leaves ample room.
    EXPECT_TRUE(silent.ReadToClose(3000)) << "a connection that says nothing";

    RawClient slow(server.Port());
    const auto started = std::chrono::steady_clock::now();
    bool closed = false;
    for (int i = 0; i < 30 && !closed; ++i) { // one byte every 50 ms never ends a head in time
        // ReadToClose(50) both paces the bytes and notices the close; a failed Send counts as
        // closed too.
        closed = !slow.Send("G") || slow.ReadToClose(50);
    }
    EXPECT_TRUE(closed || slow.ReadToClose(1000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);

    RawClient kept(server.Port());
    ASSERT_TRUE(kept.Send(Get("/")));
    ASSERT_TRUE(kept.ReadUntil("</html>"));
    EXPECT_TRUE(kept.ReadToClose(3000)) << "a kept-alive connection with nothing more to ask";
}

// Connections that never finish their request head, from many addresses:
// the oldest unfinished heads go first, so a browser that sends a whole
// request is served while the budget is full, again and again.
TEST(PublishServerLimits, HalfOpenHeadsNeverLockBrowsersOut)
{
    EventHub hub;
    hub.Publish(1, "{}", "");
    PublishLimits limits;
    limits.MaxHeads = 12;
    limits.MaxHeadsPerAddress = 4;
    limits.HeadTimeout = 30s; // only the budget closes them here
    PublishServer server(hub, limits);
    std::string error;
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;

    // Five addresses, five unfinished heads each: more than each address and
    // the whole budget may hold.
    std::vector<std::unique_ptr<RawClient>> halfOpen;
    for (int a = 0; a < 5; ++a) {
        const std::string from = "127.0.0." + std::to_string(10 + a);
        for (int i = 0; i < 5; ++i) {
            halfOpen.push_back(std::make_unique<RawClient>(server.Port(), from.c_str()));
            ASSERT_TRUE(halfOpen.back()->Send("GET / HTTP/1.1\r\nHost: venue\r\nX-Slow: "));
            std::this_thread::sleep_for(5ms); // arrival order is age order
        }
    }
    // The first of each address went for its address's fifth.
    EXPECT_TRUE(halfOpen[0]->ReadToClose(2000));
    EXPECT_FALSE(halfOpen[24]->ReadToClose(200)) << "the newest head is kept";

    for (int phone = 0; phone < 5; ++phone) {
        RawClient page(server.Port(), "127.0.0.99");
        ASSERT_TRUE(page.Send(Get("/", "Connection: close\r\n")));
        EXPECT_TRUE(page.ReadUntil("</html>", 2000)) << "phone " << phone << ": " << page.Received();
        RawClient stream(server.Port(), "127.0.0.99");
        ASSERT_TRUE(stream.Send(Get("/api/v1/events")));
        EXPECT_TRUE(stream.ReadUntil("event: snapshot", 2000)) << "phone " << phone;
        // The attackers come back at once.
        for (int i = 0; i < 4; ++i) {
            halfOpen.push_back(std::make_unique<RawClient>(server.Port(), ("127.0.0." + std::to_string(10 + i)).c_str()));
            halfOpen.back()->Send("GET / HTTP/1.1\r\nX-Slow: ");
        }
    }
}

// A browser that stops reading is dropped once a write waits too long; what
// was queued for it goes with it.
TEST(PublishServerLimits, StalledReaderIsDropped)
{
    EventHub hub;
    hub.Publish(1, "{}", "");
    PublishLimits limits;
    limits.WriteTimeout = 300ms;
    PublishServer server(hub, limits);
    std::string error;
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
    RawClient stalled(server.Port());
    ASSERT_TRUE(stalled.Send(Get("/api/v1/events")));
    ASSERT_TRUE(stalled.ReadUntil("event: snapshot"));
    ASSERT_EQ(server.Streams(), 1);
    const std::string big(4 << 20, 'x'); // more than the socket buffers hold
    for (int id = 2; id < 6 && server.Streams() == 1; ++id) {
        hub.Publish(static_cast<uint64_t>(id), big, "");
        std::this_thread::sleep_for(200ms);
    }
    for (int i = 0; i < 50 && server.Streams() != 0; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Streams(), 0);
}

TEST(PublishServerStart, AddressInUseIsReported)
{
    EventHub hub;
    PublishServer first(hub);
    std::string error;
    ASSERT_TRUE(first.Start("127.0.0.1", 0, error));
    PublishServer second(hub);
    // The first server is still alive and keeps its port, so the second cannot listen there.
    EXPECT_FALSE(second.Start("127.0.0.1", first.Port(), error));
    EXPECT_NE(error.find("Cannot listen on 127.0.0.1:"), std::string::npos) << error;
    EXPECT_FALSE(second.Running());
}

} // namespace
