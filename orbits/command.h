#pragma once
// The forms of roessler-orbits, each once its options are read and checked: they write
// their data to stdout and their files through orbits/files, and fail with status 2.

// Returns c from text: all of it a number that the viewer accepts, or fails naming what.
double cfrom(const char *text, const char *what);

// --at: one row for each c of cs[0...n-1], in the order given, on at most threads threads:
// its period, solved, its Lyapunov exponents and dimension, and its cycle's time and
// multiplier.
void atrows(char **cs, int n, int threads);

// --cycle p --at: one row for each c of cs[0...n-1]: the p-cycle nearest its settled
// orbit; with csv, one period of it (a single c) as t,x,y,z.
void cyclerows(int p, char **cs, int n, const char *csv, int threads);

// The orbit diagram of n columns across from...to, m maxima each, on threads threads: the
// picture to png, the maxima to csv (either may be null), the period doublings on stdout.
void drawdiagram(double from, double to, int n, int m, int threads, const char *png,
                 const char *csv);
