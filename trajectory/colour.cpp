// The colour of a trajectory point: brightness says how far the run has got, the fall of
// green and blue with height says how high the point lies.

#include "trajectory/colour.h"

#include "app/params.h"

static int limit(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void colour(double t, double z, float *r, float *g, float *b)
{
    double f = (0.8 * t / tmax + 0.2) * 0.0039; // 0.0039 as it is, not 1/256
    int ig = limit(int(255 - z * scale));
    int ib = limit(int(255 - 5 * (z * scale)));
    *r = float(255 * f);
    *g = float(ig * f);
    *b = float(ib * f);
}
