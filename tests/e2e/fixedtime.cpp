// Preloaded into the viewer by the end-to-end tests: time answers the second given in
// E2E_TIME, so that the seed of rand, and with it every start value, is known. Only time
// is replaced: a preload that also takes over clock_gettime deadlocks in the sanitizer's
// allocator, which reads the monotonic clock while it holds its lock.

#include <stdlib.h>
#include <time.h>

extern "C" time_t time(time_t *t) noexcept
{
    const char *s = getenv("E2E_TIME");
    time_t now = s ? time_t(strtoll(s, nullptr, 10)) : 0;
    if (t)
        *t = now;
    return now;
}
