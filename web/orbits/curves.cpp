// The doubling and fold curves through the middle row of the page's plane, found by a
// worker (orbitwork.js) as roessler-orbits --plane --curves finds them, from the periods
// of that row's points that the page already has.
//
// What this file and its JavaScript call of each other (core.js lists it with the rest):
// Exported, called by the page and its workers:
//   curveperiod(k, p)                    the period of column k of the plane's middle row
//   curves(axis, other, from, to, columns, bottom, top, rows, most)
//                                        the doubling and fold curves of that plane through
//                                        its middle row, of periods 1...most, as
//                                        roessler-orbits --plane --curves finds them
// Hooks, Module.<name>, called by this file:
//   curve(p, mu, c, v)                   one of those curves, its points' c and a (or b),
//                                        or one point of kind mu on one

#include <emscripten.h>

#include <vector>

#include "app/params.h"
#include "orbits/numbers/continuation/planecurves.h"
#include "web/orbits/gridargs.h"

// clang-format off
EM_JS(void, webcurve, (int p, int mu, const double *c, const double *v, int n), {
    Module.curve(p, mu, HEAPF64.slice(c >> 3, (c >> 3) + n), HEAPF64.slice(v >> 3, (v >> 3) + n));
});
// clang-format on

static int middle[framew]; // the periods of a plane's middle row

extern "C" EMSCRIPTEN_KEEPALIVE void curveperiod(int k, int p)
{
    if (k >= 0 && k < framew)
        middle[k] = p;
}

extern "C" EMSCRIPTEN_KEEPALIVE void curves(int axis, double other, double from, double to,
                                            int columns, double bottom, double top, int rows,
                                            int most)
{
    if (columns < 1 || columns > framew)
        return;
    planegrid g = gridof(axis, other, from, to, columns, bottom, top, rows);
    std::vector<rowcurve> found;
    rowcurves(&g, rows / 2, middle, most, 1, &found);
    std::vector<drawnline> drawn;
    for (const rowcurve &pc : found)
        drawnlines(&pc, g.axis, &drawn);
    for (const drawnline &l : drawn)
        webcurve(l.p, l.mu, l.c.data(), l.v.data(), int(l.c.size()));
}
