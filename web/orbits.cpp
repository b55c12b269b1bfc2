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
//   column(k, c, rgba, period)          a column of the strip is complete
//   explained(period, lyap, half, map)  what c does, as roessler-orbits --at says

#include <emscripten.h>

#include "orbits/diagram.h"
#include "orbits/orbit.h"
#include "orbits/paint.h"

// clang-format off
EM_JS(void, webcolumn, (int k, double c, const unsigned char *rgba, int rows, int period),
      { Module.column(k, c, HEAPU8.subarray(rgba, rgba + 4 * rows), period); });
EM_JS(void, webexplained, (int period, double lyap, double half, const double *xm, int n),
      { Module.explained(period, lyap, half, HEAPF64.subarray(xm >> 3, (xm >> 3) + n)); });
// clang-format on

constexpr int stripcolumns = framew;      // one for each pixel of the frame's width
constexpr int stripchains = 64;           // enough for eight workers, however many there are
constexpr int stripmaxima = periodmaxima; // enough for a column's period; the command takes more

static double xtop;   // the plot's top, for the strip being computed
static int striprows; // its height

static void columndone(const column *col, int, void *)
{
    static unsigned char rgba[4 * frameh];
    paintcolumn(col->xm, col->n, stripmaxima, xtop, striprows, rgba);
    webcolumn(col->k, col->c, rgba, striprows, col->period);
}

extern "C" EMSCRIPTEN_KEEPALIVE int pieces() { return (stripchains + lanes - 1) / lanes; }

extern "C" EMSCRIPTEN_KEEPALIVE double stripc(double from, double to, int k)
{
    return columnc(from, to, stripcolumns, k);
}

extern "C" EMSCRIPTEN_KEEPALIVE void strip(double from, double to, int piece, int height)
{
    xtop = plottop(to), striprows = height;
    diagramchains(from, to, stripcolumns, stripchains, piece * lanes, stripmaxima, nullptr,
                  columndone, nullptr);
}

// c's period and largest Lyapunov exponent, as roessler-orbits --at gives them, and for
// its return map the first mapsize maxima after the same transient.
extern "C" EMSCRIPTEN_KEEPALIVE void explain(double c)
{
    constexpr int mapsize = 600;
    static double xm[mapsize];
    int period;
    double lyap, half;
    analyse(c, xm, periodmaxima, &period, &lyap, &half); // as --at
    orbit o = startat(c, startx, 0, 0);
    settle(&o, firstsettle);
    webexplained(period, lyap, half, xm, maxima(&o, xm, mapsize));
}
