// Fan-out through one local mosquitto: N subscribers (libmosquitto clients
// driven from one epoll loop, so the broker is what is measured) and one
// publisher sending page-sized deltas twice a second, as the program does.
// Prints, for each N, the delivery latency of a delta (p50, p95, p99, max),
// the broker's resident size idle and with N subscribers, the broker's CPU
// while publishing and the publisher's CPU per delta. Loopback only; plain
// MQTT (mosquitto binds that listener where told, unlike its WebSocket one).
//
//   bench_broker_fanout [--deltas N] [--bytes B] [SUBSCRIBERS ...]   (default 500 2000)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mosquitto.h>
#include <netinet/in.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Publisher and subscribers share this one topic, so each delta fans out to all the subscribers of
// a run.
const char* const Topic = "bench/cup/events/men";

// The monotonic clock reads the same for all threads, so a stamp from the publishing thread can be
// subtracted from one taken on receipt.
int64_t NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Counts the calling thread alone, so the publisher's figure leaves out the subscriber loop beside
// it; both readings of a difference must come from the same thread.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Binding to port 0 lets the kernel pick an unused port, which getsockname reads back; closing the
// socket frees it for the broker.
int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// The field is passed with its colon and must start the line: "VmRSS:  5120 kB" gives 5120, as
// atol skips the blanks and stops at the unit. The result is -1 when the process or the field is
// not there.
long ProcKb(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// User plus system time since the process started, so a caller takes the difference of two
// readings: 150 ticks at 100 per second are 1500 ms. The process must not have been reaped yet.
double ProcCpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The name in parentheses may itself hold blanks or parentheses, so splitting starts after the
    // last one; skipping ") " makes fields[0] the third field of the line.
    const auto close = text.rfind(')');
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size()) {
        const auto space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// Returns before the broker listens, so the caller has to retry its first connection, and later
// stop and reap the child.
pid_t StartBroker(int port, const std::string& dir)
{
    const std::string config = dir + "/mosquitto.conf";
    // The temporary stream is destroyed at the end of this statement, which puts the whole file on
    // disk before the fork.
    std::ofstream(config) << "user root\npersistence false\nallow_anonymous true\nlog_dest none\n"
                          << "max_connections -1\nset_tcp_nodelay true\nmax_queued_messages 10000\n"
                          << "listener " << port << " 127.0.0.1\n";
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stderr); // its warning about running as root
        execlp("mosquitto", "mosquitto", "-c", config.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit ends the child without flushing stdio buffers
        // copied from the parent.
        _exit(127);
    }
    return pid;
}

// Shared by all subscriber clients through their user-data pointer. The callbacks run inside Pump,
// on its caller's thread, so nothing here is locked and the publishing thread must stay away from
// it.
struct Subscribers {
    std::vector<mosquitto*> clients;
    std::vector<int64_t> latencies; // ns, every delivery
    int subscribed = 0;
    bool recording = false;
};

// A client subscribes only once the broker has accepted it; a refused one never adds to the count,
// and RunOnce's wait then ends at its time limit.
void OnConnect(mosquitto* m, void*, int rc)
{
    if (rc == 0)
        mosquitto_subscribe(m, nullptr, Topic, 1);
}

void OnSubscribe(mosquitto*, void* data, int, int, const int*) { ++static_cast<Subscribers*>(data)->subscribed; }

void OnMessage(mosquitto*, void* data, const mosquitto_message* message)
{
    auto& s = *static_cast<Subscribers*>(data);
    // Taken before any parsing, so that work does not count as latency.
    const int64_t now = NowNs();
    const char* text = static_cast<const char*>(message->payload);
    // For {"t":123,"p":"xx"} the number starts after five characters and atoll stops at the comma.
    if (s.recording && message->payloadlen > 6 && std::strncmp(text, "{\"t\":", 5) == 0)
        s.latencies.push_back(now - std::atoll(text + 5));
}

// Drives every subscriber's socket until `until` says stop.
template <typename Until>
void Pump(Subscribers& s, int epoll, Until until)
{
    std::vector<epoll_event> events(256);
    auto lastMisc = std::chrono::steady_clock::now();
    while (!until()) {
        // The 5 ms limit keeps the stop condition checked when no data arrives. Sockets beyond the
        // 256 slots stay ready and turn up in a later round.
        const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 5);
        for (int i = 0; i < n; ++i)
            mosquitto_loop_read(static_cast<mosquitto*>(events[i].data.ptr), 1);
        // Epoll watches for input only, so clients with output still waiting have to be asked one
        // by one.
        for (mosquitto* m : s.clients)
            if (mosquitto_want_write(m))
                mosquitto_loop_write(m, 1);
        // Keep-alive handling lives in this call; without it a quiet connection would in time be
        // dropped.
        if (std::chrono::steady_clock::now() - lastMisc > std::chrono::seconds(1)) {
            for (mosquitto* m : s.clients)
                mosquitto_loop_misc(m);
            lastMisc = std::chrono::steady_clock::now();
        }
    }
}

// Reorders the vector it is given. With 10 values, 0.50 picks index 5, and 1.0 gives 10, cut to 9,
// the maximum. The result is in milliseconds.
double Percentile(std::vector<int64_t>& v, double p)
{
    if (v.empty())
        return 0;
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return static_cast<double>(v[at]) / 1e6;
}

// Starts a fresh broker for each count, so memory from an earlier run does not show in the idle
// figure. True only when the number of recorded deliveries is exactly the expected one.
bool RunOnce(int subscribers, int deltas, int bytes, const std::string& dir)
{
    const int port = FreePort();
    const pid_t broker = StartBroker(port, dir);
    mosquitto* publisher = mosquitto_new("bench-publisher", true, nullptr);
    bool up = false;
    // Up to 100 tries, 50 ms apart, give the broker about five seconds to start listening.
    for (int i = 0; i < 100 && !up; ++i) {
        up = mosquitto_connect(publisher, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS;
        if (!up)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!up) {
        std::fprintf(stderr, "mosquitto did not start\n");
        kill(broker, SIGTERM);
        waitpid(broker, nullptr, 0);
        return false;
    }
    // Lets the publisher handle the broker's answer to its connection; the idle size read below
    // thus includes this one client.
    mosquitto_loop(publisher, 100, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long idleKb = ProcKb(broker, "VmRSS:");

    Subscribers s;
    const int epoll = epoll_create1(0);
    for (int i = 0; i < subscribers; ++i) {
        // With a null id and a clean session the library makes up an id. Ids must differ, as a
        // broker drops the older of two clients with the same one.
        mosquitto* m = mosquitto_new(nullptr, true, &s);
        mosquitto_connect_callback_set(m, OnConnect);
        mosquitto_subscribe_callback_set(m, OnSubscribe);
        mosquitto_message_callback_set(m, OnMessage);
        if (mosquitto_connect(m, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS) {
            std::fprintf(stderr, "subscriber %d could not connect (raise ulimit -n?)\n", i);
            return false;
        }
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.ptr = m;
        epoll_ctl(epoll, EPOLL_CTL_ADD, mosquitto_socket(m), &e);
        s.clients.push_back(m);
    }
    const auto subscribing = std::chrono::steady_clock::now();
    // Publishing may start only when all have subscribed, or late ones would miss the first
    // deltas.
    Pump(s, epoll, [&] { return s.subscribed == subscribers || std::chrono::steady_clock::now() - subscribing > std::chrono::seconds(30); });
    if (s.subscribed != subscribers) {
        std::fprintf(stderr, "only %d of %d subscribed\n", s.subscribed, subscribers);
        return false;
    }
    const long connectedKb = ProcKb(broker, "VmRSS:");

    // The publisher in its own thread, as the program's publishing thread is.
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    double publisherCpuMs = 0;
    // The JSON around the padding takes 13 characters plus the digits of the time stamp; 1500
    // bytes asked for give 1468 of padding.
    const std::string padding(static_cast<size_t>(std::max(0, bytes - 32)), 'x');
    const double brokerCpuBefore = ProcCpuMs(broker);
    s.recording = true;
    std::thread publishing([&] {
        const double cpuStart = ThreadCpuMs();
        // Each due time is counted from the last due time, not from the end of the work, so delays
        // do not add up.
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < deltas; ++i) {
            std::string payload = "{\"t\":" + std::to_string(NowNs()) + ",\"p\":\"" + padding + "\"}";
            mosquitto_publish(publisher, nullptr, Topic, static_cast<int>(payload.size()), payload.data(), 1, false);
            ++sent;
            next += std::chrono::milliseconds(500);
            while (std::chrono::steady_clock::now() < next)
                mosquitto_loop(publisher, 20, 1);
        }
        publisherCpuMs = ThreadCpuMs() - cpuStart;
        done = true;
    });
    const size_t expected = static_cast<size_t>(subscribers) * static_cast<size_t>(deltas);
    // 40 deltas take 20 s to publish, so the limit is 40 s, leaving 20 s for late deliveries.
    const auto finishing = std::chrono::steady_clock::now() + std::chrono::seconds(deltas / 2 + 20);
    Pump(s, epoll, [&] { return (done && s.latencies.size() >= expected) || std::chrono::steady_clock::now() > finishing; });
    // The join also makes publisherCpuMs, a plain variable written by the thread, readable here.
    publishing.join();
    const double brokerCpuMs = ProcCpuMs(broker) - brokerCpuBefore;
    const long peakKb = ProcKb(broker, "VmHWM:");

    // A copy, because Percentile reorders its argument.
    std::vector<int64_t> all = s.latencies;
    std::printf("%5d subscribers, %d deltas of %d bytes: delivered %zu of %zu; latency p50 %.2f ms, p95 %.2f ms, "
                "p99 %.2f ms, max %.2f ms\n",
                subscribers, deltas, bytes, s.latencies.size(), expected, Percentile(all, 0.50), Percentile(all, 0.95),
                Percentile(all, 0.99), Percentile(all, 1.0));
    // A delta stands for 500 ms, so the percentage is CPU time / (deltas * 500) * 100: 400 ms over
    // 40 deltas is 2 %.
    std::printf("       broker RSS idle %.1f MiB, with subscribers %.1f MiB, peak %.1f MiB; broker CPU %.1f ms per delta "
                "(%.1f %% of a core); publisher CPU %.3f ms per delta, %d bytes sent per delta\n",
                idleKb / 1024.0, connectedKb / 1024.0, peakKb / 1024.0, brokerCpuMs / deltas, brokerCpuMs / (deltas * 5.0),
                publisherCpuMs / deltas, bytes);
    std::fflush(stdout);

    for (mosquitto* m : s.clients)
        mosquitto_destroy(m);
    close(epoll);
    mosquitto_disconnect(publisher);
    mosquitto_destroy(publisher);
    kill(broker, SIGTERM);
    waitpid(broker, nullptr, 0);
    return s.latencies.size() == expected;
}

} // namespace

int main(int argc, char** argv)
{
    int deltas = 40;
    int bytes = 1500;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value falls through to the usage message, as atoi makes
        // 0 of its name.
        if (arg == "--deltas" && i + 1 < argc)
            deltas = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--bytes" && i + 1 < argc)
            bytes = std::max(40, std::atoi(argv[++i]));
        else if (std::atoi(argv[i]) > 0)
            counts.push_back(std::atoi(argv[i]));
        else {
            std::fprintf(stderr, "usage: bench_broker_fanout [--deltas N] [--bytes B] [SUBSCRIBERS ...]\n");
            return 2;
        }
    }
    if (counts.empty())
        counts = {500, 2000};
    // Each subscriber is a socket here and one in the broker, which inherits this limit.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // The soft limit may be raised to the hard one without privileges.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    // A write to a closed connection then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    char dir[] = "/tmp/glidepane-fanout-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    mosquitto_lib_init();
    // RunOnce stands before the && so that a failed count does not keep the later ones from
    // running.
    bool complete = true;
    for (const int n : counts)
        complete = RunOnce(n, deltas, bytes, dir) && complete;
    mosquitto_lib_cleanup();
    std::remove((std::string(dir) + "/mosquitto.conf").c_str());
    rmdir(dir);
    return complete ? 0 : 1;
}
