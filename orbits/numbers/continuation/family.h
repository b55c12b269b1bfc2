#pragma once
// A family of cycles through the parameters: the p-th return map to the section of x
// maxima (orbits/numbers/orbit/section.h) with its derivatives in the parameters a, b and c as
// well as in the section point, and its Jacobian's own derivatives, all exact for the
// stepped map: the model's step over dual numbers, and over dual numbers of them.

#include "orbits/numbers/orbit/section.h"

// The p-th return of a section point, for the parameters q = (a, b, c).
struct mapped {
    double x, z;     // the return, as returnmap gives it
    double j[2][2];  // d(x, z)/d(x, z) there
    double dq[2][3]; // d(x, z)/d(a, b, c): the columns asked for, the others 0
    returned r;
    int count;  // the crossings of the section up to the return, it too: p, or with skip its own
    long prior; // the step of the crossing before the return's, or -1 when there is none
};

// Stores in *m the p-th return of (x, z) for q = (a, b, c) with its Jacobian and its
// derivatives in q[k[0]] and, when k[1] >= 0, q[k[1]]; false when the returns stop or the
// orbit escapes (as returnmap). With skip above 0 the return is instead the first crossing
// at or after step skip, however many came before: the same orbit's return where a
// grazing adds a crossing to it or takes one away.
bool returnin(const double q[3], int p, double x, double z, const int k[2], mapped *m,
              long skip = 0);

// The derivatives along one direction w = (dx, dz, da, db, dc) of the point and the
// parameters: of the return, and of its Jacobian.
struct bent {
    double x, z;    // d(return)/dw
    double j[2][2]; // d(Jacobian)/dw
};

// Stores in *m the p-th return of (x, z) for q with its Jacobian (its dq left 0), and
// in *b their derivatives along w; false, and skip, as returnin.
bool returnbent(const double q[3], int p, double x, double z, const double w[5], mapped *m, bent *b,
                long skip = 0);

// As returnbent, along each of the n (1 to 4) directions w[0...n-1] at once, into
// b[0...n-1]: the same numbers, bit for bit, as n calls of it, in one run of the orbit.
bool returnbents(const double q[3], int p, double x, double z, int n, const double w[][5],
                 mapped *m, bent *b, long skip = 0);

// The derivatives of the return up to the third along one direction w = (dx, dz) of the
// section point, the parameters fixed: D P w, D^2 P (w, w) and D^3 P (w, w, w), each in
// (x, z), for a doubling's normal form.
struct jet {
    double d1[2], d2[2], d3[2];
};

// Stores in *m the p-th return of (x, z) for q (its Jacobian and dq left 0) and in *g its
// derivatives along w; false, and skip, as returnin.
bool returnjet(const double q[3], int p, double x, double z, const double w[2], mapped *m, jet *g,
               long skip = 0);
