// Newton's method on the p-th return map. Start with findcycle.

#include "orbits/numbers/cycles/cycle.h"

#include <cmath>
#include <initializer_list>

#include "orbits/numbers/orbit/orbit.h"
#include "orbits/numbers/orbit/section.h"

// The states at rest, x = (c -+ sqrt(c^2 - 4ab)) / 2, z = x / a, lie on the section: every
// return map has a fixed point of no extent there.
double fromrest(double a, double b, double c, double x, double z)
{
    double d = c * c - 4 * a * b, nearest = INFINITY;
    for (double s : {-1.0, 1.0}) {
        double xr = (c + s * std::sqrt(d)) / 2, zr = xr / a;
        if (d >= 0)
            nearest = std::fmin(nearest, std::fabs(x - xr) + std::fabs(z - zr));
    }
    return nearest;
}

namespace {

// Returns whether the section point (x, z) is a state at rest of (a, b, c).
bool atrest(double a, double b, double c, double x, double z)
{
    return fromrest(a, b, c, x, z) < 1e-6 * (1 + std::fabs(x) + std::fabs(z));
}

} // namespace

int newtonstep(newton *nw, bool ok, double fx, double fz, const double j[2][2], const returned *r,
               cycle *cy)
{
    const int most = 16; // iterations; from near a cycle it takes three or four
    if (!ok)
        return -1;
    double a = nw->a, b = nw->b, c = nw->c, x = nw->x, z = nw->z;
    double rx = fx - x, rz = fz - z;
    double step = std::fabs(rx) + std::fabs(rz);
    if (nw->it == 0)
        nw->first = step;
    else if (!(step < 100 * nw->first + 1) || (nw->it >= 6 && !(step < nw->first)))
        return -1; // no cycle near
    if (nw->attracting && step < 1e-3 * (1 + std::fabs(x) + std::fabs(z)) &&
        std::fabs(j[0][0] + j[1][1]) > 2)
        return -1; // near one whose larger multiplier, about the trace, is well outside 1
    if (step < 1e-11 * (1 + std::fabs(x) + std::fabs(z))) {
        if (atrest(a, b, c, fx, fz))
            return -1;
        // Their sum is the trace; their product, exp of the divergence over the period,
        // is known far better than the Jacobian's determinant, which round-off swamps.
        double tr = j[0][0] + j[1][1], logm = (a - c) * r->time + r->xintegral;
        double product = std::exp(logm), disc = tr * tr / 4 - product;
        double m1 = disc >= 0
                        ? tr / 2 + std::copysign(std::sqrt(disc), tr)
                        : std::copysign(std::sqrt(product), tr); // a complex pair: its modulus
        *cy = cycle{nw->p, fx, fz, r->time, m1, disc >= 0 ? product / m1 : m1, logm};
        return 1;
    }
    double d = j[0][0] - 1, e = j[0][1], f = j[1][0], g = j[1][1] - 1; // J - I
    double det = d * g - e * f;
    if (!(std::fabs(det) > 1e-300) || ++nw->it == most)
        return -1;
    nw->x = x - (g * rx - e * rz) / det;
    nw->z = z - (d * rz - f * rx) / det;
    return 0;
}

namespace {

// Runs Newton's method nw to its end.
bool runnewton(newton nw, cycle *cy)
{
    for (;;) {
        double fx, fz, j[2][2];
        returned r;
        bool ok = returnmap(nw.a, nw.b, nw.c, nw.p, nw.x, nw.z, &fx, &fz, j, &r);
        if (int done = newtonstep(&nw, ok, fx, fz, j, &r, cy))
            return done > 0;
    }
}

} // namespace

bool findcycle(double a, double b, double c, int p, double x, double z, cycle *cy)
{
    return runnewton(newton{a, b, c, p, x, z, 0, 0, false}, cy);
}

bool findjob(const cyclejob *job, cycle *cy)
{
    if (job->returnonly) {
        *cy = cycle{};
        cy->p = 1;
        return tosection(job->a, job->b, job->c, job->x, job->y, job->z, &cy->x, &cy->z);
    }
    return runnewton(newton{job->a, job->b, job->c, job->p, job->x, job->z, 0, 0, job->attracting},
                     cy);
}

bool stable(const cycle *cy) { return std::fabs(cy->m1) < 1 && std::fabs(cy->m2) < 1; }

int leastafter(const cycle *cy, int q, double x, double z)
{
    double tol = 1e-6 * (1 + std::fabs(cy->x) + std::fabs(cy->z));
    if (std::fabs(x - cy->x) + std::fabs(z - cy->z) < tol)
        return q;
    return q + 1 == cy->p ? cy->p : 0;
}

int leastperiod(double a, double b, double c, const cycle *cy)
{
    double x = cy->x, z = cy->z;
    for (int q = 1; q < cy->p; q++) {
        if (!tosection(a, b, c, x, -z, z, &x, &z))
            return cy->p;
        if (int least = leastafter(cy, q, x, z))
            return least;
    }
    return cy->p;
}

void cycleexponents(const cycle *cy, double e[2])
{
    double l1 = std::log(std::fabs(cy->m1));
    e[0] = l1 / cy->time;
    e[1] = (cy->logm - l1) / cy->time; // log|m2|, from the product: m2 may underflow
}

bool nearestcycle(double a, double b, double c, int p, double x, double y, double z, cycle *cy)
{
    constexpr int crossings = 200, tries = 16;
    double u[crossings][2];
    if (!tosection(a, b, c, x, y, z, &u[0][0], &u[0][1]))
        return false;
    for (int i = 1; i < crossings; i++)
        if (!tosection(a, b, c, u[i - 1][0], -u[i - 1][1], u[i - 1][1], &u[i][0], &u[i][1]))
            return false;
    // The orbit's own return after p crossings: how far each of its points is from closing,
    // for its distance from rest, near which the orbit turns slowly and every return is close.
    bool used[crossings] = {};
    for (int t = 0; t < tries; t++) {
        int best = -1;
        double gap = INFINITY;
        for (int i = 0; i + p < crossings; i++) {
            double d = (std::fabs(u[i + p][0] - u[i][0]) + std::fabs(u[i + p][1] - u[i][1])) /
                       fromrest(a, b, c, u[i][0], u[i][1]);
            if (!used[i] && d < gap)
                best = i, gap = d;
        }
        if (best < 0)
            return false;
        used[best] = true;
        if (findcycle(a, b, c, p, u[best][0], u[best][1], cy) && leastperiod(a, b, c, cy) == p)
            return true;
    }
    return false;
}

namespace {

constexpr double earlysettle = 100; // model time after which a start may be taken early
constexpr int earlyreturns = 8;     // cycles of p returns that must show the orbit drawn in

// Whether the orbit o, settled for earlysettle, is being drawn into a stable p-cycle, which
// it stores in *cy: Newton's method from the orbit's next return finds one of least period
// p, and at each of the next earlyreturns times round the orbit is nearer its point by the
// factor |m1| that the cycle's linear pull gives, to a tenth of it, or it is on the point
// to round-off. An orbit that close keeps to the cycle, so the cycle is the one it would
// be found on after firstsettle, and the rest of the settling can be left out.
bool drawnin(const orbit *o, int p, cycle *cy)
{
    double a = o->a, b = o->b, c = o->c, x, z;
    if (!tosection(a, b, c, o->x, o->y, o->z, &x, &z) || !findcycle(a, b, c, p, x, z, cy) ||
        !stable(cy) || leastperiod(a, b, c, cy) != p)
        return false;
    double scale = 1 + std::fabs(cy->x) + std::fabs(cy->z), rate = std::fabs(cy->m1);
    double d = std::fabs(x - cy->x) + std::fabs(z - cy->z);
    if (!(d < 0.1 * scale))
        return false;
    for (int k = 0; k < earlyreturns && d > 1e-12 * scale; k++) {
        for (int i = 0; i < p; i++)
            if (!tosection(a, b, c, x, -z, z, &x, &z))
                return false;
        double next = std::fabs(x - cy->x) + std::fabs(z - cy->z);
        if (!(next < 1e-12 * scale || std::fabs(next - rate * d) < 0.1 * rate * d))
            return false;
        d = next;
    }
    return true;
}

} // namespace

bool settledcycle(double a, double b, double c, int p, cycle *cy, bool *escapes)
{
    // an orbit drawn into a stable p-cycle early needs no more settling; any other settles
    // on for the whole of firstsettle, its steps the same as in one run
    orbit o = settledorbit(a, b, c, earlysettle);
    bool out = escaped(o.x, o.y, o.z);
    if (!out && drawnin(&o, p, cy)) {
        if (escapes)
            *escapes = false;
        return true;
    }
    settle(&o, firstsettle - earlysettle);
    out = escaped(o.x, o.y, o.z);
    if (escapes)
        *escapes = out;
    return !out && nearestcycle(a, b, c, p, o.x, o.y, o.z, cy);
}
