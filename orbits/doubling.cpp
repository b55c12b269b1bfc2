// Period doubling by the orbit's own multipliers. A point on the section where x peaks
// is (x, z), with y = -z there since x' = -y - z = 0; the p-th return to the section
// maps it to another. A period-p orbit is a fixed point of that map, and the map's
// Jacobian there holds the orbit's two multipliers: one far inside the unit circle (the
// flow contracts hard onto the attractor's sheet), and the one that passes -1 where the
// period doubles. Start with doubling, then doublings at the bottom, which finds where
// to look from the columns of a diagram.

#include "orbits/doubling.h"

#include <atomic>
#include <cmath>

#include "app/params.h"
#include "orbits/orbit.h"
#include "orbits/threads.h"
#include "trajectory/model.h"

// Returns the cubic through w0 and w1 with slopes d0 and d1 (per step) at the two ends
// of a step, at t steps from the first (Hermite).
static double hermite(double w0, double d0, double w1, double d1, double t)
{
    double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * w0 + (t3 - 2 * t2 + t) * d0 + (-2 * t3 + 3 * t2) * w1 +
           (t3 - t2) * d1;
}

// Follows the orbit of c from (x, y, z) to its p-th maximum of x and stores that point of
// the section in *xo, *zo; returns false when the maxima stop coming. The point lies
// between two steps: where x' = -y - z passes 0 on the cubics through the two states
// and their slopes. A parabola through the samples would do for the value of x, but its
// error changes with where the samples fall, and so with the start, hundreds of times
// faster than the orbit does: the multipliers, which are its derivatives, would be lost.
static bool tosection(double c, int p, double x, double y, double z, double *xo, double *zo)
{
    const long quiet = std::lround(quiettime / h);
    int found = 0;
    for (long since = 0; since < quiet; since++) {
        double xn, yn, zn;
        rk4(a0, b0, c, x, y, z, &xn, &yn, &zn);
        double g0 = -y - z, g1 = -yn - zn;
        if (g0 > 0 && g1 <= 0 && ++found == p) {
            double fx0, fy0, fz0, fx1, fy1, fz1;
            rhs(a0, b0, c, x, y, z, &fx0, &fy0, &fz0);
            rhs(a0, b0, c, xn, yn, zn, &fx1, &fy1, &fz1);
            fx0 *= h, fy0 *= h, fz0 *= h, fx1 *= h, fy1 *= h, fz1 *= h; // per step
            double t = g0 / (g0 - g1); // then Newton on the cubics; their g' is -y'' - z''
            for (int it = 0; it < 6; it++) {
                double e = 1e-4; // a difference quotient is plenty for the step of Newton
                double ga = -hermite(y, fy0, yn, fy1, t) - hermite(z, fz0, zn, fz1, t);
                double gb = -hermite(y, fy0, yn, fy1, t + e) - hermite(z, fz0, zn, fz1, t + e);
                t -= ga * e / (gb - ga);
            }
            *xo = hermite(x, fx0, xn, fx1, t);
            *zo = hermite(z, fz0, zn, fz1, t);
            return true;
        }
        if (g0 > 0 && g1 <= 0)
            since = 0;
        x = xn, y = yn, z = zn;
    }
    return false;
}

// The p-th return map of c: from the section point (x, z) to *xo, *zo.
static bool returns(double c, int p, double x, double z, double *xo, double *zo)
{
    return tosection(c, p, x, -z, z, xo, zo); // x' = 0 at the start: not a maximum of its own
}

// Moves (*x, *z) onto the fixed point of the p-th return map of c by Newton's method
// and stores the map's Jacobian there in j; returns whether it converged.
static bool fixedpoint(double c, int p, double *x, double *z, double j[2][2])
{
    const double eps = 1e-5; // central differences: error eps^2, round-off 1e-16 / eps
    for (int it = 0; it < 20; it++) {
        double fx, fz, ax, az, bx, bz;
        if (!returns(c, p, *x, *z, &fx, &fz))
            return false;
        if (!returns(c, p, *x + eps, *z, &ax, &az) || !returns(c, p, *x - eps, *z, &bx, &bz))
            return false;
        j[0][0] = (ax - bx) / (2 * eps), j[1][0] = (az - bz) / (2 * eps);
        if (!returns(c, p, *x, *z + eps, &ax, &az) || !returns(c, p, *x, *z - eps, &bx, &bz))
            return false;
        j[0][1] = (ax - bx) / (2 * eps), j[1][1] = (az - bz) / (2 * eps);
        double rx = fx - *x, rz = fz - *z;
        if (std::fabs(rx) + std::fabs(rz) < 1e-8)
            return true;
        double a = j[0][0] - 1, b = j[0][1], d = j[1][0], e = j[1][1] - 1; // J - I
        double det = a * e - b * d;
        if (!(std::fabs(det) > 1e-12))
            return false;
        *x -= (e * rx - b * rz) / det;
        *z -= (a * rz - d * rx) / det;
    }
    return false;
}

// Stores in *g the characteristic polynomial of the p-th return map's Jacobian at -1,
// (1 + m1)(1 + m2) for the multipliers m1 and m2: positive while neither has passed -1.
// The orbit is found from (*x, *z), which moves onto it; returns whether it was found.
static bool atminus1(double c, int p, double *x, double *z, double *g)
{
    double j[2][2];
    if (!fixedpoint(c, p, x, z, j))
        return false;
    *g = 1 + (j[0][0] + j[1][1]) + (j[0][0] * j[1][1] - j[0][1] * j[1][0]);
    return true;
}

double doubling(double c, int p, double x, double y, double z, double span)
{
    double ux, uz, g;
    if (!tosection(c, 1, x, y, z, &ux, &uz) || !atminus1(c, p, &ux, &uz, &g))
        return NAN;
    // Walk towards the sign change in sixteenths of span, then halve the bracket.
    double lo = c, glo = g, hi = NAN, step = (g > 0 ? span : -span) / 16;
    for (int walked = 0, halved = 0; halved < 20;) {
        bool walking = std::isnan(hi);
        if (walking && walked++ == 16)
            return NAN;
        halved += !walking;
        double ci = walking ? lo + step : (lo + hi) / 2, gi;
        if (!atminus1(ci, p, &ux, &uz, &gi))
            return NAN;
        if ((gi > 0) == (glo > 0))
            lo = ci;
        else
            hi = ci;
    }
    return (lo + hi) / 2;
}

// What the threads looking for the doublings of one diagram share.
struct search {
    const columnend *ends;
    int n;
    double *found;          // the doubling after column k, or NaN
    std::atomic<int> nextk; // the next column to look after
};

static void look(int, void *arg)
{
    search *s = static_cast<search *>(arg);
    const columnend *e = s->ends;
    for (int k; (k = s->nextk.fetch_add(1)) < s->n - 1;) {
        s->found[k] = NAN;
        // p, then 2p after at most a few columns that settled on neither: slow to settle
        // is what orbits near a doubling are
        int p = e[k].period, j = k + 1;
        while (j < s->n && j <= k + 4 && e[j].period == chaotic)
            j++;
        if (p != chaotic && j < s->n && e[j].period == 2 * p)
            s->found[k] = doubling(e[k].c, p, e[k].x, e[k].y, e[k].z, 0.25);
    }
}

int doublings(const columnend *ends, int n, double from, double to, int threads, double *c, int *p)
{
    double found[maxcolumns];
    search s{ends, n, found, {0}};
    onthreads(threads, look, &s);
    int m = 0; // kept in order by insertion; two columns may find the same point
    for (int k = 0; k + 1 < n; k++) {
        double d = found[k];
        if (!(d >= from && d <= to)) // NaN too
            continue;
        int i = m;
        while (i > 0 && c[i - 1] > d)
            i--;
        if ((i > 0 && d - c[i - 1] < 1e-4) || (i < m && c[i] - d < 1e-4))
            continue;
        for (int j = m++; j > i; j--)
            c[j] = c[j - 1], p[j] = p[j - 1];
        c[i] = d, p[i] = ends[k].period;
    }
    return m;
}
