// The progress line. Threads finish pieces in any order; the line shows how many.

#include "orbits/progress.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "orbits/files.h"

static struct {
    bool on;
    const char *what;
    int done, of;
    std::mutex lock;
} progress;

void startprogress(int of, const char *what)
{
    progress.on = isatty(2), progress.what = what, progress.done = 0, progress.of = of;
}

void tick()
{
    if (!progress.on)
        return;
    std::lock_guard<std::mutex> g(progress.lock);
    fprintf(stderr, "\r%s: %d of %d %s", me, ++progress.done, progress.of, progress.what);
}

void endprogress()
{
    if (progress.on)
        fputc('\n', stderr);
}
