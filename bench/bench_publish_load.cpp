// Load of "Publish to browsers" on loopback: N event streams (2,000 by
// default) on the web server, a 500-competitor race, then 10 versions pushed
// at the page's pace (one every 500 ms) to all of them. The browsers are a
// small epoll client in a child process, so the server's memory is measured
// on its own. Prints the delivery latency (p50, p95, max), what every
// stream received, and the server's resident memory per stream.
//
//   bench_publish_load [STREAMS]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Journal.h"
#include "SimRace.h"
#include "publish/RaceJson.h"
#include "publish/SnapshotFeed.h"
#include "stream/MessageProcessor.h"
#include "stream/NumberReaders.h"
#include "stream/Reply.h"
#include "webserver/PublishServer.h"

namespace {

constexpr int Updates = 10;
constexpr auto PushInterval = std::chrono::milliseconds(500);

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// The race as the program holds it partway through the men's first run,
// and the next 10 versions as it goes on.
std::vector<PublishedVersion> MakeVersions()
{
    Journal journal;
    SimRaceOptions options;
    options.Competitors = 250;
    SimRace race(journal, options);
    RaceState state;
    ResetRaceData(state.RaceData());
    Announcer announcer;
    CourseBoard board;
    SnapshotFeed feed;
    int64_t last = 0;
    SplitReplyType reply;
    std::vector<PublishedVersion> versions;
    int64_t ms = 40LL * 60 * 1000; // 40 minutes in: about 80 racers through
    double buildMs = 0;
    while (versions.size() < Updates + 1) {
        race.AdvanceTo(ms);
        while (const std::string* line = journal.LineAfter(last)) {
            SplitReply(BytesToText(*line), reply);
            last = TextToInt64(reply.ReplyFields(1));
            if (ProcessReply(reply, state).courseChanged)
                RebuildCourseBoard(state, board);
            announcer.Observe(state, TimeOfDay{11, 0, 0});
        }
        const int64_t started = NowNs();
        auto version = feed.Update(RaceSnapshot(state, board, announcer.Compute(state), LinkStatus{}),
                                   TimeOfDay{11, 0, static_cast<int>(versions.size())});
        buildMs += static_cast<double>(NowNs() - started) / 1e6;
        if (version)
            versions.push_back(std::move(*version));
        ms += 10'000;
    }
    std::printf("a version (snapshot, patch, texts) takes %.1f ms on the GUI thread, on average\n",
                buildMs / static_cast<double>(versions.size()));
    return versions;
}

struct Client {
    int fd = -1;
    std::string pending;
    size_t received = 0;
};

// The browsers: connects them all, reads every stream, and records when the
// frame of each version arrived on each. Talks to the server process over
// two pipes: reads the port, writes "ready" once every stream has its
// snapshot, reads the publish times, writes the results.
int RunClients(int streams, int fromServer, int toServer)
{
    int port = 0;
    if (read(fromServer, &port, sizeof port) != sizeof port)
        return 1;
    const int epoll = epoll_create1(0);
    std::vector<Client> clients(static_cast<size_t>(streams));
    // arrival[version][client], ns; 0 = not yet
    std::vector<std::vector<int64_t>> arrival(Updates + 2, std::vector<int64_t>(static_cast<size_t>(streams), 0));
    const std::string request = "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
    for (int i = 0; i < streams; ++i) {
        Client& c = clients[static_cast<size_t>(i)];
        c.fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            send(c.fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
            std::fprintf(stderr, "stream %d: %s\n", i, std::strerror(errno));
            return 1;
        }
        fcntl(c.fd, F_SETFL, O_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &event);
    }

    size_t frames = 0;
    const size_t wanted = static_cast<size_t>(streams) * (Updates + 1);
    bool readySent = false;
    std::vector<epoll_event> events(512);
    char buffer[65536];
    const int64_t deadline = NowNs() + 120'000'000'000LL;
    while (frames < wanted && NowNs() < deadline) {
        const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 200);
        const int64_t now = NowNs();
        for (int e = 0; e < n; ++e) {
            Client& c = clients[events[static_cast<size_t>(e)].data.u32];
            for (;;) {
                const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                c.received += static_cast<size_t>(got);
                c.pending.append(buffer, static_cast<size_t>(got));
            }
            size_t at;
            while ((at = c.pending.find("\n\n")) != std::string::npos) {
                const std::string frame = c.pending.substr(0, at);
                c.pending.erase(0, at + 2);
                const size_t id = frame.find("\nid: ");
                if (id == std::string::npos)
                    continue;
                const size_t dash = frame.find('-', id);
                const int version = std::stoi(frame.substr(dash + 1, frame.find('\n', dash) - dash - 1));
                if (version >= 1 && version <= Updates + 1) {
                    arrival[static_cast<size_t>(version)][events[static_cast<size_t>(e)].data.u32] = now;
                    ++frames;
                }
            }
        }
        if (!readySent && frames == static_cast<size_t>(streams)) {
            readySent = true;
            const char ready = 'r';
            if (write(toServer, &ready, 1) != 1)
                return 1;
        }
    }
    std::vector<int64_t> published(Updates + 2, 0);
    if (read(fromServer, published.data(), sizeof(int64_t) * published.size()) != static_cast<ssize_t>(sizeof(int64_t) * published.size()))
        return 1;

    std::vector<double> latencies;
    size_t missing = 0;
    for (int v = 2; v <= Updates + 1; ++v) {
        for (int i = 0; i < streams; ++i) {
            const int64_t at = arrival[static_cast<size_t>(v)][static_cast<size_t>(i)];
            if (at == 0)
                ++missing;
            else
                latencies.push_back(static_cast<double>(at - published[static_cast<size_t>(v)]) / 1e6);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    const auto quantile = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * static_cast<double>(latencies.size())))];
    };
    size_t bytes = 0;
    for (const Client& c : clients)
        bytes += c.received;
    std::printf("deliveries: %zu of %zu (missing %zu)\n", latencies.size(), static_cast<size_t>(streams) * Updates, missing);
    std::printf("latency ms: p50 %.1f  p95 %.1f  max %.1f\n", quantile(0.5), quantile(0.95), latencies.empty() ? 0.0 : latencies.back());
    std::printf("received per stream: %.1f KiB (snapshot and %d deltas)\n", static_cast<double>(bytes) / static_cast<double>(streams) / 1024.0, Updates);
    std::fflush(stdout);
    for (Client& c : clients)
        close(c.fd);
    return missing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int streams = argc > 1 ? std::atoi(argv[1]) : 2000;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const std::vector<PublishedVersion> versions = MakeVersions();
    size_t deltaBytes = 0;
    for (size_t i = 1; i < versions.size(); ++i)
        deltaBytes += versions[i].Delta.size();
    std::printf("streams: %d; snapshot %.1f KiB, deltas %.1f KiB on average\n", streams,
                static_cast<double>(versions[0].Snapshot.size()) / 1024.0,
                static_cast<double>(deltaBytes) / Updates / 1024.0);

    std::fflush(stdout);
    int toClients[2];
    int toServer[2];
    if (pipe(toClients) != 0 || pipe(toServer) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(toClients[1]);
        close(toServer[0]);
        _exit(RunClients(streams, toClients[0], toServer[1]));
    }
    close(toClients[0]);
    close(toServer[1]);

    EventHub hub;
    PublishLimits limits;
    limits.MaxStreams = streams + 10;
    limits.MaxPerAddress = streams + 10; // every browser comes from 127.0.0.1 here
    PublishServer server(hub, limits);
    std::string error;
    if (!server.Start("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    hub.Publish(versions[0].Id, versions[0].Snapshot, versions[0].Delta);
    const long idleKiB = ResidentKiB();
    const int port = server.Port();
    const auto connectStart = std::chrono::steady_clock::now();
    if (write(toClients[1], &port, sizeof port) != sizeof port)
        return 1;
    char ready = 0;
    if (read(toServer[0], &ready, 1) != 1) {
        std::fprintf(stderr, "the clients gave up\n");
        return 1;
    }
    const double connectSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - connectStart).count();
    const long connectedKiB = ResidentKiB();
    std::printf("all %d streams had the snapshot after %.2f s; server streams open: %d\n", streams, connectSeconds, server.Streams());
    std::printf("server resident memory: %ld KiB idle, %ld KiB with the streams: %.1f KiB per stream\n", idleKiB,
                connectedKiB, static_cast<double>(connectedKiB - idleKiB) / streams);
    std::fflush(stdout);

    std::vector<int64_t> published(Updates + 2, 0);
    for (int v = 1; v <= Updates; ++v) {
        std::this_thread::sleep_for(PushInterval);
        const PublishedVersion& version = versions[static_cast<size_t>(v)];
        published[version.Id] = NowNs();
        hub.Publish(version.Id, version.Snapshot, version.Delta);
    }
    if (write(toClients[1], published.data(), sizeof(int64_t) * published.size()) != static_cast<ssize_t>(sizeof(int64_t) * published.size()))
        return 1;
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("server resident memory after the updates: %ld KiB\n", ResidentKiB());
    server.Stop();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
