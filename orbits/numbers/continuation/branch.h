#pragma once
// Cycles followed through a parameter by pseudo-arclength continuation: a branch of one
// p-cycle in c, a or b, the folds and period doublings it passes located exactly, and the
// curve of one such bifurcation in the plane of c and a (or b). The unknowns are the
// cycle's section point (x, z) and the parameters that move; the equations, the p-th
// return map minus the identity, and for a curve det(J - mu I) = 0 of its Jacobian J.

#include <vector>

#include "orbits/numbers/continuation/arclength.h"
#include "orbits/numbers/cycles/cycle.h"

// One point of a branch: the parameters and the cycle there.
struct branchpoint {
    double a, b, c;
    cycle cy;
};

// A bifurcation a branch passed, at the parameters (a, b, c): mu = 1, a fold (a multiplier
// through +1), the cycle itself of period p; mu = -1, a period doubling (through -1), the
// cycle born there of period p = twice the branch's; mu = 0, a grazing, where an extremum
// of x' on the cycle passes 0 and its count of maxima of x becomes p; on a curve, mu =
// cuspkind, turnkind or degeneratekind (below), p the fold's or the doubling's. x, z: the branch's
// cycle there.
struct bifurcation {
    double a, b, c;
    int mu, p;
    double x, z;
};

constexpr int cuspkind = 2;       // a bifurcation's mu for a cusp of a fold curve
constexpr int turnkind = 3;       // and for where a curve turns back in c
constexpr int degeneratekind = 4; // and for a degenerate doubling on a doubling curve

// Returns the word for a bifurcation's mu: "fold", "doubling", "grazing", "cusp", "turn"
// or "degenerate-doubling".
const char *kindword(int mu);

// A branch of one cycle.
struct branch {
    std::vector<branchpoint> points;       // from the start, in order along it
    std::vector<bifurcation> bifurcations; // in the order passed
    stop why;                              // a stop
};

// Returns the accepted range of the parameter named along ('a', 'b' or 'c') in *lo, *hi.
void rangeof(char along, double *lo, double *hi);

// What is asked of a branch's or a curve's walk beyond its end: a point exactly at each
// of the marks (values of its parameter) each time it passes one, and a cap on its step.
constexpr int maxmarks = 1000; // the most marks a walk takes

struct stepping {
    const double *marks;
    int nmarks;
    double stepmax; // 0: the usual largest step
};

// Follows the branch of the cycle cy of (a, b, c) in the parameter along ('a', 'b' or
// 'c') towards the value to, which differs from the start's, the same orbit through a
// grazing (its points' p the new count); with first = 1 or -1 it stops
// at the first fold, or doubling, it passes, and it stops where it meets the cycle of half
// its period that it was born from (a doubling of that cycle) and where it shrinks into a
// state at rest. Stores what it finds in *br, with no point at all (and why lost) when cy
// does not correct to a cycle of (a, b, c) there. how, when given, marks values of along
// and caps the step.
void follow(double a, double b, double c, const cycle *cy, char along, double to, int first,
            branch *br, const stepping *how = nullptr);

// Stores in *bf the bifurcation mu (1 a fold, -1 a doubling) of the p-cycle cy of (a, b, c)
// that its branch in c passes first, the nearer in c of the first each way, not where the
// cycle was born; returns false when there is none.
bool nearestof(double a, double b, double c, const cycle *cy, int mu, bifurcation *bf);

// Stores in *v the value of the parameter along where the branch br stopped: where it was
// born when it merged, else at its last point. Returns false, *v untouched, when the branch
// has no point: it had no start.
bool stoppedat(const branch *br, char along, double *v);

// A point of a bifurcation's curve: the parameters and the period of the cycle there.
struct curvepoint {
    double a, b, c, time;
};

// Follows the curve of the bifurcation at of a cycle in the plane of c and plane ('a' or
// 'b') from plane = bottom to plane = top (at's own value of plane within them): stores its
// points in order of the way there in *points, and why each half stopped, the one towards
// bottom and the one towards top, in why[0] and why[1]; no point (and both lost) when at
// does not correct to a bifurcation. how, when given, marks values of plane and caps the
// step; found, when given, takes the points it passes where its tangent in the plane is
// special, each solved to round-off: on a fold curve a cusp (kind cuspkind), where that
// tangent goes through 0 and back, on any curve a turn (turnkind), where its c does, and on
// a doubling curve a degenerate doubling (degeneratekind), where the cubic coefficient of
// its normal form (orbits/numbers/continuation/normalform.h) does, the two halves of the
// curve in their order of the way there from at.
void curve(const bifurcation *at, char plane, double bottom, double top,
           std::vector<curvepoint> *points, stop why[2], const stepping *how = nullptr,
           std::vector<bifurcation> *found = nullptr);
