#include <cstdio>
int main()
{
    std::puts("glidepane-timing-sim: not built yet");
    return 0;
}
