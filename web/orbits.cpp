// The orbit core for the page's workers (web/orbitwork.js): the strip's columns a piece
// at a time, and what one c does. A module of its own, run off the page's thread; each
// result goes to the worker's Module.* hooks as it is complete.

#include <emscripten.h>

#include "orbits/diagram.h"
#include "orbits/orbit.h"

// clang-format off
EM_JS(void, webcolumn, (int k, double c, const double *xm, int n, int period),
      { Module.column(k, c, HEAPF64.subarray(xm >> 3, (xm >> 3) + n), period); });
EM_JS(void, webexplained, (int period, double lyap, double half, const double *xm, int n),
      { Module.explained(period, lyap, half, HEAPF64.subarray(xm >> 3, (xm >> 3) + n)); });
// clang-format on

static void columndone(const column *col, int, void *)
{
    webcolumn(col->k, col->c, col->xm, col->n, col->period);
}

// Columns of the diagram of n across from...to in chains chains, m maxima each: the
// piece of chains j ... j + lanes - 1.
extern "C" EMSCRIPTEN_KEEPALIVE void strip(double from, double to, int n, int chains, int j, int m)
{
    diagramchains(from, to, n, chains, j, m, columndone, nullptr);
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
