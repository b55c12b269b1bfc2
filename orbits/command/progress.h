#pragma once
// Progress of long work on stderr, when stderr is a terminal: "roessler-orbits: 12 of 800
// columns, 9 s left", one line that overwrites itself, a few times a second at most;
// nothing otherwise.

// Starts counting towards of pieces of work named what ("columns").
void startprogress(int of, const char *what);

// Counts one more piece done; may be called from any thread.
void tick();

// Counts n more pieces done at once.
void ticks(int n);

// Ends the line, if there is one, with every piece counted.
void endprogress();
