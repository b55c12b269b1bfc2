// The progress line. Threads finish pieces in any order; the line shows how many, and the
// time left if the rest goes as fast as what is done.

#include "orbits/command/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "orbits/command/fail.h"

using clock_type = std::chrono::steady_clock;

constexpr double redraw = 0.1; // seconds between two lines, at least

static struct {
    bool on;
    const char *what;
    int done, of;
    clock_type::time_point start, shown;
    std::mutex lock;
} progress;

static double since(clock_type::time_point t)
{
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// Draws the line; the time left once a piece is done to go by.
static void show()
{
    fprintf(stderr, "\r%s: %d of %d %s", me, progress.done, progress.of, progress.what);
    if (progress.done > 0 && progress.done < progress.of) {
        double left = since(progress.start) * (progress.of - progress.done) / progress.done;
        fprintf(stderr, ", %.0f s left  ", left);
    } else {
        fputs("           ", stderr); // over what an earlier line left
    }
    progress.shown = clock_type::now();
}

void startprogress(int of, const char *what)
{
    progress.on = isatty(2), progress.what = what, progress.done = 0, progress.of = of;
    progress.start = clock_type::now();
    if (progress.on)
        show();
}

void tick() { ticks(1); }

void ticks(int n)
{
    if (!progress.on)
        return;
    std::lock_guard<std::mutex> g(progress.lock);
    progress.done += n;
    if (since(progress.shown) >= redraw)
        show();
}

void endprogress()
{
    if (!progress.on)
        return;
    show();
    fputc('\n', stderr);
}
