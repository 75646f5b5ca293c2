/*
 * Serves a web page, a JSON snapshot and a live event stream over HTTP, using cpp-httplib for
 * parsing and routing but its own threads, socket buffering and limits. An accepted connection
 * goes to a ConnectionThreads worker, which enters Impl, is counted in or refused there, and has
 * its requests read through a GateStream. An event stream stays inside one request and keeps its
 * worker until the browser leaves, the hub closes or the server stops. Start sets the handlers
 * before it binds; Stop raises a flag that the socket waits and streams look at, then joins before
 * anything is destroyed.
 */
#include "legacy/LegacyPublishServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <regex>
#include <vector>

#include <httplib.h>

#include "webserver/PageFiles.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Slice = std::chrono::milliseconds(200); // how often a wait looks at the stop flag

// A strict policy: the page's own script, style and event stream, nothing
// inline, nothing from elsewhere.
const char* const ContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// One thread per connection, made when no idle one waits: an event stream
// holds its thread for as long as the browser stays.
class ConnectionThreads : public httplib::TaskQueue {
public:
    // The push and the look at idle_ share one lock, so no worker can start waiting in between. A
    // new thread needs no wake-up: it finds the job in the queue when it first looks.
    void enqueue(std::function<void()> fn) override
    {
        std::unique_lock lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (idle_ == 0)
            threads_.emplace_back([this] { Work(); });
        else
            wake_.notify_one();
    }

    // Workers leave only once the queue is empty, so jobs queued earlier still run and the joins
    // last until they end. The lock is released before joining, because a worker needs it to
    // finish.
    void shutdown() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    void Work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            // The job runs unlocked: an event stream can last for hours, and enqueue and the other
            // workers need the mutex meanwhile.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::list<std::function<void()>> jobs_;
    std::list<std::thread> threads_;
    int idle_ = 0;
    bool stopping_ = false;
};

// The buffer has room for the longest IPv6 text, so an IPv4 one fits as well; any other address
// family gives an empty text.
std::string AddressText(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

int PortOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

// The connection as cpp-httplib reads and writes it: our own buffering, so
// we count the request head, bound every wait and can stop at any time.
class GateStream : public httplib::Stream {
public:
    // Keeps references, so the limits and the stop flag must outlive the stream. Stop destroys
    // Impl, which holds the flag, only after the workers have ended.
    GateStream(int sock, const LegacyPublishLimits& limits, const std::atomic<bool>& stopping)
        : sock_(sock), limits_(limits), stopping_(stopping)
    {
    }

    // One deadline covers the whole head, so bytes that trickle in do not extend it. The buffer is
    // left alone, as it may already hold the start of this request, sent along with the previous
    // one.
    void BeginRequest()
    {
        inHead_ = true;
        headBytes_ = 0;
        tail_ = 0;
        headDeadline_ = Clock::now() + limits_.HeadTimeout;
    }
    bool HeadTooLong() const { return headTooLong_; }
    bool Buffered() const { return at_ < filled_; }

    // Waits until the socket can be read (or written), up to the deadline;
    // false at the deadline, on an error and when the server stops.
    bool WaitFor(short events, Clock::time_point deadline) const
    {
        for (;;) {
            if (stopping_.load())
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{sock_, events, 0};
            // With 1000 ms left the poll lasts 200 ms and the loop then looks at the stop flag
            // again; with 50 ms left it lasts 50 ms.
            const int ready = ::poll(&fd, 1, static_cast<int>(std::min<int64_t>(left.count(), Slice.count())));
            // A hang-up or an error counts as ready too: the recv or send that follows reports it.
            if (ready > 0)
                return (fd.revents & (events | POLLHUP | POLLERR)) != 0;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    bool is_readable() const override { return Buffered() || WaitFor(POLLIN, Clock::now()); }
    bool is_writable() const override { return WaitFor(POLLOUT, Clock::now() + limits_.WriteTimeout); }

    // Hands out buffered bytes first and calls recv only when none are left. Returns 0 when the
    // browser has closed its side, and -1 on a time-out, an error, a stop or a head over the cap.
    ssize_t read(char* ptr, size_t size) override
    {
        if (headTooLong_)
            return -1;
        if (!Buffered()) {
            // After the head there is no common deadline: each refill gets a fresh HeadTimeout.
            const Clock::time_point deadline = inHead_ ? headDeadline_ : Clock::now() + limits_.HeadTimeout;
            if (!WaitFor(POLLIN, deadline))
                return -1;
            const ssize_t got = ::recv(sock_, buffer_, sizeof buffer_, 0);
            if (got <= 0)
                return got;
            at_ = 0;
            filled_ = static_cast<size_t>(got);
        }
        size_t n = std::min(size, filled_ - at_);
        // The piece may be cut at the blank line; what follows stays buffered for the body or the
        // next request.
        if (inHead_)
            n = std::min(n, CountHead(n));
        if (headTooLong_)
            return -1;
        std::memcpy(ptr, buffer_ + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        // Reporting success here swallows cpp-httplib's own answer; ServeRequests then sends the
        // 431 through WriteRaw, which skips this test.
        if (headTooLong_)
            return static_cast<ssize_t>(size); // the refusal is written instead
        return WriteRaw(ptr, size);
    }

    // May send less than asked, and the caller gets the count. MSG_NOSIGNAL makes a write to a
    // closed connection return an error instead of raising SIGPIPE, which would end the process.
    ssize_t WriteRaw(const char* ptr, size_t size)
    {
        if (!WaitFor(POLLOUT, Clock::now() + limits_.WriteTimeout))
            return -1;
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        // If this fails, as it can when the browser has already gone, ip and port stay as the
        // caller set them.
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = AddressText(address);
            port = PortOf(address);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = AddressText(address);
            port = PortOf(address);
        }
    }

    socket_t socket() const override { return sock_; }

private:
    // How many of the next n buffered bytes belong to the head (all of them
    // unless the blank line ends it); marks a head over the cap.
    size_t CountHead(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            const char c = buffer_[at_ + i];
            // Holds the last four bytes, across reads too, so a blank line split between two recv
            // calls is still found: after CR LF CR LF the value is 0x0d0a0d0a.
            tail_ = (tail_ << 8) | static_cast<unsigned char>(c);
            // With a cap of 8, a head of 8 bytes passes and a ninth byte marks it as too long.
            if (++headBytes_ > limits_.MaxHeadBytes) {
                headTooLong_ = true;
                return i;
            }
            if ((tail_ & 0xffffffffu) == 0x0d0a0d0au) {
                inHead_ = false;
                return i + 1;
            }
        }
        return n;
    }

    int sock_;
    const LegacyPublishLimits& limits_;
    const std::atomic<bool>& stopping_;
    char buffer_[4096];
    // Bytes from at_ up to filled_ are received but not yet handed out.
    size_t at_ = 0;
    size_t filled_ = 0;
    bool inHead_ = false;
    // BeginRequest does not clear this: a head over the cap ends the connection.
    bool headTooLong_ = false;
    size_t headBytes_ = 0;
    uint32_t tail_ = 0;
    Clock::time_point headDeadline_;
};

// The connection this thread serves: what the handlers and the event
// stream's provider, which cpp-httplib runs on the same thread, need of it.
struct ThreadConnection {
    // Points to a stream on the worker's stack, so it is valid only while Serve runs.
    const GateStream* Stream = nullptr;
    bool CloseAfterResponse = false;
};
// Handlers get just the request and the response from cpp-httplib; one copy per thread lets them
// reach their own connection without a lock.
thread_local ThreadConnection current;

// A browser that went away shows as a socket that reads its end, or fails.
bool PeerGone()
{
    if (!current.Stream)
        return false;
    pollfd fd{current.Stream->socket(), POLLIN | POLLRDHUP, 0};
    if (::poll(&fd, 1, 0) <= 0)
        return false;
    // A browser that shuts only its sending side counts as gone as well.
    if (fd.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    // Peeking leaves the bytes of a further request in place. 0 means the end was reached; -1 does
    // not prove that and counts as still there.
    char byte = 0;
    return ::recv(fd.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The status must hold code and reason, as in "503 Service Unavailable". The result of the write
// is ignored, since the callers close the connection either way.
void WriteRefusal(GateStream& stream, const char* status)
{
    const std::string text = std::string("HTTP/1.1 ") + status +
                             "\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 5\r\n\r\n";
    stream.WriteRaw(text.data(), text.size());
}

} // namespace

// Derives from the library's server to replace how a connection is served and to reach the
// listening socket. It refers to its owner's limits, so it must not outlive the owner.
class LegacyPublishServer::Impl : public httplib::Server {
public:
    Impl(const LegacyPublishLimits& limits) : limits_(limits) {}

    std::atomic<bool> stopping{false};

    // cpp-httplib listens with a backlog of 5: a stadium of phones arriving
    // at once would wait out SYN retries. Listening again only widens it.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

private:
    // Every accepted connection comes here first: cpp-httplib 0.11 hands each
    // one to this virtual; we serve it through process_request on our stream.
    bool process_and_close_socket(socket_t sock) override
    {
        GateStream stream(sock, limits_, stopping);
        std::string address;
        int port = 0;
        stream.get_remote_ip_and_port(address, port);
        // Admit and Leave must stay paired: a refused connection was not counted, so only an
        // admitted one leaves.
        const bool admitted = Admit(address);
        if (!admitted) {
            WriteRefusal(stream, "503 Service Unavailable");
        } else {
            Serve(stream);
            Leave(address);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }

    void Serve(GateStream& stream)
    {
        // Cleared again afterwards, because the thread goes on to other connections while this
        // stream ceases to exist.
        current = ThreadConnection{&stream, false};
        ServeRequests(stream);
        current = ThreadConnection{};
    }

    void ServeRequests(GateStream& stream)
    {
        constexpr int MaxRequests = 100;
        for (int count = 0; count < MaxRequests; ++count) {
            // The first request goes straight to the head deadline. Later ones may idle for
            // IdleTimeout first, unless their bytes came in with the previous request.
            if (count > 0 && !stream.Buffered() && !stream.WaitFor(POLLIN, Clock::now() + limits_.IdleTimeout))
                return;
            stream.BeginRequest();
            bool closed = false;
            // On the 100th request, or while stopping, cpp-httplib is told that the connection
            // closes, so the response can say so.
            const bool last = count + 1 == MaxRequests || stopping.load();
            const bool ok = process_request(stream, last, closed, nullptr);
            // Looked at before the other results, whatever process_request returned, because its
            // own answer was swallowed by write.
            if (stream.HeadTooLong()) {
                WriteRefusal(stream, "431 Request Header Fields Too Large");
                return;
            }
            if (!ok || closed || last || current.CloseAfterResponse)
                return;
        }
    }

    // Counts a connection in, or returns false and changes nothing. If the limits were 100 streams
    // and 8 per address, the total allowed would be 132 and the 133rd connection refused.
    bool Admit(const std::string& address)
    {
        std::lock_guard lock(mutex_);
        int& mine = perAddress_[address];
        // Room for every stream and a browser's few other requests.
        if (mine >= limits_.MaxPerAddress || total_ >= limits_.MaxStreams + limits_.MaxPerAddress * 4) {
            // The lookup above made an entry of 0; dropping it keeps the map to addresses that are
            // connected.
            if (mine == 0)
                perAddress_.erase(address);
            return false;
        }
        ++mine;
        ++total_;
        return true;
    }

    void Leave(const std::string& address)
    {
        std::lock_guard lock(mutex_);
        if (--perAddress_[address] <= 0)
            perAddress_.erase(address);
        --total_;
    }

    const LegacyPublishLimits& limits_;
    std::mutex mutex_;
    std::map<std::string, int> perAddress_;
    int total_ = 0;
};

namespace {

void SecureHeaders(httplib::Response& res)
{
    res.set_header("Content-Security-Policy", ContentSecurityPolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
}

// Endings are matched in lower case only. With nosniff set, browsers refuse a script or style
// sheet sent as application/octet-stream, so a new kind of page file needs its own line here.
std::string_view ContentType(std::string_view name)
{
    if (name.ends_with(".html"))
        return "text/html; charset=utf-8";
    if (name.ends_with(".js"))
        return "text/javascript; charset=utf-8";
    if (name.ends_with(".css"))
        return "text/css; charset=utf-8";
    if (name.ends_with(".svg"))
        return "image/svg+xml";
    return "application/octet-stream";
}

// Page names are registered as regular expressions: app.js becomes app\.js, since a bare dot would
// also match appxjs.
std::string RegexEscaped(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '-' && c != '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

LegacyPublishServer::LegacyPublishServer(EventHub& hub, LegacyPublishLimits limits)
    : hub_(hub), limits_(limits), streams_(std::make_shared<std::atomic<int>>(0))
{
}

LegacyPublishServer::~LegacyPublishServer() { Stop(); }

bool LegacyPublishServer::Running() const { return impl_ && impl_->is_running(); }

// Replaces a server that already runs. Port 0 lets the system choose a port, which is kept in
// port_. On failure no server is left and error holds the reason. Neither this nor Stop locks
// impl_, so calls to them must not overlap.
bool LegacyPublishServer::Start(const std::string& address, int port, std::string& error)
{
    Stop();
    impl_ = std::make_unique<Impl>(limits_);
    Impl& server = *impl_;
    server.new_task_queue = [] { return new ConnectionThreads; };
    server.set_payload_max_length(1024);
    // Not cpp-httplib's SO_REUSEPORT: a second server on the same port must fail, not share it.
    server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // ServeRequests does the waiting itself; this value goes into the Keep-Alive response header,
    // in whole seconds, so 1.5 s becomes 1.
    server.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.IdleTimeout).count());

    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "GET" || req.method == "HEAD")
            return httplib::Server::HandlerResponse::Unhandled;
        SecureHeaders(res);
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        current.CloseAfterResponse = true; // its body was never read
        res.set_content("Method Not Allowed\n", "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        SecureHeaders(res);
        // After a request we could not make sense of, nothing on the connection is trusted.
        if (res.status != 404 && res.status != 503)
            current.CloseAfterResponse = true;
        // Fills in a body only where there is none: the snapshot's 503 gets its number as text,
        // while "Too many browsers" stays.
        if (res.body.empty())
            res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
    });

    // A view, copied into the page handler below: the bytes it points to must stay in place as
    // long as the server runs.
    std::string_view indexPage;
    for (const PageFile& file : PageFiles()) {
        if (file.Name == "index.html") {
            indexPage = file.Body;
            continue;
        }
        // Appended rather than "/" + ...: GCC 12 warns (-Wrestrict) on the
        // insert at the front in optimised builds.
        std::string pattern(1, '/');
        pattern += RegexEscaped(file.Name);
        server.Get(pattern, [file](const httplib::Request&, httplib::Response& res) {
            SecureHeaders(res);
            res.set_header("Cache-Control", "no-cache");
            res.set_content(file.Body.data(), file.Body.size(), std::string(ContentType(file.Name)).c_str());
        });
    }
    // Every page address is the one page, which reads the address itself.
    server.Get(R"(/|/men|/ladies|/results|/bib/[0-9A-Za-z]{1,8})", [indexPage](const httplib::Request&, httplib::Response& res) {
        SecureHeaders(res);
        res.set_header("Cache-Control", "no-cache");
        res.set_content(indexPage.data(), indexPage.size(), "text/html; charset=utf-8");
    });

    server.Get("/api/v1/snapshot.json", [this](const httplib::Request&, httplib::Response& res) {
        SecureHeaders(res);
        res.set_header("Cache-Control", "no-store");
        res.set_header("Access-Control-Allow-Origin", "*");
        const EventHub::Snapshot snapshot = hub_.LatestSnapshot();
        // Until the hub has a first snapshot, the browser is told to ask again after 2 s.
        if (!snapshot.Json) {
            res.status = 503;
            res.set_header("Retry-After", "2");
            return;
        }
        res.set_header("X-Event-Id", snapshot.EventId);
        res.set_content(*snapshot.Json, "application/json");
    });

    server.Get("/api/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
        SecureHeaders(res);
        res.set_header("Cache-Control", "no-store");
        // Answered before a place is taken, as no provider would run whose end gives it back.
        if (req.method == "HEAD") {
            res.set_content("", "text/event-stream");
            return;
        }
        std::shared_ptr<std::atomic<int>> streams = streams_;
        // Adding first and comparing the old value keeps two browsers from both taking the last
        // place: with a maximum of 2, the old values 0 and 1 get in, while 2 is refused and given
        // back.
        if (streams->fetch_add(1) >= limits_.MaxStreams) {
            streams->fetch_sub(1);
            res.status = 503;
            res.set_header("Retry-After", "10");
            res.set_content("Too many browsers\n", "text/plain; charset=utf-8");
            return;
        }
        struct StreamState {
            uint64_t Seen = 0;
            bool Started = false;
            Clock::time_point LastSent = Clock::now();
        };
        // Shared, because the handler returns before the provider runs and the provider is stored
        // as a copyable function object.
        auto state = std::make_shared<StreamState>();
        // A browser that reconnects says where it was; a page that loaded the
        // snapshot on its own (compressed) says which one it has.
        const std::string lastId = req.get_header_value("Last-Event-ID");
        // Last-Event-ID wins: a browser reconnects to the same address, whose after value is out
        // of date by then.
        state->Seen = hub_.ParseEventId(lastId.empty() ? req.get_param_value("after") : lastId);
        res.set_header("X-Accel-Buffering", "no");
        // The provider is called again as long as it returns true; false ends the response, and
        // ServeRequests then closes the connection. The release callback gives the place back in
        // both cases.
        res.set_content_provider(
            "text/event-stream",
            [this, state, impl = impl_.get()](size_t, httplib::DataSink& sink) {
                if (!state->Started) {
                    state->Started = true;
                    static const std::string retry = "retry: 3000\n\n";
                    if (!sink.write(retry.data(), retry.size()))
                        return false;
                }
                // At most 400 ms, so that a stop or a browser that left is noticed soon even when
                // the hub has nothing to send.
                const auto wait = std::min(limits_.PingInterval, std::chrono::milliseconds(Slice * 2));
                const EventHub::Next next = hub_.WaitAfter(state->Seen, wait);
                if (next.Closed || impl->stopping.load() || PeerGone())
                    return false;
                if (next.Frames.empty()) {
                    // Nothing new: a ping once the interval is over, so the page
                    // knows the stream still lives.
                    if (Clock::now() - state->LastSent < limits_.PingInterval)
                        return true;
                    static const std::string ping = "event: ping\ndata: {}\n\n";
                    state->LastSent = Clock::now();
                    return sink.write(ping.data(), ping.size());
                }
                for (const Frame& frame : next.Frames) {
                    if (!sink.write(frame->data(), frame->size()))
                        return false;
                }
                // Moves on only after all frames are written, so the next wait asks for what came
                // after them.
                state->Seen = next.Id;
                state->LastSent = Clock::now();
                return true;
            },
            [streams](bool) { streams->fetch_sub(1); });
    });

    // bind_to_any_port returns the chosen port, bind_to_port only success or failure; both are
    // brought to one form, where a value of 0 or less means failure.
    port_ = port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, port) ? port : -1);
    if (port_ <= 0) {
        error = "Cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        impl_.reset();
        port_ = 0;
        return false;
    }
    server.widenBacklog();
    listener_ = std::thread([&server] { server.listen_after_bind(); });
    // stop() does nothing until the listener runs, so Stop waits for it here.
    for (int waited = 0; waited < 5000 && !server.is_running(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Does nothing when no server exists, so Start and the destructor can call it at any time. It must
// not be called from a handler: the join would wait for the calling thread itself.
void LegacyPublishServer::Stop()
{
    if (!impl_)
        return;
    // Set before the join: the listener waits for the workers as it ends, and those in a wait or
    // an event stream return early only when they see this flag.
    impl_->stopping.store(true);
    impl_->stop();
    if (listener_.joinable())
        listener_.join();
    impl_.reset();
    port_ = 0;
}
