#pragma once
// The parameter plane as a picture in the viewer's look: each point a patch in the colour
// of its period, chaos grey to white, escape and rest colours of their own
// (orbits/pictures/paint.h), a title, a headed legend of them, grey axes with ticks,
// numbers and quantities for c and for a or b, a dotted line where the viewer's own a or b
// lies, and the bifurcation curves over it, each kind in a colour and dash of its own.

#include "orbits/numbers/sweeps/plane.h"
#include "orbits/pictures/plot.h" // its plot area, and the picture it draws into

// Returns the plane's plot area in a picture w x h: the points fill it, the legend is to
// its right.
constexpr plotarea planeareaof(int w, int h)
{
    return plotarea{60 * inkof(w, h), 30 * inkof(w, h), w - 1 - 124 * inkof(w, h),
                    h - 1 - 40 * inkof(w, h)};
}

// The plot area in the frame, framew x frameh: the page's picture.
constexpr int planeleft = planeareaof(framew, frameh).left;
constexpr int planeright = planeareaof(framew, frameh).right;
constexpr int planetopmost = planeareaof(framew, frameh).top;
constexpr int planebottommost = planeareaof(framew, frameh).bottom;

// The plane's picture, and the grid its points are painted as.
struct planepicture {
    picture pic;
    planegrid grid;
    plotarea area;
};

// The kinds of curve over the plane, each drawn in a colour and a dash of its own, and the
// kinds of point on them, each a disc in a colour of its own.
enum curvekind { doublingcurve, foldcurve, cusppoint, turnpoint, degeneratepoint };

// Returns the kind of curve of a bifurcation's mu: -1 a doubling, 1 a fold; or of point:
// cuspkind, turnkind or degeneratekind (orbits/numbers/continuation/branch.h).
curvekind curvekindof(int mu);

// Returns the word of a kind of curve: "doubling", "fold"; or of point: "cusp", "turn",
// "degenerate" (a degenerate doubling).
const char *curveword(curvekind kind);

// A curve to draw over the plane: of kind kind, of the p-cycle, through the n points
// (c[i], v[i]) of the plane in order, v its a or b; or of a kind of point, at the one
// point (c[0], v[0]).
struct planeline {
    int p;
    curvekind kind;
    const double *c, *v;
    int n;
};

// Clears the picture of pp, w x h, for the plane of grid g.
void planebegin(planepicture *pp, const planegrid *g, int w = framew, int h = frameh);

// Paints the points after this call as of grid g, over what pp holds: a finer grid's
// points over a coarser one's, the same range.
void planegridof(planepicture *pp, const planegrid *g);

// Paints point p into pp; of several points that fall in one pixel, the last painted shows.
void planepaint(planepicture *pp, const planepoint *p);

// Completes the picture of pp over its points: the n curves lines[] in order, each within
// the plot, edged in a light colour on either side, and the points among them as discs
// edged likewise; then the title, the legend, the axes and the viewer's line; then below
// the legend an entry for each, as many as there is room for: a sample of its line or its
// disc, its period and its kind.
void planefinish(planepicture *pp, const planeline *lines, int n);

// Returns the point of n across the plot that pixel column ix of the frame's picture
// shows, as planepaint paints them (of several in one pixel, the last painted); -1
// outside the plot.
int planecolumnat(int n, int ix);

// Returns the point of n up the plot that pixel row iy shows, as planepaint paints them;
// -1 outside the plot.
int planerowat(int n, int iy);

// Returns the c at the left edge of pixel column ix of the plot of c from...to (planeright
// + 1: the right edge of the plot).
double planeleftc(double from, double to, int ix);

// Returns the a or b at the top edge of pixel row iy of the plot up lo...hi
// (planebottommost + 1: the bottom edge of the plot).
double planetopv(double lo, double hi, int iy);
