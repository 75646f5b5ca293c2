// The publisher thread's wait, on its own: standard C++ and the system's
// sockets only, so the Windows build runs it too.

#include <gtest/gtest.h>

#include <thread>

#include "broker/WakeableWait.h"

namespace {

// A minute stands for "never" here: a wait that is woken returns at once.
constexpr int Never = 60'000;

TEST(WakeableWait, KeepsWakesUntilTheWaitAndUsesThemUp)
{
    // More wakes than a pipe (64 KiB) or a socket buffer holds: none may block.
    for (const int wakes : {1, 70'000}) {
        SCOPED_TRACE(wakes);
        WakeableWait wait;
        EXPECT_FALSE(wait.Wait(-1, false, 0));
        for (int k = 0; k < wakes; ++k)
            wait.Wake();
        EXPECT_TRUE(wait.Wait(-1, false, Never));
        EXPECT_FALSE(wait.Wait(-1, false, 0)) << "every wake is used up by one wait";
    }
}

TEST(WakeableWait, AnotherThreadEndsAWaitUnderWay)
{
    WakeableWait wait;
    bool woken = false;
    std::thread waiter([&] { woken = wait.Wait(-1, false, Never); });
    // Woken before or during the wait, the wait ends with it.
    wait.Wake();
    waiter.join();
    EXPECT_TRUE(woken);
}

} // namespace
