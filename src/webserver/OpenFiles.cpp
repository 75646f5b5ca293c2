/*
 * Lifts the soft RLIMIT_NOFILE outside Windows; failure is not reported, so callers cannot count
 * on the wanted number.
 */
#include "webserver/OpenFiles.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <algorithm>
#endif

void AllowOpenFiles(long wanted)
{
#ifndef _WIN32
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY ||
        files.rlim_cur >= static_cast<rlim_t>(wanted))
        return;
    // With a hard limit of 4096, a wanted 15000 becomes 4096.
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? static_cast<rlim_t>(wanted)
                                                     : std::min(files.rlim_max, static_cast<rlim_t>(wanted));
    setrlimit(RLIMIT_NOFILE, &files);
#else
    (void)wanted;
#endif
}
