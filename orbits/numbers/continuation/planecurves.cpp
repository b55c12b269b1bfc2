// The curves through a row of the plane. A stretch's period is the plane's own label, from
// orbits that settle from a neighbour; its cycle is found afresh, as --cycle finds it, from
// the orbit settled at the stretch's middle. Its doubling lies at the end where the period
// doubles and its fold where it was born, neither further than the points beside that end
// in the plane's labels, give or take the margin a label may lag by.

#include "orbits/numbers/continuation/planecurves.h"

#include <algorithm>
#include <cmath>

#include "app/params.h"
#include "orbits/numbers/cycles/cycle.h"
#include "orbits/numbers/lanes/threads.h"

namespace {

constexpr int margin = 2; // columns beyond a stretch's end that its branch is followed to

// The longest step of a curve drawn over the plane, a quarter of a walk's usual: the plane
// spreads a or b over its height some fifty times as far as c over its width, and a curve
// drawn from its points as chords keeps to within a pixel of itself.
const stepping drawn{nullptr, 0, largeststep / 4};

// A stretch of one period, columns k0...k1, and what was found at each end of it: the
// bifurcation, and its curve's two halves, towards the bottom and towards the top.
struct stretch {
    int k0, k1, p;
    bool found[2];
    bifurcation bf[2];
    std::vector<curvepoint> half[2][2];
    std::vector<bifurcation> special[2][2]; // the special points each half passes
};

struct work {
    const planegrid *g;
    int j, threads;
    std::vector<stretch> *stretches;
    std::vector<int> found; // the ends with a bifurcation, 2 * stretch + end, each once
};

// Returns the bifurcation of the cycle cy of (a, b, c) that its branch in c passes first
// on the way to, a doubling of it or a fold, not where it was born; false when none.
bool firstof(double a, double b, double c, const cycle *cy, double to, bifurcation *bf)
{
    branch br;
    follow(a, b, c, cy, 'c', to, 0, &br);
    for (const bifurcation &f : br.bifurcations)
        if ((f.mu < 0 && f.p == 2 * cy->p) || (f.mu > 0 && f.p == cy->p)) {
            *bf = f;
            return true;
        }
    return false;
}

// Finds the bifurcation at end e (0 left, 1 right) of stretch s of row j of g.
void endof(const planegrid *g, int j, stretch *s, int e)
{
    double a, b, c;
    planeparams(g, (s->k0 + s->k1) / 2, j, &a, &b, &c);
    cycle cy;
    if (!settledcycle(a, b, c, s->p, &cy))
        return;
    int k = e == 0 ? s->k0 - margin : s->k1 + margin;
    double to = std::fmin(cmax, std::fmax(cmin, cellcentre(g->from, g->to, g->columns, k)));
    s->found[e] = to != c && firstof(a, b, c, &cy, to, &s->bf[e]);
}

// The ends of the stretches, task i the end i % 2 of stretch i / 2.
void ends(int t, void *arg)
{
    auto w = static_cast<work *>(arg);
    for (size_t i = t; i < 2 * w->stretches->size(); i += w->threads)
        endof(w->g, w->j, &(*w->stretches)[i / 2], int(i % 2));
}

// The halves of the curves, task i the half i % 2 of the curve at the end found[i / 2]:
// each from the bifurcation's own a (or b) to the plane's bottom, or to its top.
void halves(int t, void *arg)
{
    auto w = static_cast<work *>(arg);
    const planegrid *g = w->g;
    for (size_t i = t; i < 2 * w->found.size(); i += w->threads) {
        stretch *s = &(*w->stretches)[w->found[i / 2] / 2];
        int e = w->found[i / 2] % 2, h = int(i % 2);
        const bifurcation *bf = &s->bf[e];
        double v = g->axis == 'a' ? bf->a : bf->b;
        stop why[2];
        curve(bf, g->axis, h == 0 ? g->bottom : v, h == 0 ? v : g->top, &s->half[e][h], why, &drawn,
              &s->special[e][h]);
    }
}

// Returns whether two points of curves are one, as far as their walks agree.
bool near(const curvepoint *x, const curvepoint *y)
{
    return std::fabs(x->c - y->c) < 1e-6 && std::fabs(x->a - y->a) < 1e-6 &&
           std::fabs(x->b - y->b) < 1e-6;
}

// Returns whether two curves are one, found from two stretches: the same kind of the same
// period, ending at the same point, which each walk solves exactly at the plane's bottom
// or top or at an edge of c.
bool same(const rowcurve *x, const rowcurve *y)
{
    if (x->p != y->p || x->mu != y->mu || x->points.empty() || y->points.empty())
        return false;
    return near(&x->points.front(), &y->points.front()) ||
           near(&x->points.back(), &y->points.back());
}

} // namespace

void rowcurves(const planegrid *g, int j, const int *periods, int most, int threads,
               std::vector<rowcurve> *out)
{
    std::vector<stretch> stretches;
    for (int k = 0; k < g->columns;) {
        int e = k;
        while (e + 1 < g->columns && periods[e + 1] == periods[k])
            e++;
        if (periods[k] >= 1 && periods[k] <= most)
            stretches.push_back(stretch{k, e, periods[k], {false, false}, {}, {}, {}});
        k = e + 1;
    }
    work w{g, j, threads, &stretches, {}};
    if (!stretches.empty()) {
        w.threads = std::min(threads, int(2 * stretches.size()));
        onthreads(w.threads, ends, &w);
    }
    for (int i = 0; i < 2 * int(stretches.size()); i++) {
        stretch *s = &stretches[i / 2];
        for (int k : w.found) { // a bifurcation that another stretch found first
            const bifurcation &x = stretches[k / 2].bf[k % 2], &y = s->bf[i % 2];
            if (x.mu == y.mu && x.p == y.p && std::fabs(x.c - y.c) < 1e-6)
                s->found[i % 2] = false;
        }
        if (s->found[i % 2])
            w.found.push_back(i);
    }
    if (!w.found.empty()) {
        w.threads = std::min(threads, int(2 * w.found.size()));
        onthreads(w.threads, halves, &w);
    }
    out->clear();
    for (stretch &s : stretches)
        for (int e = 0; e < 2; e++) {
            if (!s.found[e])
                continue;
            rowcurve pc{s.p, s.bf[e].mu, s.half[e][0], s.special[e][0]}; // to it, then on
            const std::vector<curvepoint> &up = s.half[e][1];
            pc.points.insert(pc.points.end(), up.begin() + (up.empty() ? 0 : 1), up.end());
            pc.special.insert(pc.special.end(), s.special[e][1].begin(), s.special[e][1].end());
            bool seen = false;
            for (const rowcurve &q : *out)
                seen = seen || same(&q, &pc);
            if (!seen)
                out->push_back(pc);
        }
}

void drawnlines(const rowcurve *pc, char axis, std::vector<drawnline> *out)
{
    drawnline l{pc->p, pc->mu, {}, {}};
    for (const curvepoint &q : pc->points)
        l.c.push_back(q.c), l.v.push_back(axis == 'a' ? q.a : q.b);
    out->push_back(l);
    for (const bifurcation &bf : pc->special)
        out->push_back(drawnline{pc->p, bf.mu, {bf.c}, {axis == 'a' ? bf.a : bf.b}});
}
