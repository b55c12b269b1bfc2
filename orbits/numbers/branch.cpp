// Pseudo-arclength continuation. The solutions of n - 1 equations in n unknowns form a
// curve; from a point on it, a step of length s along its tangent t predicts the next,
// and Newton's method on the equations and t . (u - predicted) = 0 corrects it back onto
// the curve, across the plane normal to t, so that the curve may turn in any unknown
// (a fold) and still be followed. The step grows while Newton's method needs few
// iterations and the tangent turns little, and shrinks when not. Start with walk; follow
// and curve at the bottom are its two uses.

#include "orbits/numbers/branch.h"

#include <cmath>

#include "app/params.h"
#include "orbits/numbers/family.h"

namespace {

const double firststep = 0.02; // arclength of the first step, in (x, z, parameters)
const double largest = 0.5;    // of any step
const double smallest = 1e-7;  // below this a branch is lost
const double maxturn = 0.2;    // radians between the tangents of two points
const int newtonmost = 8;      // iterations of one correction

// The equations: the p-th return map minus the identity at the section point (u[0], u[1])
// and, when mu is not 0, det(J - mu I) of its Jacobian J; the parameters q[k[0]] and
// q[k[1]] (when k[1] >= 0) are the unknowns u[2] and u[3], the others fixed.
struct problem {
    double q[3]; // a, b, c
    int p;
    int k[2];
    int n; // unknowns, 2 + the parameters among them
    int mu;
};

int equations(const problem *s) { return s->mu ? 3 : 2; }

// What the equations give at a point: their values, their Jacobian, and the cycle.
struct value {
    double f[3];
    double df[3][4];
    double tr, product; // of the map's Jacobian: its trace; its determinant, from the divergence
    cycle cy;
};

// Stores in *v the equations of s at u; false when the returns stop.
bool evaluate(const problem *s, const double *u, value *v)
{
    double q[3] = {s->q[0], s->q[1], s->q[2]};
    for (int l = 0; l < s->n - 2; l++)
        q[s->k[l]] = u[2 + l];
    mapped m{};
    if (!s->mu) {
        if (!returnin(q, s->p, u[0], u[1], s->k, &m))
            return false;
        for (int i = 0; i < 2; i++) {
            v->df[i][0] = m.j[i][0] - (i == 0);
            v->df[i][1] = m.j[i][1] - (i == 1);
            for (int l = 0; l < s->n - 2; l++)
                v->df[i][2 + l] = m.dq[i][s->k[l]];
        }
    } else {
        // one run of the second derivatives for each unknown's direction
        double mu = s->mu;
        for (int d = 0; d < s->n; d++) {
            double w[5] = {};
            w[d < 2 ? d : 2 + s->k[d - 2]] = 1;
            bent b;
            if (!returnbent(q, s->p, u[0], u[1], w, &m, &b))
                return false;
            v->df[0][d] = b.x - (d == 0), v->df[1][d] = b.z - (d == 1);
            const double(*j)[2] = m.j, (*dj)[2] = b.j;
            v->df[2][d] = dj[0][0] * (j[1][1] - mu) + (j[0][0] - mu) * dj[1][1] -
                          dj[0][1] * j[1][0] - j[0][1] * dj[1][0];
        }
    }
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
    v->cy = cycle{s->p, u[0], u[1], m.r.time, m1, disc >= 0 ? product / m1 : m1, logm};
    return true;
}

// Solves the n x n problem a x = a[.][n] in place by Gaussian elimination with partial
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
        for (int k = 0; k <= n; k++)
            std::swap(a[c][k], a[best][k]);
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

// Newton's method from u on s's equations and, unless they are as many as the unknowns,
// one more: u[fixed] = at[fixed] when fixed >= 0, or else nv . (u - at) = 0. Leaves the
// solution in u and the equations there in *v; returns the iterations, or -1 when it fails.
int correct(const problem *s, double *u, int fixed, const double *nv, const double *at, value *v)
{
    int n = s->n, m = equations(s);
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

// Stores in t the unit tangent of the curve of the equations whose Jacobian v->df holds,
// on the side of before (t . before > 0); false where the tangent is not one line.
bool tangentof(const problem *s, const value *v, const double *before, double *t)
{
    int n = s->n, m = equations(s);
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

// One solution on the way: the unknowns, the tangent there, the cycle and its trace and
// determinant.
struct node {
    double u[4], t[4];
    double tr, product;
    cycle cy;
};

node nodeof(const problem *s, const double *u, const double *t, const value *v)
{
    node nd{};
    for (int j = 0; j < s->n; j++)
        nd.u[j] = u[j], nd.t[j] = t[j];
    nd.tr = v->tr, nd.product = v->product, nd.cy = v->cy;
    return nd;
}

// A walk along the solutions of s from start towards u[along] = to; took(arg, before, now)
// is called with each new solution and returns false to end the walk there.
struct walker {
    problem s;
    int along;
    double to;
    double lo[4], hi[4]; // the accepted range of each unknown
    bool (*took)(void *arg, const node *before, const node *now);
    void *arg;
};

// Solves s with u[j] = at, from between the solutions before and after, where u[j] passes
// at; stores it in *nd and returns whether it was found.
bool endat(const walker *w, const node *before, const node *after, int j, double at, node *nd)
{
    int n = w->s.n;
    double u[4], to[4] = {}, theta = (at - before->u[j]) / (after->u[j] - before->u[j]);
    for (int i = 0; i < n; i++)
        u[i] = before->u[i] + theta * (after->u[i] - before->u[i]);
    to[j] = at;
    value v;
    if (correct(&w->s, u, j, nullptr, to, &v) < 0)
        return false;
    *nd = nodeof(&w->s, u, after->t, &v);
    return true;
}

// Walks from the solution start, where the equations are *v0, with u[along] moving first
// towards w->to; stores the solutions in *nodes, the start first, and returns why it stopped.
int walk(const walker *w, const double *start, const value *v0, std::vector<node> *nodes)
{
    const problem *s = &w->s;
    int n = s->n, j = w->along;
    double dir = w->to > start[j] ? 1 : -1, before[4] = {}, t[4];
    before[j] = dir;
    if (!tangentof(s, v0, before, t))
        return lost;
    nodes->push_back(nodeof(s, start, t, v0));
    double step = firststep;
    for (int k = 0; k < maxsteps; k++) {
        const node now = nodes->back();
        node next{};
        int its = 0;
        double turn = 0;
        for (;;) {
            double guess[4], u[4];
            for (int i = 0; i < n; i++)
                guess[i] = u[i] = now.u[i] + step * now.t[i];
            value v;
            double tn[4], moved = 0;
            its = correct(s, u, -1, now.t, guess, &v);
            if (its > 0 && tangentof(s, &v, now.t, tn)) {
                double dot = 0;
                for (int i = 0; i < n; i++)
                    dot += tn[i] * now.t[i], moved += std::fabs(u[i] - guess[i]);
                turn = std::acos(std::fmin(1.0, dot));
                if (turn < maxturn && moved < step) {
                    next = nodeof(s, u, tn, &v);
                    break;
                }
            }
            if ((step /= 2) < smallest)
                return lost;
        }
        // the end asked for, an edge, or the start again after a fold: there exactly
        int why = -1, at = j;
        double end = 0;
        if ((next.u[j] - w->to) * dir >= 0)
            why = reached, end = w->to;
        for (int i = 2; i < n && why < 0; i++)
            if (next.u[i] < w->lo[i] || next.u[i] > w->hi[i])
                why = edge, at = i, end = next.u[i] < w->lo[i] ? w->lo[i] : w->hi[i];
        if (why < 0 && (next.u[j] - start[j]) * dir <= 0)
            why = cameback, end = start[j];
        if (why >= 0) {
            node last;
            if (!endat(w, &now, &next, at, end, &last))
                return lost;
            nodes->push_back(last);
            return w->took(w->arg, &now, &last) ? why : found;
        }
        nodes->push_back(next);
        if (!w->took(w->arg, &now, &next))
            return found;
        if (its <= 3 && turn < maxturn / 4)
            step = std::fmin(1.5 * step, largest);
        else if (its >= 5)
            step *= 0.7;
    }
    return toolong;
}

int indexof(char along) { return along == 'a' ? 0 : along == 'b' ? 1 : 2; }

// What a branch's walk keeps: the branch, its problem, the first bifurcation to stop at,
// and whether it met the cycle of half its period.
struct following {
    branch *br;
    const problem *s;
    int first;
    bool merged;
};

// Returns det(J - mu I) at a node, from its trace and determinant.
double psi(const node *nd, int mu) { return 1 - mu * nd->tr + nd->product; }

// Locates the bifurcation (mu) of the cycle of q returns between two solutions of a branch
// by Newton's method on the cycle's equations and det(J - mu I) = 0, from between them,
// theta of the way from a to b; stores it in *bf when it lies within the step between them.
bool locate(const following *f, const node *a, const node *b, double theta, int q, int mu,
            bifurcation *bf)
{
    const problem *s = f->s;
    problem ext = *s;
    ext.mu = mu, ext.p = q;
    double u[4], chord = 0;
    for (int i = 0; i < 3; i++)
        u[i] = a->u[i] + theta * (b->u[i] - a->u[i]), chord += std::fabs(b->u[i] - a->u[i]);
    double guess[3] = {u[0], u[1], u[2]};
    value v;
    if (correct(&ext, u, -1, nullptr, nullptr, &v) < 0)
        return false;
    double off = 0;
    for (int i = 0; i < 3; i++)
        off += std::fabs(u[i] - guess[i]);
    if (!(off < chord + 1e-9))
        return false; // another bifurcation's
    double qs[3] = {s->q[0], s->q[1], s->q[2]};
    qs[s->k[0]] = u[2];
    *bf = bifurcation{qs[0], qs[1], qs[2], mu, mu < 0 ? 2 * q : q, u[0], u[1]};
    return true;
}

// Locates where det(J - mu I) passes 0 between two solutions a and b of a branch by
// regula falsi along it (Illinois: an end that keeps its place has its value halved), each
// try the branch's point on the plane normal to the chord theta of the way from a to b;
// for where Newton's method on the extended problem fails. Stores it in *bf.
bool alongbranch(const following *f, const node *a, const node *b, int mu, bifurcation *bf)
{
    const problem *s = f->s;
    double lo = 0, hi = 1, plo = psi(a, mu), phi = psi(b, mu), chord[3], u[3], last = a->u[2];
    for (int i = 0; i < 3; i++)
        chord[i] = b->u[i] - a->u[i];
    for (int it = 0, kept = 0; it < 60; it++) {
        double theta = (lo * phi - hi * plo) / (phi - plo), at[3];
        for (int i = 0; i < 3; i++)
            at[i] = u[i] = a->u[i] + theta * chord[i];
        value v;
        if (correct(s, u, -1, chord, at, &v) < 0)
            return false;
        double pv = 1 - mu * v.tr + v.product;
        if ((pv > 0) == (plo > 0)) {
            lo = theta, plo = pv;
            if (kept < 0)
                phi /= 2;
            kept = -1;
        } else {
            hi = theta, phi = pv;
            if (kept > 0)
                plo /= 2;
            kept = 1;
        }
        if (std::fabs(u[2] - last) < 1e-11 * (1 + std::fabs(u[2])) || pv == 0) {
            double q[3] = {s->q[0], s->q[1], s->q[2]};
            q[s->k[0]] = u[2];
            *bf = bifurcation{q[0], q[1], q[2], mu, mu < 0 ? 2 * s->p : s->p, u[0], u[1]};
            return true;
        }
        last = u[2];
    }
    return false;
}

bool tookpoint(void *arg, const node *before, const node *now)
{
    auto f = static_cast<following *>(arg);
    const problem *s = f->s;
    double q[3] = {s->q[0], s->q[1], s->q[2]};
    q[s->k[0]] = now->u[2];
    f->br->points.push_back(point{q[0], q[1], q[2], now->cy});
    bool go = true, turned = (before->t[2] > 0) != (now->t[2] > 0);
    bifurcation bf;
    // A cycle of even p turns back where it was born, at a doubling of the cycle of p/2,
    // which it meets there: its multiplier comes up to +1 and goes back, the two halves
    // of the branch one cycle, each starting from the other's point on the section.
    if (turned && s->p % 2 == 0 &&
        locate(f, before, now, before->t[2] / (before->t[2] - now->t[2]), s->p / 2, -1, &bf)) {
        f->br->bifurcations.push_back(bf);
        f->merged = true;
        return false;
    }
    for (int mu : {1, -1}) {
        double pb = psi(before, mu), pn = psi(now, mu);
        if ((pb > 0) == (pn > 0))
            continue;
        // a fold turns the branch back in its parameter; a multiplier through +1 that does
        // not is where another branch crosses this one
        if (mu > 0 && !turned)
            continue;
        if (locate(f, before, now, pb / (pb - pn), s->p, mu, &bf) ||
            alongbranch(f, before, now, mu, &bf)) {
            f->br->bifurcations.push_back(bf);
            if (f->first == mu)
                go = false;
        }
    }
    return go;
}

} // namespace

void rangeof(char along, double *lo, double *hi)
{
    *lo = along == 'c' ? cmin : abmin;
    *hi = along == 'c' ? cmax : abmax;
}

void follow(double a, double b, double c, const cycle *cy, char along, double to, int first,
            branch *br)
{
    walker w{};
    w.s = problem{{a, b, c}, cy->p, {indexof(along), -1}, 3, 0};
    w.along = 2, w.to = to;
    w.lo[0] = w.lo[1] = -INFINITY, w.hi[0] = w.hi[1] = INFINITY;
    rangeof(along, &w.lo[2], &w.hi[2]);
    following f{br, &w.s, first, false};
    w.took = tookpoint, w.arg = &f;
    br->points.clear(), br->bifurcations.clear();
    double u[3] = {cy->x, cy->z, w.s.q[w.s.k[0]]};
    value v;
    if (correct(&w.s, u, 2, nullptr, u, &v) < 0) {
        br->why = lost;
        return;
    }
    br->points.push_back(point{a, b, c, v.cy});
    std::vector<node> nodes;
    br->why = walk(&w, u, &v, &nodes);
    if (f.merged)
        br->why = merged;
}

namespace {

bool tookcurve(void *, const node *, const node *) { return true; }

} // namespace

void curve(const bifurcation *at, char plane, double bottom, double top,
           std::vector<curvepoint> *points, int why[2])
{
    walker w{};
    int p = at->mu < 0 ? at->p / 2 : at->p;
    w.s = problem{{at->a, at->b, at->c}, p, {2, indexof(plane)}, 4, at->mu};
    w.along = 3;
    w.lo[0] = w.lo[1] = -INFINITY, w.hi[0] = w.hi[1] = INFINITY;
    rangeof('c', &w.lo[2], &w.hi[2]);
    rangeof(plane, &w.lo[3], &w.hi[3]);
    w.took = tookcurve;
    points->clear();
    double u[4] = {at->x, at->z, at->c, w.s.q[w.s.k[1]]};
    value v;
    if (correct(&w.s, u, 3, nullptr, u, &v) < 0) {
        why[0] = why[1] = lost;
        return;
    }
    std::vector<node> half[2];
    for (int side = 0; side < 2; side++) {
        w.to = side == 0 ? bottom : top;
        if (w.to == u[3]) {
            why[side] = reached, half[side].push_back(nodeof(&w.s, u, u, &v));
            continue;
        }
        why[side] = walk(&w, u, &v, &half[side]);
    }
    auto add = [&](const node &nd) {
        double q[3] = {at->a, at->b, at->c};
        q[2] = nd.u[2], q[w.s.k[1]] = nd.u[3];
        points->push_back(curvepoint{q[0], q[1], q[2], nd.cy.time});
    };
    for (size_t i = half[0].size(); i-- > 0;)
        add(half[0][i]);
    for (size_t i = 1; i < half[1].size(); i++)
        add(half[1][i]);
}
