#include "broker/WakeableWait.h"

#ifdef _WIN32

#include <winsock2.h>

namespace {
SOCKET Socket(unsigned long long s) { return static_cast<SOCKET>(s); }
} // namespace

// A UDP socket on loopback, connected to itself: Wake() sends it a byte,
// which makes it readable for WSAPoll beside the broker's socket.
WakeableWait::WakeableWait() : self_(INVALID_SOCKET)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    u_long nonBlocking = 1;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        closesocket(s);
        return;
    }
    self_ = s;
}

WakeableWait::~WakeableWait()
{
    if (Socket(self_) != INVALID_SOCKET)
        closesocket(Socket(self_));
    WSACleanup();
}

void WakeableWait::Wake()
{
    if (Socket(self_) == INVALID_SOCKET)
        return;
    const char byte = 1;
    // A full buffer already wakes the thread.
    send(Socket(self_), &byte, 1, 0);
}

bool WakeableWait::Wait(int socket, bool wantWrite, int timeoutMs)
{
    const bool canWake = Socket(self_) != INVALID_SOCKET;
    WSAPOLLFD fds[2];
    ULONG count = 0;
    if (canWake)
        fds[count++] = {Socket(self_), POLLRDNORM, 0};
    if (socket >= 0)
        fds[count++] = {static_cast<SOCKET>(socket), static_cast<short>(POLLRDNORM | (wantWrite ? POLLWRNORM : 0)), 0};
    if (count == 0) {
        // WSAPoll refuses an empty set; the time-out still holds.
        Sleep(static_cast<DWORD>(timeoutMs));
        return false;
    }
    WSAPoll(fds, count, timeoutMs);
    if (!canWake || !(fds[0].revents & POLLRDNORM))
        return false;
    char drain[64];
    while (recv(Socket(self_), drain, sizeof drain, 0) > 0) {
    }
    return true;
}

#endif
