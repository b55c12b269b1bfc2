// Branches of cycles and the curves of their bifurcations, on the continuation of
// orbits/numbers/arclength: a branch watches det(J - mu I) at each of its points and, where
// it passes 0, solves the cycle's equations with it; a curve continues those equations in
// two parameters. Start with follow and curve at the bottom.

#include "orbits/numbers/continuation/branch.h"

#include <cmath>

#include "app/params.h"
#include "orbits/numbers/continuation/arclength.h"
#include "orbits/numbers/continuation/normalform.h"
#include "orbits/numbers/lanes/threads.h"
#include "orbits/numbers/orbit/orbit.h"
#include "orbits/numbers/orbit/section.h"

namespace {

int indexof(char along) { return along == 'a' ? 0 : along == 'b' ? 1 : 2; }

// What a branch's walk keeps: the branch, its equations, the first bifurcation to stop at,
// and whether it met the cycle of half its period, or shrank into a state at rest. The
// equations' skip follows the cycle between its solutions, the return map the same there.
struct following {
    branch *br;
    equations *s;
    int first;
    bool merged, shrank;
};

// Returns det(J - mu I) at a solution, from its trace and determinant.
double psi(const solution *nd, int mu) { return 1 - mu * nd->tr + nd->product; }

// Locates the bifurcation (mu) of the cycle of q returns between two solutions of a branch
// by Newton's method on the cycle's equations and det(J - mu I) = 0, from between them,
// theta of the way from a to b; stores it in *bf when it lies within the step between them.
bool locate(const following *f, const solution *a, const solution *b, double theta, int q, int mu,
            bifurcation *bf)
{
    const equations *s = f->s;
    equations ext = *s;
    ext.mu = mu, ext.p = q;
    if (q != s->p) // the q-th return, not the cycle's own
        ext.skip = 0;
    double u[4], chord = 0;
    for (int i = 0; i < 3; i++)
        u[i] = a->u[i] + theta * (b->u[i] - a->u[i]), chord += std::fabs(b->u[i] - a->u[i]);
    double guess[3] = {u[0], u[1], u[2]};
    evaluated v;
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
// for where Newton's method on the extended equations fails. Stores it in *bf.
bool alongbranch(const following *f, const solution *a, const solution *b, int mu, bifurcation *bf)
{
    const equations *s = f->s;
    double lo = 0, hi = 1, plo = psi(a, mu), phi = psi(b, mu), chord[3], u[3], last = a->u[2];
    for (int i = 0; i < 3; i++)
        chord[i] = b->u[i] - a->u[i];
    for (int it = 0, kept = 0; it < 60; it++) {
        double theta = (lo * phi - hi * plo) / (phi - plo), at[3];
        for (int i = 0; i < 3; i++)
            at[i] = u[i] = a->u[i] + theta * chord[i];
        evaluated v;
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

// Returns whether each of the p points of the cycle cy of q on the section lies within a
// thousandth of the state at rest nearest it: the cycle has shrunk into it. Its extent goes
// as the square root of the distance to there in the parameter, so that this is within a
// millionth of it; nearer, its multiplier is +1 to round-off, and its sign, a fold's or
// not, noise.
bool shrunk(const double q[3], const cycle *cy)
{
    double x = cy->x, z = cy->z, j[2][2];
    returned r;
    for (int k = 0; k < cy->p; k++) {
        if (!(fromrest(q[0], q[1], q[2], x, z) < 1e-3 * (1 + std::fabs(x) + std::fabs(z))))
            return false;
        if (k + 1 < cy->p && !returnmap(q[0], q[1], q[2], 1, x, z, &x, &z, j, &r))
            return false;
    }
    return true;
}

// Returns the step from which the return of a cycle is its own, whatever crossings come
// and go before: halfway between the return's crossing, at, and the one before it.
long skipfor(long prior, long at) { return (prior + 1 + at) / 2; }

// Locates where the count of crossings of a branch's cycle changes between two solutions a
// and b, by bisection along it, each try the branch's point on the plane normal to the
// chord; stores it in *bf, a grazing with the new count, and returns whether it was found.
bool grazingat(const following *f, const solution *a, const solution *b, bifurcation *bf)
{
    const equations *s = f->s;
    double lo = 0, hi = 1, chord[3], u[3], at[3], ulo[3], uhi[3];
    for (int i = 0; i < 3; i++)
        chord[i] = b->u[i] - a->u[i], ulo[i] = a->u[i], uhi[i] = b->u[i];
    for (int it = 0; it < 60 && std::fabs(uhi[2] - ulo[2]) > 1e-13 * (1 + std::fabs(uhi[2]));
         it++) {
        double theta = (lo + hi) / 2;
        for (int i = 0; i < 3; i++)
            at[i] = u[i] = a->u[i] + theta * chord[i];
        evaluated v;
        if (correct(s, u, -1, chord, at, &v) < 0)
            return false;
        bool before = v.cy.p == a->cy.p;
        (before ? lo : hi) = theta;
        for (int i = 0; i < 3; i++)
            (before ? ulo : uhi)[i] = u[i];
    }
    double q[3] = {s->q[0], s->q[1], s->q[2]};
    q[s->k[0]] = uhi[2];
    *bf = bifurcation{q[0], q[1], q[2], 0, b->cy.p, uhi[0], uhi[1]};
    return true;
}

bool tookpoint(void *arg, const solution *before, const solution *now)
{
    auto f = static_cast<following *>(arg);
    equations *s = f->s;
    double q[3] = {s->q[0], s->q[1], s->q[2]};
    q[s->k[0]] = now->u[2];
    f->br->points.push_back(branchpoint{q[0], q[1], q[2], now->cy});
    if (stopping()) // asked to stop (the module's Ctrl-C): the walk ends here
        return false;
    s->skip = skipfor(now->prior, now->at);
    bifurcation gz;
    if (now->cy.p != before->cy.p && grazingat(f, before, now, &gz))
        f->br->bifurcations.push_back(gz);
    s->p = now->cy.p;
    if (shrunk(q, &now->cy)) {
        f->shrank = true;
        return false;
    }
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

// Gives the walk w what how asks, when it asks anything.
void askof(walker *w, const stepping *how)
{
    if (how)
        w->marks = how->marks, w->nmarks = how->nmarks, w->stepmax = how->stepmax;
}

} // namespace

const char *kindword(int mu)
{
    return mu == cuspkind         ? "cusp"
           : mu == turnkind       ? "turn"
           : mu == degeneratekind ? "degenerate-doubling"
           : mu > 0               ? "fold"
           : mu < 0               ? "doubling"
                                  : "grazing";
}

void rangeof(char along, double *lo, double *hi)
{
    *lo = along == 'c' ? cmin : abmin;
    *hi = along == 'c' ? cmax : abmax;
}

void follow(double a, double b, double c, const cycle *cy, char along, double to, int first,
            branch *br, const stepping *how)
{
    walker w{};
    askof(&w, how);
    w.s = equations{{a, b, c}, cy->p, {indexof(along), -1}, 3, 0, 0};
    w.along = 2, w.to = to;
    w.lo[0] = w.lo[1] = -INFINITY, w.hi[0] = w.hi[1] = INFINITY;
    rangeof(along, &w.lo[2], &w.hi[2]);
    following f{br, &w.s, first, false, false};
    w.took = tookpoint, w.arg = &f;
    br->points.clear(), br->bifurcations.clear();
    double u[3] = {cy->x, cy->z, w.s.q[w.s.k[0]]};
    evaluated v;
    if (correct(&w.s, u, 2, nullptr, u, &v) < 0) {
        br->why = stop::lost;
        return;
    }
    br->points.push_back(branchpoint{a, b, c, v.cy});
    w.s.skip = skipfor(v.prior, v.at);
    std::vector<solution> nodes;
    br->why = walk(&w, u, &v, &nodes);
    if (f.merged)
        br->why = stop::merged;
    if (f.shrank)
        br->why = stop::shrank;
}

bool nearestof(double a, double b, double c, const cycle *cy, int mu, bifurcation *bf)
{
    // Each way out to a reach that doubles, not to the range's end: a bifurcation found
    // within it is nearer than any beyond, and the other way need go no further than it.
    // A way whose branch stops short of its reach (lost, or at the first bifurcation) has
    // told all it can.
    bool done[2] = {false, false};
    for (double reach = 0.5;; reach *= 2) {
        bool any = false;
        for (int way = 0; way < 2; way++) {
            double end = way == 0 ? cmax : cmin, dir = way == 0 ? 1 : -1;
            double far = any ? std::fabs(bf->c - c) : reach;
            if (done[way] || far == 0)
                continue;
            double to = std::fabs(end - c) <= far ? end : c + dir * far;
            if (to == c) {
                done[way] = true;
                continue;
            }
            branch br;
            follow(a, b, c, cy, 'c', to, mu, &br);
            for (const bifurcation &f : br.bifurcations)
                if (f.mu == mu && f.p == (mu < 0 ? 2 : 1) * cy->p && // not where it was born
                    (!any || std::fabs(f.c - c) < std::fabs(bf->c - c))) {
                    *bf = f, any = true;
                    break;
                }
            done[way] = done[way] || to == end || br.why != stop::reached;
        }
        if (any)
            return true;
        if (done[0] && done[1])
            return false;
    }
}

bool stoppedat(const branch *br, char along, double *v)
{
    if (br->points.empty())
        return false;
    const branchpoint &last = br->points.back();
    double q[3] = {last.a, last.b, last.c};
    if (br->why == stop::merged && !br->bifurcations.empty()) {
        const bifurcation &bf = br->bifurcations.back();
        q[0] = bf.a, q[1] = bf.b, q[2] = bf.c;
    }
    *v = q[indexof(along)];
    return true;
}

namespace {

// What a curve's walk keeps: its equations, the points of codimension two it passes, and on
// a doubling curve the normal form's coefficient at its last point (known once computed).
struct curving {
    const equations *s;
    std::vector<bifurcation> *found;
    bool known;
    double coefficient;
};

// A quantity along a curve at its point u, where the equations are *v: the part along dir
// (in c and the plane's parameter) of its tangent t there, or its doubling's coefficient.
// False when it cannot be had.
using quantity = bool (*)(const curving *f, const double u[4], const evaluated *v,
                          const double t[4], const double dir[2], double *value);

// The part along dir of the tangent t.
bool tangentpart(const curving *, const double *, const evaluated *, const double t[4],
                 const double dir[2], double *value)
{
    *value = t[2] * dir[0] + t[3] * dir[1];
    return true;
}

// The doubling's coefficient at the curve's point u, where its return has the Jacobian j
// and that Jacobian the derivatives dj (orbits/numbers/continuation/normalform.h).
bool coefficientin(const curving *f, const double u[4], const double j[2][2],
                   const double dj[2][2][2], double *value)
{
    double q[3] = {f->s->q[0], f->s->q[1], f->s->q[2]};
    q[2] = u[2], q[f->s->k[1]] = u[3];
    return doublingcoefficient(q, f->s->p, u[0], u[1], j, dj, f->s->skip, value);
}

// The same as a quantity, from the equations there.
bool coefficientof(const curving *f, const double u[4], const evaluated *v, const double *,
                   const double *, double *value)
{
    return coefficientin(f, u, v->j, v->dj, value);
}

// Stores in *value the quantity at the curve's point on the plane normal to the chord from
// a to b, theta of the way, and that point in u; false when Newton's method finds none there.
bool quantityat(const curving *f, quantity of, const solution *a, const solution *b, double theta,
                const double dir[2], double *value, double u[4])
{
    double chord[4], at[4], t[4];
    for (int i = 0; i < 4; i++)
        chord[i] = b->u[i] - a->u[i], at[i] = u[i] = a->u[i] + theta * chord[i];
    evaluated v;
    if (correct(f->s, u, -1, chord, at, &v) < 0 || !tangentof(f->s, &v, a->t, t))
        return false;
    return of(f, u, &v, t, dir, value);
}

// Locates where the quantity, vlo at the curve's solution a and vhi at b, passes 0 between
// them by regula falsi (Illinois, as alongbranch), and stores it in *bf as kind.
bool codimtwo(const curving *f, quantity of, const solution *a, const solution *b, double vlo,
              double vhi, const double dir[2], int kind, bifurcation *bf)
{
    double lo = 0, hi = 1, u[4], last = a->u[2] + a->u[3];
    for (int it = 0, kept = 0; it < 60; it++) {
        double theta = (lo * vhi - hi * vlo) / (vhi - vlo), v;
        if (!quantityat(f, of, a, b, theta, dir, &v, u))
            return false;
        if ((v > 0) == (vlo > 0)) {
            lo = theta, vlo = v;
            if (kept < 0)
                vhi /= 2;
            kept = -1;
        } else {
            hi = theta, vhi = v;
            if (kept > 0)
                vlo /= 2;
            kept = 1;
        }
        double moved = std::fabs(u[2] + u[3] - last);
        last = u[2] + u[3];
        if (moved < 1e-13 * (1 + std::fabs(last)) || v == 0) {
            double q[3] = {f->s->q[0], f->s->q[1], f->s->q[2]};
            q[2] = u[2], q[f->s->k[1]] = u[3];
            int p = f->s->mu < 0 ? 2 * f->s->p : f->s->p;
            *bf = bifurcation{q[0], q[1], q[2], kind, p, u[0], u[1]};
            return true;
        }
    }
    return false;
}

// A cusp, where the curve's tangent in the plane of c and its parameter goes through 0 and
// back (only a fold curve has one), and a turn, where its c does; on a doubling curve, a
// degenerate doubling, where the normal form's coefficient does.
bool tookcurve(void *arg, const solution *before, const solution *now)
{
    auto f = static_cast<curving *>(arg);
    if (stopping())
        return false;
    bifurcation bf;
    const double inc[2] = {1, 0}, back[2] = {before->t[2], before->t[3]};
    double vb = before->t[2] * back[0] + before->t[3] * back[1];
    double vn = now->t[2] * back[0] + now->t[3] * back[1];
    if (f->s->mu > 0 && vn < 0) {
        if (codimtwo(f, tangentpart, before, now, vb, vn, back, cuspkind, &bf))
            f->found->push_back(bf);
    } else if ((before->t[2] > 0) != (now->t[2] > 0) &&
               codimtwo(f, tangentpart, before, now, before->t[2], now->t[2], inc, turnkind, &bf))
        f->found->push_back(bf);
    if (f->s->mu < 0) {
        double cb = f->coefficient, cn;
        f->known = f->known || coefficientin(f, before->u, before->j, before->dj, &cb);
        bool got = coefficientin(f, now->u, now->j, now->dj, &cn);
        if (f->known && got && (cb > 0) != (cn > 0) &&
            codimtwo(f, coefficientof, before, now, cb, cn, inc, degeneratekind, &bf))
            f->found->push_back(bf);
        f->known = got, f->coefficient = cn;
    }
    return true;
}

} // namespace

void curve(const bifurcation *at, char plane, double bottom, double top,
           std::vector<curvepoint> *points, stop why[2], const stepping *how,
           std::vector<bifurcation> *found)
{
    walker w{};
    askof(&w, how);
    std::vector<bifurcation> none;
    curving cv{&w.s, found ? found : &none, false, 0};
    cv.found->clear();
    int p = at->mu < 0 ? at->p / 2 : at->p;
    w.s = equations{{at->a, at->b, at->c}, p, {2, indexof(plane)}, 4, at->mu, 0};
    w.along = 3;
    w.lo[0] = w.lo[1] = -INFINITY, w.hi[0] = w.hi[1] = INFINITY;
    rangeof('c', &w.lo[2], &w.hi[2]);
    rangeof(plane, &w.lo[3], &w.hi[3]);
    w.took = tookcurve, w.arg = &cv;
    points->clear();
    double u[4] = {at->x, at->z, at->c, w.s.q[w.s.k[1]]};
    evaluated v;
    if (correct(&w.s, u, 3, nullptr, u, &v) < 0) {
        why[0] = why[1] = stop::lost;
        return;
    }
    std::vector<solution> half[2];
    for (int side = 0; side < 2; side++) {
        w.to = side == 0 ? bottom : top;
        if (w.to == u[3]) {
            why[side] = stop::reached, half[side].push_back(solutionof(&w.s, u, u, &v));
            continue;
        }
        cv.known = false; // each half from the start again
        why[side] = walk(&w, u, &v, &half[side]);
    }
    auto add = [&](const solution &nd) {
        double q[3] = {at->a, at->b, at->c};
        q[2] = nd.u[2], q[w.s.k[1]] = nd.u[3];
        points->push_back(curvepoint{q[0], q[1], q[2], nd.cy.time});
    };
    for (size_t i = half[0].size(); i-- > 0;)
        add(half[0][i]);
    for (size_t i = 1; i < half[1].size(); i++)
        add(half[1][i]);
}
