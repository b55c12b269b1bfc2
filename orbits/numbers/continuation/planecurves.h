#pragma once
// The doubling and fold curves of the cycles that a row of the plane meets, for --curves:
// each stretch of the row's points with one period, up to the most asked for, has its
// cycle followed in c from the stretch's middle to a little beyond each of its ends, and
// the doubling or fold it passes first there followed through the plane.

#include <vector>

#include "orbits/numbers/continuation/branch.h"
#include "orbits/numbers/orbit/grid.h"

// One curve through the plane: of the doubling (mu = -1) or the fold (mu = 1) of a p-cycle.
struct rowcurve {
    int p, mu;
    std::vector<curvepoint> points;   // in order along it, from the plane's bottom to its top
    std::vector<bifurcation> special; // its cusps, turns and degenerate doublings (branch.h)
};

// Finds the curves of the stretches of row j of g whose periods (one for each column) are
// 1...most, on threads threads (1...maxthreads), and stores them in *out, each once, in
// the order of the stretches across and, within one, its left end's first.
void rowcurves(const planegrid *g, int j, const int *periods, int most, int threads,
               std::vector<rowcurve> *out);

// A line the plane draws: through the points (c[i], v[i]), v the plane's a or b, of the
// p-cycle's bifurcation of kind mu: a doubling or a fold curve, or one point of kind
// cuspkind, turnkind or degeneratekind on it.
struct drawnline {
    int p, mu;
    std::vector<double> c, v;
};

// Appends to *out the lines of pc in the plane of c and axis ('a' or 'b') as it is drawn:
// the curve itself, then a line of one point for each of its special points.
void drawnlines(const rowcurve *pc, char axis, std::vector<drawnline> *out);
