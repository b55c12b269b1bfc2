#pragma once
// What one c does in the long run, as roessler-orbits --at and the page tell it: its
// period, solved; its Lyapunov exponents and their Kaplan-Yorke dimension; for a period,
// its cycle's time and multiplier.

#include "orbits/numbers/cycle.h"
#include "orbits/numbers/orbit.h"
#include "orbits/numbers/spectrum.h"

constexpr double zeroexponent = 0.005; // a largest exponent this near 0 may be a cycle's
constexpr double sumtol = 1e-3;        // the exponents' sum against the mean divergence

// What one c does.
struct answer {
    int period;       // 1...maxperiod, chaotic, rest or escapes
    cycle cy;         // the stable cycle, when periodic
    double l[3];      // the exponents, largest first: a cycle's are 0 and its multipliers'
    double dimension; // their Kaplan-Yorke dimension: 1 for a cycle
    spectrum sp;      // the run of the tangent vectors, with the largest exponent as it settled
    double sum;       // the sum of the spectrum's exponents, sp.l
    bool sumholds;    // whether that is the run's mean divergence, to sumtol
};

// Follows (a, b, c) from (startx, 0, 0) through firstsettle, stores the next n maxima of x
// in xm, then runs the spectrum over lyaptime, keeping parts running values of its
// largest exponent, and solves the period from the orbit there; stores all of it in *an
// and returns how many maxima it found (n but for a state at rest or an escape).
int analyse(double a, double b, double c, double *xm, int n, int parts, answer *an);
