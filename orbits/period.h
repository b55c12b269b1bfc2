#pragma once
// The period of an orbit, solved rather than watched: the smallest p whose p-cycle, found
// by Newton's method from the orbit's own point on the section, attracts and is the one
// the orbit approaches. Watching the maxima only proposes which p to try.

#include "orbits/cycle.h"

constexpr int maxsearched = 12; // every p up to this is tried when watching cannot say

// Returns the solved period of the orbit of (a, b, c) now at (x, y, z), 1...maxperiod,
// or chaotic, and stores its cycle in *cy when it is periodic. xm holds the orbit's last
// n maxima; nearzero says that its largest Lyapunov exponent is about 0, as a cycle's is.
// The candidates: the period the maxima repeat with and its divisors; when they do not
// repeat, each p up to maxsearched along which they still close in, or every one of them
// when nearzero.
int solveperiod(double a, double b, double c, double x, double y, double z, const double *xm, int n,
                bool nearzero, cycle *cy);
