// From watching to solving: candidates first, then a cycle for each until one holds.

#include "orbits/period.h"

#include <cmath>

#include "orbits/orbit.h"
#include "orbits/section.h"

// Returns whether the maxima xm[0...n-1] close in on a repeat after p: each maximum's
// mismatch with the one p later is small, and smaller over the last third than over the
// first, as along an orbit that settles slowly on a cycle.
static bool closingin(const double *xm, int n, int p)
{
    int third = (n - p) / 3;
    if (third < 2 * p)
        return false;
    double early = 0, late = 0;
    for (int i = 0; i < third; i++) {
        early += std::fabs(xm[i + p] - xm[i]);
        late += std::fabs(xm[n - 1 - i] - xm[n - 1 - i - p]);
    }
    return late < 0.95 * early && late < 0.2 * third;
}

// Returns whether the orbit from the section point (x, z) approaches the cycle: already on
// it, or nearer after some more of its periods than now.
static bool approaches(double a, double b, double c, const cycle *cy, double x, double z)
{
    double now = std::fabs(x - cy->x) + std::fabs(z - cy->z);
    if (now < 1e-6 * (1 + std::fabs(cy->x)))
        return true;
    if (!(now < 1))
        return false;
    double xo = x, zo = z;
    for (int k = 0; k < 8 * cy->p; k++)
        if (!tosection(a, b, c, xo, -zo, zo, &xo, &zo))
            return false;
    return std::fabs(xo - cy->x) + std::fabs(zo - cy->z) < now;
}

int solveperiod(double a, double b, double c, double x, double y, double z, const double *xm, int n,
                bool nearzero, cycle *cy)
{
    bool tried[maxperiod + 1] = {};
    int candidates[maxperiod + 1], m = 0;
    int watched = periodof(xm, n);
    for (int p = 1; p <= maxperiod; p++)
        if (watched != chaotic ? watched % p == 0
                               : p <= maxsearched && (nearzero || closingin(xm, n, p)))
            candidates[m++] = p;
    double ux, uz;
    if (m == 0 || !tosection(a, b, c, x, y, z, &ux, &uz))
        return chaotic;
    for (int i = 0; i < m; i++) {
        int p = candidates[i];
        if (tried[p] || !findcycle(a, b, c, p, ux, uz, cy) || !stable(cy))
            continue;
        int q = leastperiod(a, b, c, cy); // a shorter cycle, found as a fixed point of this return
        tried[q] = true;
        if (q < p && !findcycle(a, b, c, q, cy->x, cy->z, cy))
            continue;
        if (approaches(a, b, c, cy, ux, uz))
            return cy->p;
    }
    return chaotic;
}
