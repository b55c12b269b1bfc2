// --follow and --curve: a cycle's branch through one parameter, with the folds and period
// doublings it passes, and one such bifurcation's curve in the plane of c and a (or b).
// Start with followforms, which runs the one that the options chose (orbits/command/options.cpp
// checked them).

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/params.h"
#include "orbits/command/command.h"
#include "orbits/command/fail.h"
#include "orbits/command/files.h"
#include "orbits/command/picturefile.h"
#include "orbits/command/ranks.h"
#include "orbits/numbers/continuation/branch.h"
#include "orbits/numbers/continuation/branchcycles.h"
#include "orbits/numbers/continuation/reach.h"
#include "orbits/numbers/continuation/switching.h"
#include "orbits/numbers/orbit/orbit.h"
#include "orbits/numbers/orbit/section.h"
#include "orbits/numbers/sweeps/plane.h"
#include "orbits/pictures/branchplot.h"

// Returns the value of the parameter name at (a, b, c).
static double pick(char name, double a, double b, double c)
{
    return name == 'a' ? a : name == 'b' ? b : c;
}

static int digits = 0; // --digits: significant digits of each number written, or 0: the usual

// Writes v as format writes it, or with --digits to that many significant digits.
static void number(FILE *out, const char *format, double v)
{
    if (digits)
        fprintf(out, "%.*g", digits, v);
    else
        fprintf(out, format, v);
}

// Writes the number whose natural log of the magnitude is l, with the sign of s, as %.8e
// would (with --digits, %.*e of one digit fewer): a multiplier far below the smallest
// double is still written.
static void fromlog(FILE *out, double l, double s)
{
    int decimals = digits ? digits - 1 : 8;
    double e = std::floor(l / std::log(10.0)), m = std::exp(l - e * std::log(10.0));
    if (m >= 10 - 0.5 * std::pow(10.0, -decimals)) // rounds up to the next power of ten
        m /= 10, e += 1;
    fprintf(out, "%s%.*fe%s%02d", s < 0 ? "-" : "", decimals, m, e < 0 ? "-" : "+",
            int(std::fabs(e)));
}

// Finds the p-cycle of (a, b, c) as --cycle does: from --start's point, or from the settled
// orbit or else along its branch from a c where that finds it, as a line on stderr says;
// or fails.
static cycle startcycle(const options *o, double c, int p, const char *text)
{
    cycle cy;
    double from = c;
    bool found = o->starttext ? findcycle(o->a, o->b, c, p, o->startx, o->startz, &cy) &&
                                    leastperiod(o->a, o->b, c, &cy) == p
                              : reachcycle(o->a, o->b, c, p, &cy, &from);
    if (!found) {
        char msg[128];
        snprintf(msg, sizeof msg, "c = %s: Newton's method finds no %d-cycle%s",
                 shown(text).c_str(), p, o->starttext ? " from --start's point" : "");
        fail(msg);
    }
    if (from != c)
        fprintf(stderr,
                "%s: c = %s: the %d-cycle followed from c = %.8g, where Newton's method finds "
                "it from the settled orbit\n",
                me, shown(text).c_str(), p, from);
    return cy;
}

// Fails where a branch or a curve of the p-cycle has no start at c: its cycle, found at
// fixed parameters, does not correct on its equations.
[[noreturn]] static void nostart(int p, double c)
{
    char msg[96];
    snprintf(msg, sizeof msg, "c = %.8g: Newton's method finds no start of the %d-cycle's branch",
             c, p);
    fail(msg);
}

// Says on stderr why a branch or one half of a curve (what) stopped, at the parameter
// name's value v.
static void saywhy(const char *what, stop why, char name, double v, double to)
{
    fprintf(stderr, "%s: %s ", me, what);
    switch (why) {
    case stop::reached:
        fprintf(stderr, "reached %c = %.8g\n", name, to);
        break;
    case stop::cameback:
        fprintf(stderr, "came back to %c = %.8g after a fold\n", name, v);
        break;
    case stop::atedge:
        fprintf(stderr, "reached the edge of the accepted range at %c = %.8g\n", name, v);
        break;
    case stop::lost:
        fprintf(stderr, "is lost after %c = %.8g: Newton's method fails at the smallest step\n",
                name, v);
        break;
    case stop::merged:
        fprintf(stderr, "met the cycle of half its period at %c = %.8g, where it was born\n", name,
                v);
        break;
    case stop::shrank:
        fprintf(stderr, "met the fixed point at %c = %.8g\n", name, v);
        break;
    default:
        fprintf(stderr, "stopped after %d steps at %c = %.8g\n", maxsteps, name, v);
    }
}

static const char rowheader[] = "c,a,b,p,time,x,z,multiplier1,multiplier2,stable";
static const char bifurcationheader[] = "c,a,b,kind,period";

// Writes one point of a branch as a row, and its branch's index after it unless that is -1.
static void writepoint(FILE *f, const branchpoint *pt, int index)
{
    const cycle *y = &pt->cy;
    for (double v : {pt->c, pt->a, pt->b})
        number(f, "%.8f", v), fputc(',', f);
    fprintf(f, "%d,", y->p);
    for (double v : {y->time, y->x, y->z})
        number(f, "%.10f", v), fputc(',', f);
    number(f, "%.8f", y->m1), fputc(',', f);
    fromlog(f, y->logm - std::log(std::fabs(y->m1)), y->m1); // the product is positive
    fprintf(f, ",%s", stable(y) ? "yes" : "no");
    if (index >= 0)
        fprintf(f, ",%d", index);
    fprintf(f, "\n");
}

// Writes the bifurcations of a branch, each with the branch's index after it unless that is -1.
static void writebifurcations(FILE *out, const std::vector<bifurcation> &bs, int index)
{
    for (const bifurcation &bf : bs) {
        const char *kind = kindword(bf.mu);
        for (double v : {bf.c, bf.a, bf.b})
            number(out, "%.8f", v), fputc(',', out);
        fprintf(out, "%s,%d", kind, bf.p);
        if (index >= 0)
            fprintf(out, ",%d", index);
        fprintf(out, "\n");
    }
}

// --png with --follow: the diagram of the branch's range of c, from its start to V, with
// the branch over it, to the file pf; how names the --follow that drew it.
static void drawbranch(const options *o, FILE *pf, double c, double to, const branch *br,
                       const std::string &how)
{
    options d = *o;
    d.from = std::fmin(c, to), d.to = std::fmax(c, to), d.columns = o->width, d.maxima = percolumn;
    std::unique_ptr<plot> pl(new plot);
    diagramdoublings dd;
    diagrampicture(&d, pl.get(), &dd);
    std::vector<branchcycle> cys;
    branchcycles(br, &cys);
    plotreachbranch(pl.get(), cys.data(), int(cys.size()));
    char form[64], heading[128];
    snprintf(form, sizeof form, "the %d-cycle's branch over the orbit diagram",
             br->points.empty() ? 0 : br->points[0].cy.p);
    titleof(heading, sizeof heading, form, o->a, o->b);
    picture pic;
    plotdraw(pl.get(), dd.c.data(), dd.p.data(), dd.halves.get(), dd.n, heading, &pic);
    plotbranch(pl.get(), cys.data(), int(cys.size()), &pic);
    writepicture(pf, o->png, &pic, commandline(o, how));
}

// Returns what o asks of the walk: its marks, and its cap on the step.
static stepping steppingof(const options *o)
{
    return stepping{o->marks.data(), int(o->marks.size()), o->stepmax};
}

// --follow --switch: the branches of the cascade, one row a point with its branch's index,
// branch by branch in the order they started; then their bifurcations likewise, the
// ratios of the first chain's gaps between doublings, and why each branch stopped.
static void switchrows(const options *o, char name, double to, const stepping *how, FILE *f,
                       FILE *pf)
{
    int p = o->p;
    const char *text = o->cs[0];
    double c = o->c[0];
    cycle cy = startcycle(o, c, p, text);
    std::vector<switched> brs;
    cascade(o->a, o->b, c, &cy, name, to, o->depth ? o->depth : switchdepth, &brs, how);
    double end;
    if (!stoppedat(&brs[0].br, name, &end))
        nostart(p, c);
    fprintf(f, "%s,branch\n", rowheader);
    for (size_t i = 0; i < brs.size(); i++)
        for (const branchpoint &pt : brs[i].br.points)
            writepoint(f, &pt, int(i));
    FILE *bout = f == stdout || pf == stdout ? stderr : stdout;
    fprintf(bout, "%s,branch\n", bifurcationheader);
    for (size_t i = 0; i < brs.size(); i++)
        writebifurcations(bout, brs[i].br.bifurcations, int(i));
    std::vector<double> cs;
    chaindoublings(&brs, name, &cs);
    if (cs.size() >= 3) {
        fprintf(stderr, "%s: the ratios of the gaps between the doublings:", me);
        for (size_t i = 2; i < cs.size(); i++)
            fprintf(stderr, " %.6f", (cs[i - 1] - cs[i - 2]) / (cs[i] - cs[i - 1]));
        fprintf(stderr, "\n");
    }
    for (size_t i = 0; i < brs.size(); i++) {
        const branch &br = brs[i].br;
        char what[64];
        snprintf(what, sizeof what, "branch %d (the %d-cycle's)", int(i),
                 br.points.empty() ? 0 : br.points[0].cy.p);
        if (stoppedat(&br, name, &end))
            saywhy(what, br.why, name, end, to);
        else
            fprintf(stderr, "%s: %s found no start\n", me, what);
    }
    closeout(f);
}

// --follow: the branch, one row a point, to o->csv or stdout; its bifurcations to stdout,
// or to stderr when the branch, or the picture, goes there; with --png, the picture.
static void followrows(const options *o)
{
    char name = char(o->along);
    int p = o->p;
    double c = o->c[0], to = o->follow;
    stepping how = steppingof(o);
    FILE *f = o->csv ? outfile(o->csv) : stdout;
    FILE *pf = o->png ? outfile(o->png) : nullptr;
    if (o->switching) {
        switchrows(o, name, to, &how, f, pf);
        return;
    }
    cycle cy = startcycle(o, c, p, o->cs[0]);
    branch br;
    ::follow(o->a, o->b, c, &cy, name, to, 0, &br, &how);
    double end;
    if (!stoppedat(&br, name, &end))
        nostart(p, c);
    fprintf(f, "%s\n", rowheader);
    for (const branchpoint &pt : br.points)
        writepoint(f, &pt, -1);
    FILE *bout = f == stdout || pf == stdout ? stderr : stdout;
    fprintf(bout, "%s\n", bifurcationheader);
    writebifurcations(bout, br.bifurcations, -1);
    saywhy("the branch", br.why, name, end, to);
    closeout(f);
    if (pf) {
        std::string words = "--a " + exact(o->a) + " --b " + exact(o->b) + " --cycle " +
                            std::to_string(p) + " --at " + exact(c) + " --follow " + exact(to);
        if (!std::isnan(o->xrange[0]))
            words += " --xrange " + exact(o->xrange[0]) + "," + exact(o->xrange[1]);
        drawbranch(o, pf, c, to, &br, words);
    }
}

// --curve: the bifurcation's curve in the plane, one row a point, to o->csv or stdout; its
// cusps, turns and degenerate doublings, where it has any, to stderr (to stdout when the
// rows go to a file).
static void curverows(const options *o)
{
    int p = o->p, mu = o->curve == 'd' ? -1 : 1;
    const char *text = o->cs[0], *kind = mu < 0 ? "doubling" : "fold";
    char name = char(o->axis);
    double c = o->c[0], lo = o->bottom, hi = o->top;
    stepping how = steppingof(o);
    FILE *f = o->csv ? outfile(o->csv) : stdout;
    cycle cy = startcycle(o, c, p, text);
    bifurcation bf;
    if (!nearestof(o->a, o->b, c, &cy, mu, &bf)) {
        char msg[128];
        snprintf(msg, sizeof msg, "c = %s: the %d-cycle's branch in c passes no %s",
                 shown(text).c_str(), p, kind);
        fail(msg);
    }
    std::vector<curvepoint> pts;
    stop why[2];
    std::vector<bifurcation> special;
    curve(&bf, name, lo, hi, &pts, why, &how, &special);
    if (pts.empty())
        nostart(p, bf.c);
    fprintf(f, "c,a,b,time\n");
    for (const curvepoint &q : pts) {
        for (double v : {q.c, q.a, q.b})
            number(f, "%.8f", v), fputc(',', f);
        number(f, "%.10f", q.time), fputc('\n', f);
    }
    if (!special.empty()) { // only where there is one, as before
        FILE *bout = f == stdout ? stderr : stdout;
        fprintf(bout, "%s\n", bifurcationheader);
        writebifurcations(bout, special, -1);
    }
    for (int side = 0; side < 2; side++) {
        const curvepoint &end = side == 0 ? pts.front() : pts.back();
        char what[64];
        snprintf(what, sizeof what, "towards %c = %g the curve", name, side == 0 ? lo : hi);
        if (why[side] == stop::atedge)
            fprintf(stderr, "%s: %s reached the edge c = %g at %c = %.8f\n", me, what, end.c, name,
                    pick(name, end.a, end.b, end.c));
        else
            saywhy(what, why[side], name, pick(name, end.a, end.b, end.c), side == 0 ? lo : hi);
    }
    closeout(f);
}

[[noreturn]] void followforms(const options *o)
{
    digits = o->digits;
    if (o->form == followform)
        followrows(o);
    else
        curverows(o);
    if (fflush(stdout) != 0 || ferror(stdout))
        fail("standard output", strerror(errno));
    putinplace();
    endranks(0, true);
}
