// The diagram's picture. Hits are counted per pixel of the plot area while the columns
// come in; plotdraw turns them into colours and draws the axes over a black ground.
// Numbers are drawn with a stroke font of seven segments and a few extra strokes, the
// way the viewer draws its letters.

#include "orbits/plot.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "orbits/diagram.h"
#include "orbits/paint.h"

unsigned char picture[frameh][framew][3];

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

static void dot(int x, int y, const unsigned char rgb[3])
{
    if (x >= 0 && x < framew && y >= 0 && y < frameh)
        memcpy(picture[y][x], rgb, 3);
}

// A line that runs straight across, down, or at 45 degrees: all the strokes need.
static void stroke(int x1, int y1, int x2, int y2, const unsigned char rgb[3])
{
    int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    for (int x = x1, y = y1;; x += dx, y += dy) {
        dot(x, y, rgb);
        if (x == x2 && y == y2)
            break;
    }
}

// The strokes of a character in a box 4 wide and 8 high, from its top-left corner.
// Seven segments make the digits: a top, b top right, c bottom right, d bottom,
// e bottom left, f top left, g middle.
static void glyph(char ch, int x, int y, const unsigned char rgb[3])
{
    static const int ends[7][4] = {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 4, 8}, {0, 8, 4, 8},
                                   {0, 4, 0, 8}, {0, 0, 0, 4}, {0, 4, 4, 4}};
    static const char *const digits[10] = {"abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                           "afgcd",  "afgedc", "abc",   "abcdefg", "abcdfg"};
    const char *s = ch >= '0' && ch <= '9' ? digits[ch - '0'] : ch == 'c' ? "ged" : "";
    for (; *s; s++) {
        const int *e = ends[*s - 'a'];
        stroke(x + e[0], y + e[1], x + e[2], y + e[3], rgb);
    }
    if (ch == '.')
        dot(x + 2, y + 8, rgb);
    if (ch == 'x')
        stroke(x, y + 4, x + 4, y + 8, rgb), stroke(x, y + 8, x + 4, y + 4, rgb);
}

// Returns how far a character moves the pen: 6 pixels, 3 for a one and a point, which
// are one column of ink.
static int advance(char ch) { return ch == '.' || ch == '1' ? 3 : 6; }

// Returns the width of text in pixels.
static int textw(const char *text)
{
    int w = 0;
    for (; *text; text++)
        w += advance(*text);
    return w - 1;
}

// Draws text with its top-left corner at (x, y).
static void text(const char *t, int x, int y, const unsigned char rgb[3])
{
    for (; *t; t++) {
        glyph(*t, *t == '.' ? x - 2 : *t == '1' ? x - 4 : x, y, rgb); // ink in the first column
        x += advance(*t);
    }
}

// Returns a tick step of 1, 2 or 5 times a power of ten that divides span into 4 to 10.
static double tickstep(double span)
{
    double p = std::pow(10, std::floor(std::log10(span / 4)));
    for (double m : {1.0, 2.0, 5.0})
        if (span / (m * p) <= 10)
            return m * p;
    return 10 * p;
}

// Writes v with as many decimals as step needs.
static void number(char *buf, size_t size, double v, double step)
{
    int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    snprintf(buf, size, "%.*f", decimals, v);
}

void plotdraw(const double *doublings, int n)
{
    static const unsigned char grey[3] = {128, 128, 128}; // 0.5 in the window's bytes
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
    double cstep = tickstep(cto - cfrom);
    for (double c = std::ceil(cfrom / cstep) * cstep; c <= cto + 1e-9 * cstep; c += cstep) {
        int ix = colof(c);
        if (ix < 0)
            ix = right;
        stroke(ix, bottom + 2, ix, bottom + 5, grey);
        number(buf, sizeof buf, c, cstep);
        text(buf, ix - textw(buf) / 2, bottom + 9, grey);
    }
    text("c", (left + right) / 2 - 2, bottom + 24, grey);
    double xstep = tickstep(xtop);
    for (double x = 0; x <= xtop + 1e-9 * xstep; x += xstep) {
        int iy = x < xtop ? rowof(x) : top;
        stroke(left - 5, iy, left - 2, iy, grey);
        number(buf, sizeof buf, x, xstep);
        text(buf, left - 8 - textw(buf), iy - 4, grey);
    }
    text("x", 8, (top + bottom) / 2 - 4, grey);
}
