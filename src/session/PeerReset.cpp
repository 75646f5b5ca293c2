#include "session/PeerReset.h"

#ifdef __linux__
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

PeerResetWatch::~PeerResetWatch()
{
    release();
}

void PeerResetWatch::watch(qintptr descriptor)
{
    release();
#ifdef __linux__
    if (descriptor >= 0)
        descriptor_ = ::dup(static_cast<int>(descriptor));
#else
    Q_UNUSED(descriptor);
#endif
}

bool PeerResetWatch::endedByReset()
{
    bool reset = false;
#ifdef __linux__
    if (descriptor_ >= 0) {
        tcp_info info{};
        socklen_t size = sizeof info;
        int pending = 0;
        socklen_t pendingSize = sizeof pending;
        // A FIN leaves the socket waiting for our own close (the second
        // descriptor is still open); a reset closes it at once. A reset that
        // answers our request after the peer's FIN leaves EPIPE behind: that
        // connection was closed in good order.
        if (::getsockopt(descriptor_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
            ::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &pending, &pendingSize) == 0)
            reset = info.tcpi_state == TCP_CLOSE && pending != EPIPE;
    }
#endif
    release();
    return reset;
}

void PeerResetWatch::release()
{
#ifdef __linux__
    if (descriptor_ >= 0)
        ::close(descriptor_);
#endif
    descriptor_ = -1;
}
