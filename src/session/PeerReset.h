#pragma once
// Tells a connection the peer reset (RST) from one it closed in good order
// (FIN): Qt reports both as RemoteHostClosedError and closes its descriptor
// before saying so. A second descriptor of the same socket, taken once it is
// connected, keeps the socket's state readable until the verdict is made.

#include <QtGlobal>

class PeerResetWatch {
public:
    PeerResetWatch() = default;
    PeerResetWatch(const PeerResetWatch&) = delete;
    PeerResetWatch& operator=(const PeerResetWatch&) = delete;
    ~PeerResetWatch();

    // Starts watching the connected socket behind descriptor.
    void watch(qintptr descriptor);
    // Once the peer's end has come: true when it was a reset. Lets the
    // socket go, so it closes as Qt meant it to.
    bool endedByReset();
    bool isWatching() const { return descriptor_ >= 0; }
    // Lets the socket go without a verdict.
    void release();

private:
    int descriptor_ = -1;
};
