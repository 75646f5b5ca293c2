/*
 * Lets another thread end a poll() early by writing a byte to a pipe that is polled beside the
 * socket. If the pipe cannot be made, both ends stay -1: Wake() does nothing and Wait() still
 * honours the socket and the time-out.
 */
#include "broker/WakeableWait.h"

#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

WakeableWait::WakeableWait()
{
    int fds[2];
    if (pipe(fds) == 0) {
        read_ = fds[0];
        write_ = fds[1];
        for (const int fd : fds) {
            // Non-blocking at both ends: Wake() must not hang on a full pipe, nor the drain loop
            // in Wait() on an empty one.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
}

WakeableWait::~WakeableWait()
{
    if (read_ >= 0)
        close(read_);
    if (write_ >= 0)
        close(write_);
}

void WakeableWait::Wake()
{
    if (write_ < 0)
        return;
    const char byte = 1;
    // A full pipe already wakes the thread.
    [[maybe_unused]] const auto written = write(write_, &byte, 1);
}

bool WakeableWait::Wait(int socket, bool wantWrite, int timeoutMs)
{
    pollfd fds[2] = {{read_, POLLIN, 0}, {socket, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0}};
    poll(fds, socket >= 0 ? 2 : 1, timeoutMs);
    if (!(fds[0].revents & POLLIN))
        return false;
    char drain[64];
    while (read(read_, drain, sizeof drain) > 0) {
    }
    return true;
}

#endif
