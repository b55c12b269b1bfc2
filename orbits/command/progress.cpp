// The progress line. Threads finish pieces in any order; the line shows how many, and the
// time left if the rest goes as fast as what is done.

#include "orbits/command/progress.h"

#include <unistd.h>

#include <cstdio>

#include "orbits/command/fail.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr double redraw = 0.1; // seconds between two lines, at least

double since(clock_type::time_point t)
{
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// Draws the line; the time left once a piece is done to go by.
void show(progress *pr)
{
    fprintf(stderr, "\r%s: %d of %d %s", me, pr->done, pr->of, pr->what);
    if (pr->done > 0 && pr->done < pr->of) {
        double left = since(pr->start) * (pr->of - pr->done) / pr->done;
        fprintf(stderr, ", %.0f s left  ", left);
    } else {
        fputs("           ", stderr); // over what an earlier line left
    }
    pr->shown = clock_type::now();
}

} // namespace

void startprogress(progress *pr, int of, const char *what)
{
    pr->on = isatty(2), pr->what = what, pr->done = 0, pr->of = of;
    pr->start = clock_type::now();
    if (pr->on)
        show(pr);
}

void tick(progress *pr) { ticks(pr, 1); }

void ticks(progress *pr, int n)
{
    if (!pr->on)
        return;
    std::lock_guard<std::mutex> g(pr->lock);
    pr->done += n;
    if (since(pr->shown) >= redraw)
        show(pr);
}

void endprogress(progress *pr)
{
    if (!pr->on)
        return;
    show(pr);
    fputc('\n', stderr);
}
