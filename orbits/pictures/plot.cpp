// The diagram's picture. Hits are counted per pixel of the plot area while the columns
// come in; plotdraw turns them into colours and draws the axes over a black ground.

#include "orbits/pictures/plot.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "orbits/numbers/diagram.h"
#include "orbits/pictures/paint.h"
#include "orbits/pictures/strokes.h"

// The plot area, inclusive: room for the x numbers on the left and c numbers below.
constexpr int left = 56, right = framew - 11, top = 24, bottom = frameh - 41;
constexpr int areaw = right - left + 1, areah = bottom - top + 1;

static std::atomic<unsigned> hits[areah][areaw]; // maxima that fell in each pixel
static std::atomic<unsigned> columns[areaw];     // columns that fell in each pixel column
static double cfrom, cto, xtop;                  // the axes' ranges
static int percol;                               // the maxima of a column

void plotrange(double from, double to, int m)
{
    percol = m;
    for (auto &row : hits)
        for (auto &n : row)
            n.store(0, std::memory_order_relaxed);
    for (auto &n : columns)
        n.store(0, std::memory_order_relaxed);
    cfrom = from, cto = to;
    xtop = plottop(to);
}

// Returns the pixel column of c, or -1 outside the plot area.
static int colof(double c)
{
    double u = std::floor((c - cfrom) / (cto - cfrom) * areaw);
    return u >= 0 && u < areaw ? left + int(u) : -1;
}

// Returns the pixel row of x, or -1 outside the plot area.
static int rowof(double x)
{
    double v = std::floor(x / xtop * areah);
    return v >= 0 && v < areah ? bottom - int(v) : -1;
}

void plotmaxima(double c, const double *xm, int n)
{
    int ix = colof(c);
    if (ix < 0)
        return;
    columns[ix - left].fetch_add(1, std::memory_order_relaxed);
    for (int i = 0; i < n; i++) {
        int iy = rowof(xm[i]);
        if (iy >= 0)
            hits[iy - top][ix - left].fetch_add(1, std::memory_order_relaxed);
    }
}

// The axes' positions of a tick: its pixel column, or row, as the plot has it.
static int colat(double c, void *) { return colof(c) < 0 ? right : colof(c); }
static int rowat(double x, void *) { return x < xtop ? rowof(x) : top; }

void plotdraw(const double *doublings, int n)
{
    memset(picture, 0, sizeof picture);

    for (int j = 0; j < areah; j++) // a pixel's share of its columns' maxima, at its height
        for (int i = 0; i < areaw; i++) {
            unsigned k = hits[j][i].load(std::memory_order_relaxed);
            if (!k)
                continue;
            unsigned char rgb[3];
            shade(double(k) / (columns[i].load(std::memory_order_relaxed) * percol), areah - j,
                  areah, rgb);
            dot(left + i, top + j, rgb);
        }

    char buf[32];
    for (int i = 0; i < n; i++) { // dotted, under the axes and labels
        int ix = colof(doublings[i]);
        if (ix < 0)
            continue;
        for (int y = top; y <= bottom; y += 3)
            dot(ix, y, grey);
    }
    int lastright = -1000; // where the last doubling's label ends: labels do not overlap
    for (int i = 0; i < n; i++) {
        int ix = colof(doublings[i]);
        snprintf(buf, sizeof buf, "%.3f", doublings[i]);
        int w = textw(buf), x = ix - w / 2;
        if (ix < 0 || x <= lastright + 4)
            continue;
        text(buf, x, top - 14, grey);
        lastright = x + w;
    }

    stroke(left - 1, top, left - 1, bottom + 1, grey);     // the x axis, up the left
    stroke(left - 1, bottom + 1, right, bottom + 1, grey); // the c axis, along the bottom
    axis(true, cfrom, cto, colat, nullptr, bottom + 1, left, right, "c");
    axis(false, 0, xtop, rowat, nullptr, left - 1, top, bottom, "x");
}
