// The orbit core for the page: its workers (orbitwork.js) compute the strip's columns a
// piece at a time and what one c does, and the page's own instance (strip.js) says where
// the strip's columns lie. Each result goes to the worker as it is complete.
//
// What this module and its JavaScript call of each other, and nothing else; core.js
// mirrors the list in one object, orbitcore, and the browser tests hold the two to it.
// Exported, called by the page and its workers:
//   pieces()                            how many pieces the strip's chains come in
//   stripc(from, to, k)                 the c of the strip's column k across from...to
//   strip(from, to, piece, rows)        the columns of one piece, painted rows high
//   explain(c)                          what c does
// Hooks, Module.<name>, called by this module:
//   column(k, c, rgba, xm, period)      a column of the strip is complete
//   explained(what)                     what c does, as roessler-orbits --at says: its
//                                       period, exponents, dimension, cycle, the largest
//                                       exponent as it settled, and its return map

#include <emscripten.h>

#include "orbits/answer.h"
#include "orbits/diagram.h"
#include "orbits/paint.h"

// clang-format off
EM_JS(void, webcolumn, (int k, double c, const unsigned char *rgba, int rows, const double *xm,
                        int n, int period), {
    Module.column(k, c, HEAPU8.subarray(rgba, rgba + 4 * rows),
                  HEAPF64.subarray(xm >> 3, (xm >> 3) + n), period);
});
EM_JS(void, webexplained, (int period, const double *l, double dimension, double time, double m1,
                           double half, const double *run, int nrun, const double *xm, int n), {
    const f = (p, k) => HEAPF64.slice(p >> 3, (p >> 3) + k);
    Module.explained({period, l: Array.from(f(l, 3)), dimension, time, multiplier: m1, half,
                      running: f(run, nrun), map: f(xm, n)});
});
// clang-format on

constexpr int stripcolumns = framew;      // one for each pixel of the frame's width
constexpr int stripmaxima = periodmaxima; // enough for a column's period; the command takes more

static double xtop;   // the plot's top, for the strip being computed
static int striprows; // its height

static void columndone(const column *col, int, void *)
{
    static unsigned char rgba[4 * frameh];
    paintcolumn(col->xm, col->n, stripmaxima, xtop, striprows, rgba);
    webcolumn(col->k, col->c, rgba, striprows, col->xm, col->n, col->period);
}

extern "C" EMSCRIPTEN_KEEPALIVE int pieces()
{
    return (chainsof(stripcolumns) + piecechains - 1) / piecechains;
}

extern "C" EMSCRIPTEN_KEEPALIVE double stripc(double from, double to, int k)
{
    return columnc(from, to, stripcolumns, k);
}

extern "C" EMSCRIPTEN_KEEPALIVE void strip(double from, double to, int piece, int height)
{
    xtop = plottop(to), striprows = height;
    int chains = chainsof(stripcolumns), j1 = (piece + 1) * piecechains;
    diagramchains(a0, b0, from, to, stripcolumns, stripmaxima, piece * piecechains,
                  j1 < chains ? j1 : chains, nullptr, columndone, nullptr);
}

// What c does, as roessler-orbits --at says it, with the largest exponent after each
// hundredth of its run; and for its return map the first mapsize maxima after the same
// transient.
extern "C" EMSCRIPTEN_KEEPALIVE void explain(double c)
{
    constexpr int mapsize = 600, parts = 100;
    static double xm[mapsize];
    static answer an;
    analyse(a0, b0, c, xm, periodmaxima, parts, &an); // as --at
    orbit o = startat(a0, b0, c, startx, 0, 0);
    settle(&o, firstsettle);
    int n = maxima(&o, xm, mapsize);
    webexplained(an.period, an.l, an.dimension, an.cy.time, an.cy.m1, an.sp.half, an.sp.at,
                 an.sp.running, xm, n);
}
