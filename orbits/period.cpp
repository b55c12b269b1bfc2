// From watching to solving: candidates first, then a cycle for each until one holds. A
// search asks for one cycle at a time, so that many searches can have theirs found at
// once (orbits/cycles.h).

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

// Returns whether a shorter period q that the watched one is a multiple of is worth a
// solve: the orbit may be settling slowly on a q-cycle whose multiplier is near -1 (and so
// looks as if it repeated after 2q), where each maximum comes near the one q later, or
// nearer and nearer. On a cycle that repeats only after the watched period the mismatch
// stays what it is, the distance between two of its points.
static bool nearshorter(const double *xm, int n, int q)
{
    int third = (n - q) / 3;
    if (third < 1)
        return true;
    double early = 0, late = 0;
    for (int i = 0; i < third; i++) {
        early += std::fabs(xm[i + q] - xm[i]);
        late += std::fabs(xm[n - 1 - i] - xm[n - 1 - i - q]);
    }
    return late < 0.1 * third || late < 0.98 * early;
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

static void nextcandidate(periodsearch *s);

void startperiod(periodsearch *s, double a, double b, double c, double x, double y, double z,
                 const double *xm, int n, bool nearzero)
{
    *s = periodsearch{};
    s->a = a, s->b = b, s->c = c;
    s->period = chaotic;
    int watched = periodof(xm, n);
    for (int p = 1; p <= maxperiod; p++)
        if (watched != chaotic ? p == watched || (watched % p == 0 && nearshorter(xm, n, p))
                               : p <= maxsearched && (nearzero || closingin(xm, n, p)))
            s->candidates[s->m++] = p;
    s->decided = s->m == 0 || !tosection(a, b, c, x, y, z, &s->ux, &s->uz);
    if (!s->decided)
        nextcandidate(s);
}

// Moves on to the next candidate not yet tried, or decides that there is no period.
static void nextcandidate(periodsearch *s)
{
    s->shorter = 0;
    while (s->next < s->m && s->tried[s->candidates[s->next]])
        s->next++;
    if (s->next == s->m)
        s->decided = true;
}

bool wantscycle(const periodsearch *s, cyclejob *job)
{
    if (s->decided)
        return false;
    if (s->shorter) // the same cycle, as one of its shorter period
        *job = cyclejob{s->a, s->b, s->c, s->shorter, s->cy.x, s->cy.z};
    else
        *job = cyclejob{s->a, s->b, s->c, s->candidates[s->next], s->ux, s->uz};
    return true;
}

void tookcycle(periodsearch *s, bool found, const cycle *cy)
{
    if (!s->shorter) {
        int p = s->candidates[s->next];
        s->tried[p] = true;
        s->next++;
        if (!found || !stable(cy))
            return nextcandidate(s);
        s->cy = *cy;
        int q = leastperiod(s->a, s->b, s->c, cy); // a shorter one, as a fixed point of this return
        s->tried[q] = true;
        if (q < p) {
            s->shorter = q;
            return;
        }
    } else if (!found) {
        return nextcandidate(s);
    } else {
        s->cy = *cy;
    }
    s->shorter = 0;
    if (approaches(s->a, s->b, s->c, &s->cy, s->ux, s->uz)) {
        s->decided = true, s->period = s->cy.p;
        return;
    }
    nextcandidate(s);
}

int solveperiod(double a, double b, double c, double x, double y, double z, const double *xm, int n,
                bool nearzero, cycle *cy)
{
    periodsearch s;
    startperiod(&s, a, b, c, x, y, z, xm, n, nearzero);
    for (cyclejob job; wantscycle(&s, &job);) {
        cycle found;
        bool ok = findcycle(job.a, job.b, job.c, job.p, job.x, job.z, &found);
        tookcycle(&s, ok, &found);
    }
    *cy = s.cy;
    return s.period;
}

static bool firstcycle(void *arg, int i, cyclejob *job)
{
    return wantscycle(&static_cast<periodsearch *>(arg)[i], job);
}

static bool nextcycle(void *arg, int i, bool found, const cycle *cy, cyclejob *job)
{
    periodsearch *s = &static_cast<periodsearch *>(arg)[i];
    tookcycle(s, found, cy);
    return wantscycle(s, job);
}

void solveperiods(periodsearch *s, int n, int threads)
{
    searchcycles(n, firstcycle, nextcycle, s, threads);
}
