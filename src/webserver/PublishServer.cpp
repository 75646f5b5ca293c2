#include "webserver/PublishServer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <list>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <utility> // before Asio, whose awaitable.hpp uses std::exchange
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "webserver/FreedMemory.h"
#include "webserver/Gzip.h"
#include "webserver/OpenFiles.h"
#include "webserver/PageFiles.h"
#include "webserver/QuietMoment.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A strict policy: the page's own script, style and event stream, nothing
// inline, nothing from elsewhere.
const char* const ContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// The page addresses and the page file each one serves. Every page address
// is the one page, which reads the address itself; a path ending in "/*"
// takes one more part of 1 to 8 letters and digits (a bib). Every other page
// file (its script, its style) is served at "/<name>".
struct PageRoute {
    std::string_view Path;
    std::string_view File;
};
constexpr PageRoute PageRoutes[] = {
    {"/", "index.html"},
    {"/men", "index.html"},
    {"/ladies", "index.html"},
    {"/results", "index.html"},
    {"/bib/*", "index.html"},
    // The stream overlays are one page too.
    {"/overlay/finish", "overlay.html"},
    {"/overlay/oncourse", "overlay.html"},
    {"/overlay/top", "overlay.html"},
    {"/overlay/start", "overlay.html"},
};

constexpr std::string_view SnapshotPath = "/api/v1/snapshot.json";
constexpr std::string_view EventsPath = "/api/v1/events";
constexpr int MaxRequestsPerConnection = 100;
// Memory goes back once this many connections were open and most have gone.
constexpr int CrowdWorthReturning = 1'000;
constexpr std::chrono::milliseconds SettleBeforeReturning{500};

bool RouteMatches(std::string_view route, std::string_view path)
{
    if (!route.ends_with("/*"))
        return route == path;
    route.remove_suffix(1);
    if (!path.starts_with(route))
        return false;
    const std::string_view id = path.substr(route.size());
    return !id.empty() && id.size() <= 8 &&
           std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The type matters because the responses carry nosniff: a browser then refuses a script or style
// sheet sent under the wrong type. Endings are compared case by case, and unknown ones become
// plain bytes.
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

// The value of key in a query ("a=1&after=X"); empty when absent.
std::string_view QueryValue(std::string_view query, std::string_view key)
{
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        if (item.size() > key.size() && item.starts_with(key) && item[key.size()] == '=')
            return item.substr(key.size() + 1);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return {};
}

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

const Frame& RetryFrame()
{
    static const Frame frame = std::make_shared<const std::string>("retry: 3000\n\n");
    return frame;
}

const Frame& PingFrame()
{
    static const Frame frame = std::make_shared<const std::string>("event: ping\ndata: {}\n\n");
    return frame;
}

// A page file and its gzip form, made once.
struct ServedFile {
    std::string_view Name;
    std::string_view Body;
    std::string Gzip;
};

} // namespace

class Connection;

class PublishServer::Impl {
public:
    Impl(EventHub& hub, const PublishLimits& limits, std::shared_ptr<std::atomic<int>> streams)
        : hub(hub), limits(limits), streams(std::move(streams))
    {
        for (const PageFile& file : PageFiles())
            files_.push_back(ServedFile{file.Name, file.Body, Gzipped(file.Body)});
    }
    ~Impl() { Stop(); }

    using Slot = std::list<Connection*>::iterator;

    bool Listen(const std::string& address, int port, std::string& error);
    void Stop();
    bool Running() const { return running_; }
    int Port() const { return port_; }

    const ServedFile* FileFor(std::string_view path) const;
    // The latest snapshot gzipped, made once per version.
    std::shared_ptr<const std::string> GzippedSnapshot(const std::shared_ptr<const std::string>& json);

    // What the connections tell the server, from their own threads.
    void EnterHeads(const std::shared_ptr<Connection>& connection);
    void LeaveHeads(Connection& connection);
    void AddStream(const std::shared_ptr<Connection>& connection);
    void Forget(Connection& connection);

    EventHub& hub;
    const PublishLimits& limits;
    const std::shared_ptr<std::atomic<int>> streams;

private:
    void Accept();
    bool Admit(const std::string& address);
    // With mutex_ held: out of the head lists; and closed as well.
    void Unlist(Connection& head);
    void Drop(Connection& victim);
    void WakeStreams();
    void PumpStreams(size_t context);
    // With mutex_ held: the count of open connections changed.
    void CountChanged();
    void WaitForQuiet(std::chrono::steady_clock::duration wait);
    void ReturnMemoryIfQuiet();

    std::vector<ServedFile> files_;

    // Guards everything below it up to contexts_, and the budget fields of
    // every Connection. A listed Connection is one whose destructor has not
    // left the lists yet.
    std::mutex mutex_;
    std::unordered_map<std::string, int> perAddress_;                           // connections
    std::list<Connection*> heads_;                                              // unfinished heads, oldest first
    std::unordered_map<std::string, std::list<Connection*>> headsByAddress_;    // ... by address, oldest first
    std::vector<std::list<Connection*>> streamLists_;                           // open streams by I/O thread
    std::shared_ptr<const std::string> gzipFor_;
    std::shared_ptr<const std::string> gzipped_;
    int open_ = 0; // admitted connections
    QuietMoment quiet_{CrowdWorthReturning, SettleBeforeReturning};
    bool watchQuiet_ = false; // until Stop: a connection gone after it posts nothing

    // One context and thread each: a connection lives on one, so its
    // handlers never run at once, and a new version is one job per thread,
    // which writes to that thread's streams. Declared after what the
    // connections reach in their destructors, so connections still held
    // by unfinished work go before it.
    std::vector<std::unique_ptr<asio::io_context>> contexts_;
    std::unique_ptr<tcp::acceptor> acceptor_;
    std::unique_ptr<asio::steady_timer> acceptRetry_;
    std::unique_ptr<asio::steady_timer> quietTimer_; // on the first context, like the acceptor
    size_t nextContext_ = 0;
    std::vector<std::thread> threads_;
    int listener_ = 0;
    bool running_ = false;
    int port_ = 0;
};

// One accepted connection: its requests one after another, then, for an
// event stream, the stream. Every handler runs on the connection's own
// I/O thread, one at a time.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(PublishServer::Impl& server, tcp::socket socket, std::string address, bool admitted, size_t context)
        : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()), address_(std::move(address)),
          admitted_(admitted), context_(context)
    {
    }
    ~Connection() { Release(); }

    void Start()
    {
        if (!admitted_) {
            Refuse(http::status::service_unavailable, "", "5");
            return;
        }
        ReadHead(true);
    }

    // Ends the connection from elsewhere (a dropped head, the server stopping).
    void CloseLater()
    {
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->Close(); });
    }
    const std::string& Address() const { return address_; }
    size_t Context() const { return context_; }

    // An open stream that has written all it had: ready for what comes after Seen().
    bool Waiting() const { return streaming_ && !writing_ && !closed_; }
    uint64_t Seen() const { return seen_; }
    // Writes what follows Seen() (the same for every stream that saw as much).
    void Take(const EventHub::Next& next)
    {
        if (next.Closed) {
            Close();
            return;
        }
        if (next.Frames.empty() || !Waiting())
            return;
        seen_ = next.Id;
        Write(next.Frames);
    }

    // Kept by the server under its mutex.
    bool InHeads = false;
    PublishServer::Impl::Slot HeadSlot;
    PublishServer::Impl::Slot AddressHeadSlot;
    bool InStreams = false;
    PublishServer::Impl::Slot StreamSlot;

private:
    using Response = http::response<http::span_body<const char>>;

    const PublishLimits& Limits() const { return server_.limits; }

    // The one timer: a head's or a write's deadline, or a stream's next ping.
    void Arm(std::chrono::milliseconds after)
    {
        const uint64_t generation = ++timerGeneration_;
        timer_.expires_after(after);
        timer_.async_wait([self = shared_from_this(), generation](beast::error_code ec) {
            if (!ec && generation == self->timerGeneration_)
                self->OnTimer();
        });
    }

    void OnTimer()
    {
        if (streaming_ && !writing_) {
            Write({PingFrame()});
            return;
        }
        Close();
    }

    void ReadHead(bool first)
    {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(Limits().MaxHeadBytes));
        server_.EnterHeads(shared_from_this());
        Arm(first ? Limits().HeadTimeout : Limits().IdleTimeout);
        http::async_read_header(socket_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
    }

    void OnHead(beast::error_code ec)
    {
        server_.LeaveHeads(*this);
        if (closed_)
            return;
        if (ec == http::error::header_limit) {
            Refuse(http::status::request_header_fields_too_large);
            return;
        }
        static const beast::error_category& parseErrors = make_error_code(http::error::bad_target).category();
        if (ec && ec.category() == parseErrors && ec != http::error::end_of_stream && ec != http::error::partial_message) {
            Refuse(http::status::bad_request);
            return;
        }
        if (ec) {
            // Gone, out of time or dropped for a newer head: nothing to answer.
            Close();
            return;
        }
        ++requests_;
        Serve(parser_->get());
    }

    void Serve(const http::request<http::empty_body>& req)
    {
        version_ = req.version();
        if (version_ != 10 && version_ != 11) {
            Refuse(http::status::bad_request);
            return;
        }
        const bool head = req.method() == http::verb::head;
        if (req.method() != http::verb::get && !head) {
            // Its body, if any, is never read: the connection ends with the answer.
            Refuse(http::status::method_not_allowed, "Method Not Allowed\n", "", "GET, HEAD");
            return;
        }
        // A results page sends no body; one that comes is not read.
        if (parser_->chunked() || parser_->content_length().value_or(0) > 0) {
            Refuse(http::status::payload_too_large);
            return;
        }
        keepAlive_ = req.keep_alive() && requests_ < MaxRequestsPerConnection;
        const std::string_view target = View(req.target());
        const size_t question = target.find('?');
        const std::string_view path = target.substr(0, question);
        const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
        const bool gzip = AcceptsGzip(View(req[http::field::accept_encoding]));

        if (path == EventsPath) {
            const std::string_view lastId = View(req["Last-Event-ID"]);
            StartStream(std::string(lastId.empty() ? QueryValue(query, "after") : lastId), head);
            return;
        }
        if (path == SnapshotPath) {
            const EventHub::Snapshot snapshot = server_.hub.LatestSnapshot();
            if (!snapshot.Json) {
                Refuse(http::status::service_unavailable, "", "2");
                return;
            }
            auto response = NewResponse(http::status::ok);
            response->set(http::field::cache_control, "no-store");
            response->set("X-Event-Id", snapshot.EventId);
            response->set(http::field::content_type, "application/json");
            std::shared_ptr<const std::string> zipped = gzip ? server_.GzippedSnapshot(snapshot.Json) : nullptr;
            SendBody(std::move(response), zipped ? zipped : snapshot.Json, head, zipped != nullptr);
            return;
        }
        if (const ServedFile* file = server_.FileFor(path)) {
            auto response = NewResponse(http::status::ok);
            response->set(http::field::cache_control, "no-cache");
            response->set(http::field::content_type, ContentType(file->Name));
            const bool zipped = gzip && !file->Gzip.empty();
            const std::string_view body = zipped ? std::string_view(file->Gzip) : file->Body;
            // The file lives as long as the program; no copy is held.
            SendBody(std::move(response), std::shared_ptr<const std::string>(), head, zipped, body);
            return;
        }
        auto response = NewResponse(http::status::not_found);
        text_ = "404\n";
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        SendBody(std::move(response), nullptr, head, false, text_);
    }

    static void SecureHeaders(http::fields& fields)
    {
        fields.set("Content-Security-Policy", ContentSecurityPolicy);
        fields.set("X-Content-Type-Options", "nosniff");
        fields.set("Referrer-Policy", "no-referrer");
        fields.set("X-Frame-Options", "DENY");
        // A Range header is not served: every answer is the whole body, once.
        fields.set(http::field::accept_ranges, "none");
    }

    std::unique_ptr<Response> NewResponse(http::status status)
    {
        auto response = std::make_unique<Response>(status, version_);
        SecureHeaders(*response);
        return response;
    }

    // held keeps the body alive while it is written; body is what is sent
    // (all of held when empty).
    void SendBody(std::unique_ptr<Response> response, std::shared_ptr<const std::string> held, bool head, bool zipped,
                  std::string_view body = {})
    {
        held_ = std::move(held);
        if (held_ && body.empty())
            body = *held_;
        if (zipped)
            response->set(http::field::content_encoding, "gzip");
        if (response->result() == http::status::ok)
            response->set(http::field::vary, "Accept-Encoding");
        response->content_length(body.size());
        if (!head)
            response->body() = http::span_body<const char>::value_type(body.data(), body.size());
        response->keep_alive(keepAlive_);
        Send(std::move(response));
    }

    // An answer after which the connection ends: the request was refused.
    // The text is the status code unless given.
    void Refuse(http::status status, const char* text = "", const char* retryAfter = "", const char* allow = "")
    {
        keepAlive_ = false;
        auto response = NewResponse(status);
        if (*retryAfter)
            response->set(http::field::retry_after, retryAfter);
        if (*allow)
            response->set(http::field::allow, allow);
        text_ = *text ? text : std::to_string(static_cast<int>(status)) + "\n";
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        response->content_length(text_.size());
        response->body() = http::span_body<const char>::value_type(text_.data(), text_.size());
        response->keep_alive(false);
        Send(std::move(response));
    }

    void Send(std::unique_ptr<Response> response)
    {
        response_ = std::move(response);
        Arm(Limits().WriteTimeout);
        http::async_write(socket_, *response_, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->response_.reset();
            self->held_.reset();
            if (ec == http::error::end_of_stream || (!ec && !self->keepAlive_))
                return self->Linger();
            if (ec)
                return self->Close();
            self->ReadHead(false);
        });
    }

    // The answer is out and the connection ends: closed at once, unread
    // bytes of the request would reset it and could take the answer with
    // them. So the sending side ends first and what still comes is read
    // away, for a second at most.
    void Linger()
    {
        Release(); // its place is free for the next browser already
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        Arm(std::chrono::milliseconds(1000));
        DrainUntilClosed();
    }

    void DrainUntilClosed()
    {
        socket_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec)
                return self->Close();
            self->DrainUntilClosed();
        });
    }

    void StartStream(const std::string& lastId, bool head)
    {
        if (head) {
            auto response = NewResponse(http::status::ok);
            response->set(http::field::cache_control, "no-store");
            response->set(http::field::content_type, "text/event-stream");
            SendBody(std::move(response), nullptr, true, false);
            return;
        }
        if (server_.streams->fetch_add(1) >= Limits().MaxStreams) {
            server_.streams->fetch_sub(1);
            Refuse(http::status::service_unavailable, "Too many browsers\n", "10");
            return;
        }
        streaming_ = true;
        seen_ = server_.hub.ParseEventId(lastId);
        http::response<http::empty_body> response(http::status::ok, version_);
        SecureHeaders(response);
        response.set(http::field::content_type, "text/event-stream");
        response.set(http::field::cache_control, "no-store");
        response.set("X-Accel-Buffering", "no");
        // The stream ends when the connection does.
        response.keep_alive(false);
        std::ostringstream text;
        text << response.base();
        opening_ = std::make_shared<const std::string>(text.str());
        // The head's buffer is not needed again: an open stream stays small.
        parser_.reset();
        buffer_ = beast::flat_buffer();
        server_.AddStream(shared_from_this());
        WatchForClose();
        std::vector<Frame> frames{opening_, RetryFrame()};
        const EventHub::Next next = server_.hub.WaitAfter(seen_, std::chrono::milliseconds(0));
        seen_ = next.Id;
        frames.insert(frames.end(), next.Frames.begin(), next.Frames.end());
        Write(std::move(frames));
    }

    // A browser that leaves shows as the end of what it sends; an event
    // stream's browser sends nothing more.
    void WatchForClose()
    {
        socket_.async_read_some(asio::buffer(sink_), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec != asio::error::operation_aborted)
                self->Close();
        });
    }

    void Pump()
    {
        if (Waiting())
            Take(server_.hub.WaitAfter(seen_, std::chrono::milliseconds(0)));
    }

    void Write(std::vector<Frame> frames)
    {
        writing_ = true;
        outgoing_ = std::move(frames);
        std::vector<asio::const_buffer> buffers;
        buffers.reserve(outgoing_.size());
        for (const Frame& frame : outgoing_)
            buffers.emplace_back(frame->data(), frame->size());
        Arm(Limits().WriteTimeout);
        asio::async_write(socket_, buffers, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->writing_ = false;
            self->outgoing_.clear();
            if (ec)
                return self->Close();
            self->Arm(self->Limits().PingInterval);
            self->Pump();
        });
    }

    void Close()
    {
        if (closed_)
            return;
        closed_ = true;
        ++timerGeneration_;
        timer_.cancel();
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        Release();
    }

    // Leaves the server's counts.
    void Release()
    {
        if (admitted_ && !forgotten_) {
            forgotten_ = true;
            server_.Forget(*this);
        }
    }

    PublishServer::Impl& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    const std::string address_;
    const bool admitted_;
    const size_t context_;
    bool forgotten_ = false;
    bool closed_ = false;
    uint64_t timerGeneration_ = 0;

    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    unsigned version_ = 11;
    int requests_ = 0;
    bool keepAlive_ = false;
    std::unique_ptr<Response> response_;
    std::array<char, 512> drain_;
    std::shared_ptr<const std::string> held_;
    std::string text_;

    bool streaming_ = false;
    bool writing_ = false;
    uint64_t seen_ = 0;
    Frame opening_;
    std::vector<Frame> outgoing_;
    char sink_[1];
};

bool PublishServer::Impl::Listen(const std::string& address, int port, std::string& error)
{
    beast::error_code ec;
    const asio::ip::address ip = asio::ip::make_address(address, ec);
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    // The fan-out, a send to each of ten thousand sockets, is what the
    // threads share; an open stream waits on none.
    const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    for (unsigned i = 0; i < count; ++i)
        contexts_.push_back(std::make_unique<asio::io_context>(1));
    streamLists_.resize(count);
    acceptor_ = std::make_unique<tcp::acceptor>(*contexts_.front());
    acceptRetry_ = std::make_unique<asio::steady_timer>(*contexts_.front());
    quietTimer_ = std::make_unique<asio::steady_timer>(*contexts_.front());
    if (!ec)
        acceptor_->open(endpoint.protocol(), ec);
    // Not SO_REUSEPORT: a second server on the same port must fail, not share it.
    if (!ec)
        acceptor_->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor_->bind(endpoint, ec);
    // A stadium of phones arriving at once must not wait out SYN retries.
    if (!ec)
        acceptor_->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "Cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    port_ = acceptor_->local_endpoint().port();
    // Each stream and each head holds a socket; leave room for the rest of the program.
    AllowOpenFiles(static_cast<long>(limits.MaxStreams) + limits.MaxHeads + limits.MaxPerAddress * 4 + 1024);
    listener_ = hub.Listen([this] { WakeStreams(); });
    {
        std::lock_guard lock(mutex_);
        watchQuiet_ = true;
    }
    Accept();
    for (const auto& context : contexts_) {
        threads_.emplace_back([&context = *context] {
            const auto work = asio::make_work_guard(context);
            context.run();
        });
    }
    running_ = true;
    return true;
}

void PublishServer::Impl::Stop()
{
    if (listener_) {
        hub.Unlisten(listener_);
        listener_ = 0;
    }
    {
        // The connections that still go when the contexts do post nothing to them.
        std::lock_guard lock(mutex_);
        watchQuiet_ = false;
    }
    for (const auto& context : contexts_)
        context->stop();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    running_ = false;
}

void PublishServer::Impl::Accept()
{
    const size_t context = nextContext_++ % contexts_.size();
    acceptor_->async_accept(*contexts_[context], [this, context](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_->is_open())
            return;
        if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory) {
            // Out of sockets: try again shortly rather than spin.
            acceptRetry_->expires_after(std::chrono::milliseconds(50));
            acceptRetry_->async_wait([this](beast::error_code waitError) {
                if (!waitError)
                    Accept();
            });
            return;
        }
        if (!ec) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            const tcp::endpoint peer = socket.remote_endpoint(ignored);
            std::string address = peer.address().to_string();
            const bool admitted = Admit(address);
            // Made on its own thread, in that thread's arena: what the accepting
            // thread keeps for the sockets it opened (Asio reuses their state)
            // then pins none of the pages a crowd of connections freed.
            asio::post(*contexts_[context], [this, socket = std::move(socket), address = std::move(address), admitted,
                                             context]() mutable {
                std::make_shared<Connection>(*this, std::move(socket), std::move(address), admitted, context)->Start();
            });
        }
        Accept();
    });
}

bool PublishServer::Impl::Admit(const std::string& address)
{
    std::lock_guard lock(mutex_);
    int& mine = perAddress_[address];
    if (mine >= limits.MaxPerAddress) {
        if (mine == 0)
            perAddress_.erase(address);
        return false;
    }
    ++mine;
    ++open_;
    CountChanged();
    return true;
}

void PublishServer::Impl::Unlist(Connection& head)
{
    head.InHeads = false;
    heads_.erase(head.HeadSlot);
    const auto mine = headsByAddress_.find(head.Address());
    mine->second.erase(head.AddressHeadSlot);
    if (mine->second.empty())
        headsByAddress_.erase(mine);
}

void PublishServer::Impl::Drop(Connection& victim)
{
    Unlist(victim);
    // Null while its destructor waits for the mutex: it is going anyway.
    if (const std::shared_ptr<Connection> alive = victim.weak_from_this().lock())
        alive->CloseLater();
}

void PublishServer::Impl::EnterHeads(const std::shared_ptr<Connection>& connection)
{
    std::lock_guard lock(mutex_);
    // When either budget is full the oldest unfinished head makes room: of
    // this address first, then of all.
    const auto mine = headsByAddress_.find(connection->Address());
    if (mine != headsByAddress_.end() && static_cast<int>(mine->second.size()) >= limits.MaxHeadsPerAddress)
        Drop(*mine->second.front());
    if (!heads_.empty() && static_cast<int>(heads_.size()) >= limits.MaxHeads)
        Drop(*heads_.front());
    std::list<Connection*>& ofAddress = headsByAddress_[connection->Address()];
    connection->HeadSlot = heads_.insert(heads_.end(), connection.get());
    connection->AddressHeadSlot = ofAddress.insert(ofAddress.end(), connection.get());
    connection->InHeads = true;
}

void PublishServer::Impl::LeaveHeads(Connection& connection)
{
    std::lock_guard lock(mutex_);
    if (connection.InHeads)
        Unlist(connection);
}

void PublishServer::Impl::AddStream(const std::shared_ptr<Connection>& connection)
{
    std::lock_guard lock(mutex_);
    std::list<Connection*>& streams = streamLists_[connection->Context()];
    connection->StreamSlot = streams.insert(streams.end(), connection.get());
    connection->InStreams = true;
}

void PublishServer::Impl::Forget(Connection& connection)
{
    LeaveHeads(connection);
    std::lock_guard lock(mutex_);
    if (connection.InStreams) {
        connection.InStreams = false;
        streamLists_[connection.Context()].erase(connection.StreamSlot);
        streams->fetch_sub(1);
    }
    auto count = perAddress_.find(connection.Address());
    if (count != perAddress_.end()) {
        if (--count->second <= 0)
            perAddress_.erase(count);
        --open_;
        CountChanged();
    }
}

void PublishServer::Impl::CountChanged()
{
    if (watchQuiet_ && quiet_.Changed(open_, std::chrono::steady_clock::now()))
        asio::post(*contexts_.front(), [this] { WaitForQuiet(SettleBeforeReturning); });
}

void PublishServer::Impl::WaitForQuiet(std::chrono::steady_clock::duration wait)
{
    quietTimer_->expires_after(wait);
    quietTimer_->async_wait([this](beast::error_code ec) {
        if (!ec)
            ReturnMemoryIfQuiet();
    });
}

void PublishServer::Impl::ReturnMemoryIfQuiet()
{
    {
        std::lock_guard lock(mutex_);
        const std::optional<std::chrono::steady_clock::duration> wait = quiet_.Waited(open_, std::chrono::steady_clock::now());
        if (!wait)
            return;
        if (*wait > std::chrono::steady_clock::duration::zero()) {
            WaitForQuiet(*wait);
            return;
        }
        // The tables sized for the crowd shrink to the connections left.
        perAddress_.rehash(0);
        headsByAddress_.rehash(0);
    }
    ReturnFreedMemory();
}

void PublishServer::Impl::WakeStreams()
{
    for (size_t context = 0; context < contexts_.size(); ++context)
        asio::post(*contexts_[context], [this, context] { PumpStreams(context); });
}

void PublishServer::Impl::PumpStreams(size_t context)
{
    std::vector<std::shared_ptr<Connection>> waiting;
    {
        std::lock_guard lock(mutex_);
        waiting.reserve(streamLists_[context].size());
        for (Connection* stream : streamLists_[context]) {
            if (std::shared_ptr<Connection> alive = stream->weak_from_this().lock())
                waiting.push_back(std::move(alive));
        }
    }
    // Most streams saw the same version: what follows it is asked for once.
    std::optional<uint64_t> askedFor;
    EventHub::Next next;
    for (const std::shared_ptr<Connection>& stream : waiting) {
        if (!stream->Waiting())
            continue; // its write's end asks again
        if (askedFor != stream->Seen()) {
            askedFor = stream->Seen();
            next = hub.WaitAfter(*askedFor, std::chrono::milliseconds(0));
        }
        stream->Take(next);
    }
}

const ServedFile* PublishServer::Impl::FileFor(std::string_view path) const
{
    std::string_view name;
    for (const PageRoute& route : PageRoutes) {
        if (RouteMatches(route.Path, path)) {
            name = route.File;
            break;
        }
    }
    if (name.empty() && path.size() > 1 && path.front() == '/') {
        name = path.substr(1);
        // A page is served at its addresses only.
        for (const PageRoute& route : PageRoutes) {
            if (route.File == name)
                return nullptr;
        }
    }
    for (const ServedFile& file : files_) {
        if (file.Name == name)
            return &file;
    }
    return nullptr;
}

std::shared_ptr<const std::string> PublishServer::Impl::GzippedSnapshot(const std::shared_ptr<const std::string>& json)
{
    std::lock_guard lock(mutex_);
    if (gzipFor_ != json) {
        // Under the lock: a thousand phones asking at once compress it once.
        gzipped_ = std::make_shared<const std::string>(Gzipped(*json));
        gzipFor_ = json;
    }
    return gzipped_->empty() ? nullptr : gzipped_;
}

// The stream count is shared rather than a plain member, so the release callback of each stream
// can hold on to it.
PublishServer::PublishServer(EventHub& hub, PublishLimits limits)
    : hub_(hub), limits_(limits), streams_(std::make_shared<std::atomic<int>>(0))
{
}

PublishServer::~PublishServer() { Stop(); }

bool PublishServer::Running() const { return impl_ && impl_->Running(); }

bool PublishServer::Start(const std::string& address, int port, std::string& error)
{
    Stop();
    impl_ = std::make_unique<Impl>(hub_, limits_, streams_);
    if (!impl_->Listen(address, port, error)) {
        impl_.reset();
        return false;
    }
    port_ = impl_->Port();
    return true;
}

void PublishServer::Stop()
{
    if (!impl_)
        return;
    impl_->Stop();
    impl_.reset();
    port_ = 0;
}
