// Load of "Publish to browsers" on loopback, the event-driven server side by
// side with the thread-per-connection one it replaced (bench/legacy), in one
// run. For each server:
//   - N event streams (10,000 by default): how many are served, the server's
//     CPU while they idle, the resident memory they add and what is left
//     once they go, and how long 10 versions (one every 500 ms) take from
//     the publish to every stream (p50, p99);
//   - 5,000 half-open connections from 250 addresses (a partial request
//     head, a byte every 2 s, back at once when dropped) while a phone asks
//     for the page and the stream 20 times: how often both came within 1 s;
//   - a Range header of 1,000 ranges, 4 requests at once: the bytes answered
//     and the resident memory it takes.
// The browsers are epoll clients in child processes, so the server's CPU and
// memory are its own; each server runs in a process of its own too, so what
// the first one freed is neither counted nor reused by the second. The broker's rows are bench_broker_fanout (fan-out to
// 1,000 subscribers) and the broker tests (the late subscriber).
//
//   bench_publish_load [STREAMS] [--new-only]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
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
#ifdef GLIDEPANE_LEGACY_SERVER
#include "legacy/LegacyPublishServer.h"
#endif

namespace {

constexpr int Updates = 10;
constexpr auto PushInterval = std::chrono::milliseconds(500);
constexpr int HalfOpen = 5000;
constexpr int HalfOpenAddresses = 250;
constexpr int PhoneTries = 20;
constexpr int RangeRequests = 4;

// The steady clock is shared by all processes of the machine on Linux, which lets the child
// subtract the parent's publish times from its own arrival times.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// rfind with position 0 matches only at the start of the line. stol skips the blanks before the
// number and stops at the unit; the result is 0 if the line is not there.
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

int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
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
    while (versions.size() < Updates + 1) {
        race.AdvanceTo(ms);
        while (const std::string* line = journal.LineAfter(last)) {
            SplitReply(BytesToText(*line), reply);
            last = TextToInt64(reply.ReplyFields(1));
            if (ProcessReply(reply, state).courseChanged)
                RebuildCourseBoard(state, board);
            announcer.Observe(state, TimeOfDay{11, 0, 0});
        }
        auto version = feed.Update(RaceSnapshot(state, board, announcer.Compute(state), LinkStatus{}),
                                   TimeOfDay{11, 0, static_cast<int>(versions.size())});
        if (version)
            versions.push_back(std::move(*version));
        ms += 10'000;
    }
    return versions;
}

int Connect(int port, const char* from = nullptr)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes)
{
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Reads from fd until text holds until, the peer closes or the deadline passes.
bool ReadUntil(int fd, std::string& text, const std::string& until, int64_t deadlineNs)
{
    char buffer[16384];
    while (text.find(until) == std::string::npos) {
        const int64_t left = (deadlineNs - NowNs()) / 1'000'000;
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return text.find(until) != std::string::npos;
        text.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

template <class T>
bool ReadValue(int fd, T& value)
{
    return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}
template <class T>
bool WriteValue(int fd, const T& value)
{
    return write(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

struct StreamReport {
    int served = 0;
    size_t deliveries = 0;
    size_t missing = 0;
    double p50 = 0;
    double p99 = 0;
};

// The browsers: connects them all, reads every stream on a few threads of
// their own (phones are many devices: one reading thread would measure
// itself), and records when the frame of each version arrived on each.
// Over the pipes: reads the port, writes how many have the snapshot, reads
// the publish times, writes the report, waits for the word to leave and
// closes every stream.
int RunStreamClients(int streams, int fromServer, int toServer)
{
    constexpr int Readers = 4;
    int port = 0;
    if (!ReadValue(fromServer, port))
        return 1;
    std::vector<int> fds(static_cast<size_t>(streams), -1);
    std::vector<std::string> pending(static_cast<size_t>(streams));
    std::vector<std::vector<int64_t>> arrival(Updates + 2, std::vector<int64_t>(static_cast<size_t>(streams), 0));
    std::vector<char> hasSnapshot(static_cast<size_t>(streams), 0);
    std::atomic<int> withSnapshot{0};
    std::atomic<bool> stop{false};
    int epolls[Readers];
    for (int& epoll : epolls)
        epoll = epoll_create1(0);
    const std::string request = "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
    for (int i = 0; i < streams; ++i) {
        const int fd = Connect(port);
        if (fd < 0 || !SendAll(fd, request))
            continue;
        fcntl(fd, F_SETFL, O_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(epolls[i % Readers], EPOLL_CTL_ADD, fd, &event);
        fds[static_cast<size_t>(i)] = fd;
    }
    const auto read = [&](int epoll) {
        std::vector<epoll_event> events(512);
        std::vector<char> buffer(65536);
        while (!stop) {
            const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 50);
            const int64_t now = NowNs();
            for (int e = 0; e < n; ++e) {
                const uint32_t i = events[static_cast<size_t>(e)].data.u32;
                std::string& text = pending[i];
                for (;;) {
                    const ssize_t got = recv(fds[i], buffer.data(), buffer.size(), 0);
                    if (got <= 0) {
                        if (got == 0)
                            epoll_ctl(epoll, EPOLL_CTL_DEL, fds[i], nullptr);
                        break;
                    }
                    text.append(buffer.data(), static_cast<size_t>(got));
                }
                size_t at;
                while ((at = text.find("\n\n")) != std::string::npos) {
                    const size_t id = text.find("\nid: ");
                    if (id != std::string::npos && id < at) {
                        const int version = std::atoi(text.c_str() + text.find('-', id) + 1);
                        if (version >= 1 && version <= Updates + 1) {
                            arrival[static_cast<size_t>(version)][i] = now;
                            if (!hasSnapshot[i]) {
                                hasSnapshot[i] = 1;
                                ++withSnapshot;
                            }
                        }
                    }
                    text.erase(0, at + 2);
                }
            }
        }
    };
    std::vector<std::thread> readers;
    for (const int epoll : epolls)
        readers.emplace_back(read, epoll);

    const int64_t connectDeadline = NowNs() + 60'000'000'000LL;
    while (withSnapshot < streams && NowNs() < connectDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int served = withSnapshot;
    if (!WriteValue(toServer, served))
        return 1;
    std::vector<int64_t> published(Updates + 2, 0);
    if (::read(fromServer, published.data(), sizeof(int64_t) * published.size()) <= 0)
        return 1;
    std::this_thread::sleep_for(std::chrono::seconds(3)); // the last version's frames still on their way
    stop = true;
    for (std::thread& reader : readers)
        reader.join();

    StreamReport report;
    report.served = served;
    std::vector<double> latencies;
    for (int v = 2; v <= Updates + 1; ++v) {
        for (int i = 0; i < streams; ++i) {
            if (!hasSnapshot[static_cast<size_t>(i)])
                continue;
            const int64_t at = arrival[static_cast<size_t>(v)][static_cast<size_t>(i)];
            if (at == 0)
                ++report.missing;
            else
                latencies.push_back(static_cast<double>(at - published[static_cast<size_t>(v)]) / 1e6);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    const auto quantile = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * static_cast<double>(latencies.size())))];
    };
    report.deliveries = latencies.size();
    report.p50 = quantile(0.5);
    report.p99 = quantile(0.99);
    if (!WriteValue(toServer, report))
        return 1;
    char leave = 0;
    if (::read(fromServer, &leave, 1) != 1)
        return 1;
    for (const int fd : fds)
        if (fd >= 0)
            close(fd);
    return WriteValue(toServer, leave) ? 0 : 1;
}

// Holds HalfOpen unfinished request heads from HalfOpenAddresses loopback
// addresses: a byte every 2 s, and a new one at once for each dropped.
// Writes 'h' once all are open; ends when the pipe says so.
int RunHalfOpen(int port, int fromServer, int toServer)
{
    const int epoll = epoll_create1(0);
    std::vector<int> fds(HalfOpen, -1);
    std::vector<std::string> addresses;
    for (int a = 0; a < HalfOpenAddresses; ++a)
        addresses.push_back("127.1." + std::to_string(a / 200) + "." + std::to_string(a % 200 + 1));
    long reconnects = 0;
    const auto open = [&](int i) {
        const int fd = Connect(port, addresses[static_cast<size_t>(i % HalfOpenAddresses)].c_str());
        fds[static_cast<size_t>(i)] = fd;
        if (fd < 0)
            return;
        SendAll(fd, "GET / HTTP/1.1\r\nHost: venue\r\nX-Slow: ");
        fcntl(fd, F_SETFL, O_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
    };
    for (int i = 0; i < HalfOpen; ++i)
        open(i);
    const char holding = 'h';
    if (write(toServer, &holding, 1) != 1)
        return 1;
    std::vector<epoll_event> events(1024);
    int64_t nextTrickle = NowNs() + 2'000'000'000LL;
    const int64_t deadline = NowNs() + 120'000'000'000LL;
    char buffer[4096];
    while (NowNs() < deadline) {
        pollfd stop{fromServer, POLLIN, 0};
        if (poll(&stop, 1, 0) > 0)
            break;
        const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 50);
        for (int e = 0; e < n; ++e) {
            const uint32_t i = events[static_cast<size_t>(e)].data.u32;
            const ssize_t got = recv(fds[i], buffer, sizeof buffer, 0);
            if (got > 0 && !(events[static_cast<size_t>(e)].events & EPOLLRDHUP))
                continue;
            close(fds[i]);
            ++reconnects;
            open(static_cast<int>(i));
        }
        if (NowNs() >= nextTrickle) {
            nextTrickle += 2'000'000'000LL;
            for (int i = 0; i < HalfOpen; ++i)
                if (fds[static_cast<size_t>(i)] >= 0)
                    send(fds[static_cast<size_t>(i)], "a", 1, MSG_NOSIGNAL);
        }
    }
    for (const int fd : fds)
        if (fd >= 0)
            close(fd);
    return WriteValue(toServer, reconnects) ? 0 : 1;
}

struct Figures {
    int streamsServed = 0;
    double idleCpuPercent = 0;
    double addedMiB = 0;
    double leftMiB = 0;
    int threadsWithStreams = 0;
    int threadsAfter = 0;
    StreamReport latency;
    int phonesInTime = 0;
    double phoneMedianMs = 0;
    long attackerReconnects = 0;
    double rangeAnsweredMiB = 0;
    double rangePeakMiB = 0;
    double rangeLeftMiB = 0;
};

pid_t Fork(const std::function<int()>& child)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    return pid;
}

// One server through the three phases, a fresh one for each. S is the
// server class, L its limits.
template <class S, class L>
Figures Measure(const char* name, int streams, const std::vector<PublishedVersion>& versions)
{
    Figures f;
    std::printf("\n%s server\n", name);
    {
        EventHub hub;
        L limits;
        limits.MaxStreams = streams + 10;
        // Every browser of this phase comes from 127.0.0.1, and connects at once.
        limits.MaxPerAddress = streams + 10;
        if constexpr (requires { limits.MaxHeadsPerAddress; })
            limits.MaxHeadsPerAddress = limits.MaxHeads;
        S server(hub, limits);
        std::string error;
        if (!server.Start("127.0.0.1", 0, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return f;
        }
        hub.Publish(versions[0].Id, versions[0].Snapshot, versions[0].Delta);
        int toClients[2];
        int toServer[2];
        if (pipe(toClients) != 0 || pipe(toServer) != 0)
            return f;
        const pid_t child = Fork([&] { return RunStreamClients(streams, toClients[0], toServer[1]); });
        const long idleKiB = ResidentKiB();
        const int port = server.Port();
        WriteValue(toClients[1], port);
        ReadValue(toServer[0], f.streamsServed);
        std::printf("  %d of %d streams have the snapshot; the server counts %d\n", f.streamsServed, streams, server.Streams());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpuBefore = ProcessCpuSeconds();
        const int64_t idleStart = NowNs();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        f.idleCpuPercent = (ProcessCpuSeconds() - cpuBefore) / (static_cast<double>(NowNs() - idleStart) / 1e9) * 100.0;
        f.addedMiB = static_cast<double>(ResidentKiB() - idleKiB) / 1024.0;
        f.threadsWithStreams = ThreadCount();
        std::printf("  idle: %.2f %% of a core; +%.1f MiB resident; %d threads\n", f.idleCpuPercent, f.addedMiB,
                    f.threadsWithStreams);
        std::vector<int64_t> published(Updates + 2, 0);
        for (int v = 1; v <= Updates; ++v) {
            std::this_thread::sleep_for(PushInterval);
            const PublishedVersion& version = versions[static_cast<size_t>(v)];
            published[version.Id] = NowNs();
            hub.Publish(version.Id, version.Snapshot, version.Delta);
        }
        if (write(toClients[1], published.data(), sizeof(int64_t) * published.size()) <= 0)
            return f;
        ReadValue(toServer[0], f.latency);
        std::printf("  a version to every stream: p50 %.1f ms, p99 %.1f ms (%zu deliveries, %zu missing)\n",
                    f.latency.p50, f.latency.p99, f.latency.deliveries, f.latency.missing);
        const char leave = 'l';
        if (!WriteValue(toClients[1], leave))
            return f;
        char left = 0;
        ReadValue(toServer[0], left);
        for (int i = 0; i < 50 && server.Streams() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        f.leftMiB = static_cast<double>(ResidentKiB() - idleKiB) / 1024.0;
        f.threadsAfter = ThreadCount();
        std::printf("  after they went: +%.1f MiB resident, %d threads\n", f.leftMiB, f.threadsAfter);
        waitpid(child, nullptr, 0);
        close(toClients[0]);
        close(toClients[1]);
        close(toServer[0]);
        close(toServer[1]);
    }
    {
        EventHub hub;
        S server(hub, L{}); // as the program starts it
        std::string error;
        if (!server.Start("127.0.0.1", 0, error))
            return f;
        hub.Publish(versions[0].Id, versions[0].Snapshot, versions[0].Delta);
        int toAttackers[2];
        int fromAttackers[2];
        if (pipe(toAttackers) != 0 || pipe(fromAttackers) != 0)
            return f;
        const int port = server.Port();
        const pid_t child = Fork([&] { return RunHalfOpen(port, toAttackers[0], fromAttackers[1]); });
        char holding = 0;
        ReadValue(fromAttackers[0], holding);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::vector<double> times;
        for (int attempt = 0; attempt < PhoneTries; ++attempt) {
            const int64_t start = NowNs();
            const int64_t deadline = start + 3'000'000'000LL;
            bool ok = false;
            const int page = Connect(port);
            std::string text;
            if (page >= 0 && SendAll(page, "GET / HTTP/1.1\r\nHost: venue\r\nConnection: close\r\n\r\n") &&
                ReadUntil(page, text, "</html>", deadline) && text.starts_with("HTTP/1.1 200")) {
                const int stream = Connect(port);
                std::string events;
                ok = stream >= 0 && SendAll(stream, "GET /api/v1/events HTTP/1.1\r\nHost: venue\r\n\r\n") &&
                     ReadUntil(stream, events, "event: snapshot", deadline);
                if (stream >= 0)
                    close(stream);
            }
            if (page >= 0)
                close(page);
            const double ms = static_cast<double>(NowNs() - start) / 1e6;
            times.push_back(ok ? ms : 1e9);
            if (ok && ms <= 1000)
                ++f.phonesInTime;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        std::sort(times.begin(), times.end());
        f.phoneMedianMs = times[times.size() / 2];
        const char stop = 's';
        if (!WriteValue(toAttackers[1], stop))
            return f;
        ReadValue(fromAttackers[0], f.attackerReconnects);
        waitpid(child, nullptr, 0);
        close(toAttackers[0]);
        close(toAttackers[1]);
        close(fromAttackers[0]);
        close(fromAttackers[1]);
        std::printf("  a phone among %d half-open heads from %d addresses: %d of %d in 1 s (median %s); the attackers came back %ld times\n",
                    HalfOpen, HalfOpenAddresses, f.phonesInTime, PhoneTries,
                    f.phoneMedianMs < 1e8 ? (std::to_string(static_cast<int>(f.phoneMedianMs)) + " ms").c_str() : "never",
                    f.attackerReconnects);
    }
    {
        EventHub hub;
        S server(hub, L{});
        std::string error;
        if (!server.Start("127.0.0.1", 0, error))
            return f;
        hub.Publish(versions[0].Id, versions[0].Snapshot, versions[0].Delta);
        std::string ranges = "bytes=0-";
        for (int i = 1; i < 1000; ++i)
            ranges += ",0-";
        const std::string request = "GET /api/v1/snapshot.json HTTP/1.1\r\nHost: venue\r\nRange: " + ranges +
                                    "\r\nConnection: close\r\n\r\n";
        const long before = ResidentKiB();
        std::atomic<long> peak{before};
        std::atomic<bool> sampling{true};
        std::thread sampler([&] {
            while (sampling) {
                peak = std::max(peak.load(), ResidentKiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::atomic<size_t> answered{0};
        std::vector<std::thread> askers;
        for (int i = 0; i < RangeRequests; ++i) {
            askers.emplace_back([&] {
                const int fd = Connect(server.Port());
                if (fd < 0 || !SendAll(fd, request))
                    return;
                char buffer[65536];
                const int64_t deadline = NowNs() + 60'000'000'000LL;
                while (NowNs() < deadline) {
                    pollfd p{fd, POLLIN, 0};
                    if (poll(&p, 1, 1000) <= 0)
                        break;
                    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                    if (got <= 0)
                        break;
                    answered += static_cast<size_t>(got);
                }
                close(fd);
            });
        }
        for (std::thread& asker : askers)
            asker.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sampling = false;
        sampler.join();
        f.rangeAnsweredMiB = static_cast<double>(answered.load()) / RangeRequests / 1048576.0;
        f.rangePeakMiB = static_cast<double>(peak.load() - before) / 1024.0;
        f.rangeLeftMiB = static_cast<double>(ResidentKiB() - before) / 1024.0;
        std::printf("  1,000 ranges, %d at once: %.2f MiB answered each (the body is %.2f MiB); +%.1f MiB at the peak, +%.1f MiB after\n",
                    RangeRequests, f.rangeAnsweredMiB, static_cast<double>(versions[0].Snapshot.size()) / 1048576.0,
                    f.rangePeakMiB, f.rangeLeftMiB);
    }
    return f;
}

void Row(const char* measure, const std::string& old, const std::string& now, const char* goal)
{
    std::printf("| %-44s | %-24s | %-24s | %-28s |\n", measure, old.c_str(), now.c_str(), goal);
}

std::string Format(const char* format, double a, double b = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

template <class S, class L>
Figures MeasureApart(const char* name, int streams, const std::vector<PublishedVersion>& versions)
{
    Figures f;
    int result[2];
    if (pipe(result) != 0)
        return f;
    const pid_t child = Fork([&] {
        const Figures measured = Measure<S, L>(name, streams, versions);
        std::fflush(stdout);
        return WriteValue(result[1], measured) ? 0 : 1;
    });
    ReadValue(result[0], f);
    waitpid(child, nullptr, 0);
    close(result[0]);
    close(result[1]);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    int streams = 10'000;
    bool newOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--new-only") == 0)
            newOnly = true;
        else
            streams = std::atoi(argv[i]);
    }
    // Every stream and half-open head is a socket here and in the clients.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    std::printf("open files allowed: %llu\n", static_cast<unsigned long long>(files.rlim_cur));

    const std::vector<PublishedVersion> versions = MakeVersions();
    std::printf("streams: %d; snapshot %.1f KiB\n", streams, static_cast<double>(versions[0].Snapshot.size()) / 1024.0);

    Figures old;
#ifdef GLIDEPANE_LEGACY_SERVER
    if (!newOnly)
        old = MeasureApart<LegacyPublishServer, LegacyPublishLimits>("thread-per-connection (before)", streams, versions);
#else
    newOnly = true;
#endif
    const Figures now = MeasureApart<PublishServer, PublishLimits>("event-driven (now)", streams, versions);

    const auto either = [&](const std::string& text) { return newOnly ? std::string("-") : text; };
    std::printf("\n");
    Row("measure", "before", "now", "goal");
    Row("event streams served", either(Format("%.0f of %.0f", old.streamsServed, streams)),
        Format("%.0f of %.0f", now.streamsServed, streams), "10,000");
    Row("server CPU with the streams idle", either(Format("%.2f %% of a core", old.idleCpuPercent)),
        Format("%.2f %% of a core", now.idleCpuPercent), "at most 5 % of a core");
    Row("resident memory added by the streams", either(Format("+%.1f MiB", old.addedMiB)), Format("+%.1f MiB", now.addedMiB),
        "at most +150 MB");
    Row("... once they went", either(Format("+%.1f MiB", old.leftMiB)), Format("+%.1f MiB", now.leftMiB), "returned");
    Row("a new version to every stream", either(Format("p50 %.1f, p99 %.1f ms", old.latency.p50, old.latency.p99)),
        Format("p50 %.1f, p99 %.1f ms", now.latency.p50, now.latency.p99), "p50 <= 30 ms, p99 <= 100 ms");
    Row("a phone among 5,000 half-open heads", either(Format("%.0f of %.0f in 1 s", old.phonesInTime, PhoneTries)),
        Format("%.0f of %.0f in 1 s", now.phonesInTime, PhoneTries), "every time in 1 s");
    Row("a Range header of 1,000 ranges", either(Format("%.2f MiB answered", old.rangeAnsweredMiB)),
        Format("%.2f MiB answered", now.rangeAnsweredMiB), "the body once");
    Row("... memory taken by 4 at once", either(Format("+%.1f MiB peak, +%.1f after", old.rangePeakMiB, old.rangeLeftMiB)),
        Format("+%.1f MiB peak, +%.1f after", now.rangePeakMiB, now.rangeLeftMiB), "flat");
    Row("a new result to 1,000 broker subscribers", "bench_broker_fanout", "bench_broker_fanout 1000", "p95 <= 100 ms");
    Row("a late broker subscriber", "test ALateSubscriber...", "test ALateSubscriber...", "current within 1 s");
    return 0;
}
