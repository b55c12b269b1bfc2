// Pseudo-arclength continuation. The solutions of n - 1 equations in n unknowns form a
// curve; from a point on it, a step of length s along its tangent t, bent as the curve
// bent from the point before, predicts the next, and Newton's method on the equations and
// t . (u - predicted) = 0 corrects it back onto the curve, across the plane normal to t,
// so that the curve may turn in any unknown (a fold) and still be followed. The step grows
// while Newton's method needs few iterations and the tangent turns little, and shrinks
// when not. Start with walk.

#include "orbits/numbers/continuation/arclength.h"

#include <cmath>

#include "orbits/numbers/continuation/family.h"

namespace {

const double firststep = 0.02; // arclength of the first step, in (x, z, parameters)
const double smallest = 1e-7;  // below this a branch is lost
const double maxturn = 0.2;    // radians between the tangents of two points
const double growth = 2;       // of the step after an easy one
const int newtonmost = 8;      // iterations of one correction

int rowsof(const equations *s) { return s->mu ? 3 : 2; }

// Stores in *v the equations of s at u; false when the returns stop.
bool evaluate(const equations *s, const double *u, evaluated *v)
{
    double q[3] = {s->q[0], s->q[1], s->q[2]};
    for (int l = 0; l < s->n - 2; l++)
        q[s->k[l]] = u[2 + l];
    mapped m{};
    if (!s->mu) {
        if (!returnin(q, s->p, u[0], u[1], s->k, &m, s->skip))
            return false;
        for (int i = 0; i < 2; i++) {
            v->df[i][0] = m.j[i][0] - (i == 0);
            v->df[i][1] = m.j[i][1] - (i == 1);
            for (int l = 0; l < s->n - 2; l++)
                v->df[i][2 + l] = m.dq[i][s->k[l]];
        }
        for (int d = 0; d < 2; d++)
            for (int i = 0; i < 2; i++)
                for (int k = 0; k < 2; k++)
                    v->dj[d][i][k] = 0; // no second derivatives
    } else {
        // one run of the second derivatives along every unknown's direction
        double mu = s->mu, w[4][5] = {};
        bent bs[4];
        for (int d = 0; d < s->n; d++)
            w[d][d < 2 ? d : 2 + s->k[d - 2]] = 1;
        if (!returnbents(q, s->p, u[0], u[1], s->n, w, &m, bs, s->skip))
            return false;
        for (int d = 0; d < s->n; d++) {
            const bent &b = bs[d];
            v->df[0][d] = b.x - (d == 0), v->df[1][d] = b.z - (d == 1);
            const double(*j)[2] = m.j, (*dj)[2] = b.j;
            v->df[2][d] = dj[0][0] * (j[1][1] - mu) + (j[0][0] - mu) * dj[1][1] -
                          dj[0][1] * j[1][0] - j[0][1] * dj[1][0];
        }
        for (int d = 0; d < 2; d++)
            for (int i = 0; i < 2; i++)
                for (int k = 0; k < 2; k++)
                    v->dj[d][i][k] = bs[d].j[i][k];
    }
    for (int i = 0; i < 2; i++)
        for (int k = 0; k < 2; k++)
            v->j[i][k] = m.j[i][k];
    v->f[0] = m.x - u[0], v->f[1] = m.z - u[1];
    // the multipliers as newtonstep has them: the trace, and the product from the divergence
    double tr = m.j[0][0] + m.j[1][1], logm = (q[0] - q[2]) * m.r.time + m.r.xintegral;
    double product = std::exp(logm), disc = tr * tr / 4 - product;
    double m1 = disc >= 0 ? tr / 2 + std::copysign(std::sqrt(disc), tr)
                          : std::copysign(std::sqrt(product), tr);
    v->tr = tr, v->product = product;
    // det(J - mu I) = 1 - mu tr + det J, with the determinant from the divergence: the
    // product of the Jacobian's entries, which may be large, would lose it to round-off,
    // and with it the bifurcation's place; Newton's method takes the derivatives above.
    if (s->mu)
        v->f[2] = 1 - s->mu * tr + product;
    v->cy = cycle{m.count, u[0], u[1], m.r.time, m1, disc >= 0 ? product / m1 : m1, logm};
    v->prior = m.prior, v->at = m.r.steps;
    return true;
}

// Solves the n x n linear system a x = a[.][n] in place by Gaussian elimination with partial
// pivoting, the solution in x; false when it is singular.
bool gauss(int n, double a[4][5], double *x)
{
    for (int c = 0; c < n; c++) {
        int best = c;
        for (int r = c + 1; r < n; r++)
            if (std::fabs(a[r][c]) > std::fabs(a[best][c]))
                best = r;
        if (!(std::fabs(a[best][c]) > 1e-300))
            return false;
        // exchanged by hand, not by std::swap, which the page's core, built with link-time
        // optimisation by Debian 13's emscripten, finds undefined at its link
        for (int k = 0; k <= n; k++) {
            double t = a[c][k];
            a[c][k] = a[best][k];
            a[best][k] = t;
        }
        for (int r = c + 1; r < n; r++) {
            double f = a[r][c] / a[c][c];
            for (int k = c; k <= n; k++)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = n - 1; r >= 0; r--) {
        double sum = a[r][n];
        for (int k = r + 1; k < n; k++)
            sum -= a[r][k] * x[k];
        x[r] = sum / a[r][r];
    }
    return true;
}

} // namespace

// Newton's method from u on s's equations and, unless they are as many as the unknowns,
// one more: u[fixed] = at[fixed] when fixed >= 0, or else nv . (u - at) = 0. Leaves the
// solution in u and the equations there in *v; returns the iterations, or -1 when it fails.
int correct(const equations *s, double *u, int fixed, const double *nv, const double *at,
            evaluated *v)
{
    int n = s->n, m = rowsof(s);
    double last = INFINITY;
    if (fixed >= 0)
        u[fixed] = at[fixed];
    for (int it = 0; it < newtonmost; it++) {
        if (!evaluate(s, u, v))
            return -1;
        double a[4][5], d[4];
        for (int i = 0; i < m; i++) {
            for (int j = 0; j < n; j++)
                a[i][j] = v->df[i][j];
            a[i][n] = -v->f[i];
        }
        if (m < n) {
            double off = 0;
            for (int j = 0; j < n; j++)
                a[m][j] = fixed >= 0 ? (j == fixed) : nv[j], off += a[m][j] * (u[j] - at[j]);
            a[m][n] = -off;
        }
        if (!gauss(n, a, d))
            return -1;
        double size = 0, scale = 1;
        for (int j = 0; j < n; j++)
            size += std::fabs(d[j]), scale += std::fabs(u[j]), u[j] += d[j];
        if (fixed >= 0)
            u[fixed] = at[fixed];
        if (!(size < 1e-10 * scale)) {
            if (!(size < last) && it > 0)
                return -1; // not closing in
            last = size;
            continue;
        }
        return evaluate(s, u, v) ? it + 1 : -1;
    }
    return -1;
}

namespace {

// Solves s with u[j] = at, from between the solutions before and after, where u[j] passes
// at; stores it in *nd and returns whether it was found.
bool endat(const walker *w, const solution *before, const solution *after, int j, double at,
           solution *nd)
{
    int n = w->s.n;
    double u[4], to[4] = {}, theta = (at - before->u[j]) / (after->u[j] - before->u[j]);
    for (int i = 0; i < n; i++)
        u[i] = before->u[i] + theta * (after->u[i] - before->u[i]);
    to[j] = at;
    evaluated v;
    if (correct(&w->s, u, j, nullptr, to, &v) < 0)
        return false;
    *nd = solutionof(&w->s, u, after->t, &v);
    return true;
}

} // namespace

bool tangentof(const equations *s, const evaluated *v, const double *before, double *t)
{
    int n = s->n, m = rowsof(s);
    double a[4][5];
    for (int i = 0; i < m; i++) {
        for (int j = 0; j < n; j++)
            a[i][j] = v->df[i][j];
        a[i][n] = 0;
    }
    for (int j = 0; j < n; j++)
        a[m][j] = before[j];
    a[m][n] = 1;
    if (!gauss(n, a, t))
        return false;
    double norm = 0;
    for (int j = 0; j < n; j++)
        norm += t[j] * t[j];
    norm = std::sqrt(norm);
    for (int j = 0; j < n; j++)
        t[j] /= norm;
    return std::isfinite(norm);
}

solution solutionof(const equations *s, const double *u, const double *t, const evaluated *v)
{
    solution nd{};
    for (int j = 0; j < s->n; j++)
        nd.u[j] = u[j], nd.t[j] = t[j];
    nd.tr = v->tr, nd.product = v->product, nd.cy = v->cy;
    for (int i = 0; i < 2; i++)
        for (int k = 0; k < 2; k++) {
            nd.j[i][k] = v->j[i][k];
            for (int d = 0; d < 2; d++)
                nd.dj[d][i][k] = v->dj[d][i][k];
        }
    nd.prior = v->prior, nd.at = v->at;
    return nd;
}

// Walks from the solution start, where the equations are *v0, with u[along] moving first
// towards w->to; stores the solutions in *nodes, the start first, and returns why it stopped.
stop walk(const walker *w, const double *start, const evaluated *v0, std::vector<solution> *nodes)
{
    const equations *s = &w->s;
    int n = s->n, j = w->along;
    double dir = w->to > start[j] ? 1 : -1, before[4] = {}, t[4];
    before[j] = dir;
    if (!tangentof(s, v0, before, t))
        return stop::lost;
    nodes->push_back(solutionof(s, start, t, v0));
    double largest = w->stepmax > 0 ? w->stepmax : largeststep;
    double step = std::fmin(firststep, largest);
    solution earlier{}; // the walk's solution before now
    for (int k = 0; k < maxsteps; k++) {
        const solution now = nodes->back();
        solution next{};
        int its = 0;
        double turn = 0;
        // the prediction bends as the curve does: along the parabola with now's tangent
        // through the walk's solution before (not a mark's), when that lies a fair way back
        double bend[4] = {}, back = 0;
        if (k > 0) {
            const solution &b = earlier;
            for (int i = 0; i < n; i++)
                back += (now.u[i] - b.u[i]) * (now.u[i] - b.u[i]);
            back = std::sqrt(back);
            if (back > step / 4)
                for (int i = 0; i < n; i++)
                    bend[i] = (b.u[i] - now.u[i] + back * now.t[i]) / (back * back);
        }
        for (;;) {
            double guess[4], u[4];
            for (int i = 0; i < n; i++)
                guess[i] = u[i] = now.u[i] + step * now.t[i] + step * step * bend[i];
            evaluated v;
            double tn[4], moved = 0;
            its = correct(s, u, -1, now.t, guess, &v);
            if (its > 0 && tangentof(s, &v, now.t, tn)) {
                double dot = 0;
                for (int i = 0; i < n; i++)
                    dot += tn[i] * now.t[i], moved += std::fabs(u[i] - guess[i]);
                turn = std::acos(std::fmin(1.0, dot));
                if (turn < maxturn && moved < step) {
                    next = solutionof(s, u, tn, &v);
                    break;
                }
            }
            if ((step /= 2) < smallest)
                return stop::lost;
        }
        // the end asked for, an edge, or the start again after a fold: there exactly
        bool ends = false;
        stop why = stop::reached;
        int at = j;
        double end = 0;
        if ((next.u[j] - w->to) * dir >= 0)
            ends = true, end = w->to;
        for (int i = 2; i < n && !ends; i++)
            if (next.u[i] < w->lo[i] || next.u[i] > w->hi[i])
                ends = true, why = stop::atedge, at = i,
                end = next.u[i] < w->lo[i] ? w->lo[i] : w->hi[i];
        if (!ends && (next.u[j] - start[j]) * dir <= 0)
            ends = true, why = stop::cameback, end = start[j];
        solution last = next;
        if (ends && !endat(w, &now, &next, at, end, &last))
            return stop::lost;
        // the marks passed on the way to last, each solved where it is, nearest first
        solution from = now;
        for (double lo = now.u[j];;) {
            int m = -1;
            double toward = last.u[j] - now.u[j];
            for (int i = 0; i < w->nmarks; i++) {
                double d = (w->marks[i] - lo) * toward, e = (last.u[j] - w->marks[i]) * toward;
                if (d > 0 && e > 0 && (m < 0 || (w->marks[i] - w->marks[m]) * toward < 0))
                    m = i;
            }
            solution mk;
            if (m < 0 || !endat(w, &from, &last, j, w->marks[m], &mk))
                break;
            nodes->push_back(mk);
            if (!w->took(w->arg, &from, &mk))
                return stop::found;
            from = mk, lo = w->marks[m];
        }
        nodes->push_back(last);
        earlier = now;
        if (!w->took(w->arg, &from, &last))
            return stop::found;
        if (ends)
            return why;
        if (its <= 3 && turn < maxturn / 4)
            step = std::fmin(growth * step, largest);
        else if (its >= 5)
            step *= 0.7;
    }
    return stop::toolong;
}
