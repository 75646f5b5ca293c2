#pragma once
// A raw TCP client for the server tests: sends exactly the bytes given and
// collects what comes back, every wait bounded.

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <string>

class RawClient {
#ifdef _WIN32
    using Socket = SOCKET;
    static constexpr Socket NoSocket = INVALID_SOCKET;
    static constexpr int NoSignal = 0; // Winsock raises no signal on a closed peer
    static void Close(Socket s) { ::closesocket(s); }
    static int Poll(pollfd* fd, int ms) { return ::WSAPoll(fd, 1, ms); }
    // Winsock counts its users: each client starts and ends it.
    struct Winsock {
        Winsock() { WSADATA data; ::WSAStartup(MAKEWORD(2, 2), &data); }
        ~Winsock() { ::WSACleanup(); }
    } winsock_;
#else
    using Socket = int;
    static constexpr Socket NoSocket = -1;
    static constexpr int NoSignal = MSG_NOSIGNAL;
    static void Close(Socket s) { ::close(s); }
    static int Poll(pollfd* fd, int ms) { return ::poll(fd, 1, ms); }
#endif

public:
    // from: the loopback address to connect from (127.0.0.2 ...), so one
    // test can be many addresses.
    explicit RawClient(int port, const char* from = nullptr)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = ::inet_addr(from);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient()
    {
        if (fd_ != NoSocket)
            Close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }

    bool Send(const std::string& bytes)
    {
        return ::send(fd_, bytes.data(), static_cast<int>(bytes.size()), NoSignal) == static_cast<int>(bytes.size());
    }

    // Reads until text holds `until` (or the peer closes, or waitMs pass).
    // Everything received so far stays in Received().
    bool ReadUntil(const std::string& until, int waitMs = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (received_.find(until) == std::string::npos) {
            if (!ReadSome(deadline))
                return received_.find(until) != std::string::npos;
        }
        return true;
    }

    // True when the peer closed within waitMs.
    bool ReadToClose(int waitMs = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (ReadSome(deadline)) {
        }
        return closed_;
    }

    const std::string& Received() const { return received_; }
    // What follows the response head.
    std::string Body() const
    {
        const size_t at = received_.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : received_.substr(at + 4);
    }
    std::string StatusLine() const { return received_.substr(0, received_.find("\r\n")); }

private:
    bool ReadSome(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || closed_)
            return false;
        pollfd fd{fd_, POLLIN, 0};
        if (Poll(&fd, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[8192];
        const int got = static_cast<int>(::recv(fd_, buffer, sizeof buffer, 0));
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        received_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    Socket fd_ = NoSocket;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

// Each header passed in must end in CR LF, since the CR LF added last forms the blank line that
// ends the head.
inline std::string Get(const std::string& path, const std::string& headers = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}
