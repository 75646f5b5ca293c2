// A timing program as fast as one can be: one thread, a poll loop, the
// replies preloaded from a file (one reply per line, the closing short reply
// last). A request with number N gets the first reply whose number is above
// N, or the closing reply when there is none. No Qt, no logging: beside it,
// the client is always the slower side.
//
// Usage: fast_timing_server REPLY_FILE   (prints "listening 127.0.0.1:PORT")

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Journal {
    std::vector<int64_t> sequences; // rising; one per reply but the closing one
    std::vector<std::string> replies; // each with its CR LF; the closing one last

    const std::string& After(int64_t sequence) const
    {
        const auto next = std::upper_bound(sequences.begin(), sequences.end(), sequence);
        return replies[static_cast<size_t>(next - sequences.begin())];
    }
};

bool Load(const char* path, Journal& journal)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int64_t sequence = 0;
        std::from_chars(line.data(), line.data() + line.size(), sequence);
        journal.replies.push_back(line + "\r\n");
        journal.sequences.push_back(sequence);
    }
    if (journal.replies.empty())
        return false;
    journal.sequences.pop_back(); // the closing reply is never "newer"
    return std::is_sorted(journal.sequences.begin(), journal.sequences.end());
}

bool SendAll(int fd, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

struct Client {
    int fd = -1;
    std::string pending;
};

// Answers every whole request in the client's bytes; false once it is gone.
bool Serve(Client& client, const Journal& journal)
{
    char chunk[4096];
    const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    client.pending.append(chunk, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t lf; (lf = client.pending.find('\n', start)) != std::string::npos; start = lf + 1) {
        int64_t sequence = 0;
        std::from_chars(client.pending.data() + start, client.pending.data() + lf, sequence);
        if (!SendAll(client.fd, journal.After(sequence)))
            return false;
    }
    client.pending.erase(0, start);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Journal journal;
    if (argc != 2 || !Load(argv[1], journal)) {
        std::fprintf(stderr, "usage: fast_timing_server REPLY_FILE (rising numbers, closing reply last)\n");
        return 2;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 8) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("fast_timing_server");
        return 1;
    }
    std::printf("listening 127.0.0.1:%u\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::vector<Client> clients;
    std::vector<pollfd> watched;
    for (;;) {
        watched.assign(1, pollfd{listener, POLLIN, 0});
        for (const Client& client : clients)
            watched.push_back(pollfd{client.fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("fast_timing_server: poll");
            return 1;
        }
        for (size_t i = clients.size(); i-- > 0;) {
            if (watched[i + 1].revents == 0)
                continue;
            if (!Serve(clients[i], journal)) {
                ::close(clients[i].fd);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (watched[0].revents & POLLIN) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd >= 0) {
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                clients.push_back(Client{fd, {}});
            }
        }
    }
}
