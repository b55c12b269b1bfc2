// Period doubling by the orbit's own multipliers. A period-p orbit is a fixed point of
// the p-th return map to the section of x maxima, and the map's Jacobian there holds its
// two multipliers: one far inside the unit circle (the flow contracts hard onto the
// attractor's sheet), and the one that passes -1 where the period doubles. Start with
// doubling, then doublings at the bottom, which finds where to look from the columns of
// a diagram.

#include "orbits/doubling.h"

#include <atomic>
#include <cmath>

#include "app/params.h"
#include "orbits/cycle.h"
#include "orbits/orbit.h"
#include "orbits/section.h"
#include "orbits/threads.h"

// Returns (1 + m1)(1 + m2) for the multipliers m1 and m2 of the p-cycle of c, positive
// while neither has passed -1, found from the section point (*x, *z), which moves onto
// the cycle; NaN when it is not found.
static double atminus1(double c, int p, double *x, double *z)
{
    cycle cy;
    if (!findcycle(a0, b0, c, p, *x, *z, &cy))
        return NAN;
    *x = cy.x, *z = cy.z;
    return (1 + cy.m1) * (1 + cy.m2);
}

double doubling(double c, int p, double x, double y, double z, double span)
{
    double ux, uz;
    if (!tosection(a0, b0, c, x, y, z, &ux, &uz))
        return NAN;
    double glo = atminus1(c, p, &ux, &uz);
    if (std::isnan(glo))
        return NAN;
    // The far end: span further, towards -1 while the cycle attracts, back from it once it
    // has passed. Where the cycle is lost on the way, follow it there in eighths of span,
    // up to the first change of sign.
    double lo = c, step = (glo > 0 ? span : -span) / 8, hi = c + 8 * step, hx = ux, hz = uz;
    double ghi = atminus1(hi, p, &hx, &hz);
    for (int k = 1; std::isnan(ghi); k++) {
        double next = c + k * step, nx = ux, nz = uz;
        double g = k < 8 ? atminus1(next, p, &nx, &nz) : NAN;
        if (std::isnan(g))
            return NAN;
        if ((g > 0) == (glo > 0))
            lo = next, glo = g, ux = nx, uz = nz;
        else
            hi = next, ghi = g, hx = nx, hz = nz;
    }
    if ((ghi > 0) == (glo > 0))
        return NAN;
    // Regula falsi that halves the weight of an end which keeps its place (Illinois),
    // each cycle continued from the nearer end's.
    double lx = ux, lz = uz;
    for (int it = 0, kept = 0; it < 60 && std::fabs(hi - lo) > 1e-10 * std::fabs(c); it++) {
        double m = (lo * ghi - hi * glo) / (ghi - glo);
        if (!(std::fabs(m - lo) < std::fabs(hi - lo)) || !(std::fabs(m - hi) < std::fabs(hi - lo)))
            m = (lo + hi) / 2;
        bool nearlo = std::fabs(m - lo) < std::fabs(m - hi);
        double mx = nearlo ? lx : hx, mz = nearlo ? lz : hz;
        double gm = atminus1(m, p, &mx, &mz);
        if (std::isnan(gm))
            return NAN;
        if ((gm > 0) == (glo > 0)) {
            lo = m, glo = gm, lx = mx, lz = mz;
            if (kept == 1)
                ghi /= 2;
            kept = 1;
        } else {
            hi = m, ghi = gm, hx = mx, hz = mz;
            if (kept == -1)
                glo /= 2;
            kept = -1;
        }
    }
    // The same cycle on both sides, its multiplier at -1: not a jump between two cycles.
    if (!(std::fabs(lx - hx) + std::fabs(lz - hz) < 1e-4 && std::fabs(glo) < 1e-3 &&
          std::fabs(ghi) < 1e-3))
        return NAN;
    return (lo + hi) / 2;
}

// What the threads looking for the doublings of one diagram share.
struct search {
    const columnend *ends;
    int n;
    double (*found)[2];     // the doublings between column k and the next, or NaN
    std::atomic<int> nextk; // the next column to look after
};

static void look(int, void *arg)
{
    search *s = static_cast<search *>(arg);
    const columnend *e = s->ends;
    for (int k; (k = s->nextk.fetch_add(1)) < s->n - 1;) {
        s->found[k][0] = s->found[k][1] = NAN;
        // Where the solved period changes between two columns, the cycle of either side
        // may double within the gap: the left one's to the right, the right one's to the left.
        if (e[k].period == e[k + 1].period)
            continue;
        double gap = e[k + 1].c - e[k].c;
        if (e[k].period > 0 && 2 * e[k].period <= maxperiod)
            s->found[k][0] = doubling(e[k].c, e[k].period, e[k].x, e[k].y, e[k].z, gap);
        if (e[k + 1].period > 0 && 2 * e[k + 1].period <= maxperiod)
            s->found[k][1] =
                doubling(e[k + 1].c, e[k + 1].period, e[k + 1].x, e[k + 1].y, e[k + 1].z, -gap);
    }
}

int doublings(const columnend *ends, int n, double from, double to, int threads, double *c, int *p)
{
    double found[maxcolumns][2];
    search s{ends, n, found, {0}};
    onthreads(threads, look, &s);
    int m = 0; // kept in order by insertion; two columns may find the same point
    for (int f = 0; f + 2 < 2 * n; f++) {
        int k = f / 2;
        double d = found[k][f % 2];
        if (!(d >= from && d <= to)) // NaN too
            continue;
        int i = m;
        while (i > 0 && c[i - 1] > d)
            i--;
        if ((i > 0 && d - c[i - 1] < 1e-4) || (i < m && c[i] - d < 1e-4))
            continue;
        for (int j = m++; j > i; j--)
            c[j] = c[j - 1], p[j] = p[j - 1];
        c[i] = d, p[i] = ends[k + f % 2].period;
    }
    return m;
}
