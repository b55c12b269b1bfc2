#pragma once
// The forms of roessler-orbits, each once its options are read and checked: they write
// their data to stdout and their files through orbits/command/files, and fail with status 2. The
// diagram and the plane are shared among the ranks there are (orbits/command/ranks.h); each rank
// calls them.

// What the options chose.
struct options {
    double a, b;         // the parameters held fixed (each abmin...abmax)
    double from, to;     // c across the diagram or the plane
    int columns, maxima; // the columns, and the diagram's maxima in each
    int plane;           // the plane's parameter up the picture: 'a' or 'b', or 0
    double bottom, top;  // its range
    int rows;            // and its rows
    const char *png, *csv;
    int threads;
    double settle, run; // the plane's model time: a point's transient, its exponent's run
    const char *resume; // the plane's checkpoint directory, or null
};

// Prints the synopsis and what each option does on stdout.
void help();

// Returns c from text: all of it a number that the viewer accepts, or fails naming what.
double cfrom(const char *text, const char *what);

// --at: one row for each c of cs[0...n-1], in the order given: its period, solved, its
// Lyapunov exponents and dimension, and its cycle's time and multiplier.
void atrows(const options *o, char **cs, int n);

// --cycle p --at: one row for each c of cs[0...n-1]: the p-cycle nearest its settled
// orbit; with o->csv, one period of it (a single c) as t,x,y,z.
void cyclerows(const options *o, int p, char **cs, int n);

// The orbit diagram: its picture to o->png, its maxima to o->csv (either may be null, and
// the CSV's file "-" is stdout), and the period doublings on stdout, or on stderr when the
// CSV is there.
void drawdiagram(const options *o);

// The plane of c across and o->plane up: each point's period and largest Lyapunov
// exponent, as a picture to o->png and as CSV to o->csv; with o->resume, the blocks of rows
// that its checkpoint has are taken from it and the others kept in it.
void drawplane(const options *o);

// --follow and --curve (orbits/command/follow.cpp): checks their options and runs one; ends the
// command.
[[noreturn]] void followforms(const options *o, int p, const char *follow, const char *along,
                              const char *curve, const char *bottom, const char *top, bool others,
                              char **cs, int n);
