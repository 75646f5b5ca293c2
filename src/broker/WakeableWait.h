#pragma once
// The publisher thread's wait: for the broker's socket to be ready, for the
// time-out, or for another thread's Wake(), whichever comes first. A Wake()
// before the wait is kept until it. A self-pipe on POSIX
// (WakeableWaitPosix.cpp), a socket sending to itself on Windows
// (WakeableWaitWindows.cpp), since Winsock waits on sockets only.

class WakeableWait {
public:
    WakeableWait();
    ~WakeableWait();
    WakeableWait(const WakeableWait&) = delete;
    WakeableWait& operator=(const WakeableWait&) = delete;

    // From any thread; never blocks.
    void Wake();
    // Waits up to timeoutMs on the wake, and on socket (read, and write when
    // wantWrite) when it is not -1. True when it was woken; the wake is
    // then used up.
    bool Wait(int socket, bool wantWrite, int timeoutMs);

private:
#ifdef _WIN32
    unsigned long long self_; // a SOCKET, without <winsock2.h> for everyone
#else
    int read_ = -1;
    int write_ = -1;
#endif
};
