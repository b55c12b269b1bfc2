#pragma once
// Progress of long work on stderr, when stderr is a terminal: "roessler-orbits: 12 of 800
// columns, 9 s left", one line that overwrites itself, a few times a second at most;
// nothing otherwise.

#include <chrono>
#include <mutex>

// A count of pieces of work, and its line; the work that counts owns it.
struct progress {
    bool on = false;       // the line is shown: stderr is a terminal
    const char *what = ""; // what is counted ("columns")
    int done = 0, of = 0;
    std::chrono::steady_clock::time_point start, shown; // the count began, the line was drawn
    std::mutex lock;
};

// Starts pr counting towards of pieces of work named what.
void startprogress(progress *pr, int of, const char *what);

// Counts one more piece done; may be called from any thread.
void tick(progress *pr);

// Counts n more pieces done at once.
void ticks(progress *pr, int n);

// Ends the line, if there is one, with every piece counted.
void endprogress(progress *pr);
