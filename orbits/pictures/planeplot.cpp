// The plane's picture: the plot on the left, the legend on the right, the axes and the
// curves over the plot. Start at planefinish.

#include "orbits/pictures/planeplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "orbits/numbers/continuation/branch.h"
#include "orbits/numbers/orbit/words.h"
#include "orbits/pictures/paint.h"

namespace {

// The pixel column of c and the row of a or b up of the picture at arg, as the points are
// painted.
int colat(double c, const void *arg)
{
    const planepicture *pp = static_cast<const planepicture *>(arg);
    const planegrid *g = &pp->grid;
    int areaw = pp->area.right - pp->area.left + 1;
    return pp->area.left + int(std::floor((c - g->from) / (g->to - g->from) * areaw));
}
int rowat(double v, const void *arg)
{
    const planepicture *pp = static_cast<const planepicture *>(arg);
    const planegrid *g = &pp->grid;
    int areah = pp->area.bottom - pp->area.top + 1;
    return pp->area.bottom - int(std::floor((v - g->bottom) / (g->top - g->bottom) * areah));
}

// A swatch of the legend at row y of pic from column x, with its words.
void swatch(picture *pic, int x, int y, int period, double lyap, const char *words)
{
    unsigned char rgb[3];
    planecolour(period, lyap, rgb);
    fill(pic, x, y, 10 * pic->ink, 8 * pic->ink, rgb);
    text(pic, words, x + 15 * pic->ink, y, grey);
}

const unsigned char edge[3] = {235, 235, 235}; // about every curve and point

// How each kind of curve is drawn: its colour and its dash (null: whole), dark inside an
// edge of light, so that it shows over every colour of the plane's and apart from them.
const struct {
    unsigned char rgb[3];
    const char *dash;
    const char *word;
} styles[] = {
    {{0, 0, 0}, nullptr, "doubling"},     {{0, 0, 150}, "111000", "fold"},
    {{130, 0, 130}, nullptr, "cusp"},     {{190, 90, 0}, nullptr, "turn"},
    {{150, 0, 0}, nullptr, "degenerate"},
};

bool ispoint(curvekind kind) { return kind >= cusppoint; }

// Draws the point (x, y) within box in the colour of kind: a disc of radius 3 ink pixels
// inside a ring of the light edge.
void drawpoint(picture *pic, int x, int y, curvekind kind, const int box[4])
{
    const int k = pic->ink, r = 3 * k, out = r + k;
    for (int dy = -out; dy <= out; dy++)
        for (int dx = -out; dx <= out; dx++) {
            int d = dx * dx + dy * dy, px = x + dx, py = y + dy;
            if (d > out * out || px < box[0] || px > box[2] || py < box[1] || py > box[3])
                continue;
            const unsigned char *rgb = d <= r * r ? styles[kind].rgb : edge;
            fill(pic, px, py, 1, 1, rgb);
        }
}

// Draws the polyline through the n pixels (x[i], y[i]) within box, in the style of kind:
// its edges first, each side, then its colour and dash over them, the dash going on from
// one segment to the next.
void drawline(picture *pic, const int *x, const int *y, int n, curvekind kind, const int box[4])
{
    if (ispoint(kind)) {
        if (n > 0)
            drawpoint(pic, x[0], y[0], kind, box);
        return;
    }
    const int k = pic->ink;
    const int off[4][2] = {{0, -k}, {0, k}, {-k, 0}, {k, 0}};
    for (int i = 0; i + 1 < n || (n == 1 && i == 0); i++) {
        int j = n == 1 ? i : i + 1;
        for (const auto &d : off)
            line(pic, x[i] + d[0], y[i] + d[1], x[j] + d[0], y[j] + d[1], edge, box);
    }
    int phase = 0;
    for (int i = 0; i + 1 < n || (n == 1 && i == 0); i++) {
        int j = n == 1 ? i : i + 1;
        phase += line(pic, x[i], y[i], x[j], y[j], styles[kind].rgb, box, styles[kind].dash, phase);
    }
}

// Returns v as a pixel, within four frames of room pixels of the plot: lines to a point
// far beyond it stay short.
int within(double v, int room) { return int(std::fmax(-4 * room, std::fmin(4 * room, v))); }

} // namespace

curvekind curvekindof(int mu)
{
    return mu == cuspkind         ? cusppoint
           : mu == turnkind       ? turnpoint
           : mu == degeneratekind ? degeneratepoint
           : mu < 0               ? doublingcurve
                                  : foldcurve;
}

const char *curveword(curvekind kind) { return styles[kind].word; }

void planebegin(planepicture *pp, const planegrid *g, int w, int h)
{
    pp->grid = *g;
    pp->area = planeareaof(w, h);
    picturesize(&pp->pic, w, h);
}

void planegridof(planepicture *pp, const planegrid *g) { pp->grid = *g; }

void planepaint(planepicture *pp, const planepoint *p)
{
    const planegrid &grid = pp->grid;
    const plotarea &a = pp->area;
    const int areaw = a.right - a.left + 1, areah = a.bottom - a.top + 1;
    unsigned char rgb[3];
    planecolour(p->period, p->lyap, rgb);
    int x0 = a.left + int((long long)p->k * areaw / grid.columns);
    int x1 = a.left + int((long long)(p->k + 1) * areaw / grid.columns);
    int y0 = a.bottom - int((long long)(p->j + 1) * areah / grid.rows) + 1;
    int y1 = a.bottom - int((long long)p->j * areah / grid.rows) + 1;
    fill(&pp->pic, x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1), rgb);
}

namespace {

// The legend, the axes, the title and the viewer's line over the points of pp; returns the
// row below the legend's last entry.
int planeend(planepicture *pp)
{
    picture *pic = &pp->pic;
    const planegrid &grid = pp->grid;
    const plotarea &a = pp->area;
    const int k = pic->ink, x = a.right + 16 * k, row = 13 * k;
    char buf[64];
    int y = a.top;
    text(pic, "period", x, y, grey);
    y += row;
    // the periods in one column, or in two where the legend would not fit down the plot
    const int columns =
        a.top + (13 + 13 * 13 + 6 + 13 + 48 + 13 + 3 * 13) * k > a.bottom + k ? 2 : 1;
    const int down = (13 + columns - 1) / columns;
    for (int p = 1; p <= 13; p++) {
        snprintf(buf, sizeof buf, p < 13 ? "%d" : "13+", p);
        swatch(pic, x + (p - 1) / down * 50 * k, y + (p - 1) % down * row, p, 0, buf);
    }
    y += down * row + 6 * k;
    text(pic, "largest exponent", x, y, grey);
    y += row;
    for (int j = 0; j < 40 * k; j++) { // chaos, by its exponent
        unsigned char rgb[3];
        planecolour(period::chaotic, 0.2 * (40 * k - 1 - j) / (40 * k - 1), rgb);
        fill(pic, x, y + j, 10 * k, 1, rgb);
    }
    text(pic, "0.2 chaos", x + 15 * k, y, grey);
    text(pic, "0", x + 15 * k, y + 32 * k, grey);
    y += 48 * k;
    text(pic, "other kinds", x, y, grey);
    y += row;
    for (int p : {period::rest, period::escapes, period::periodic}) {
        swatch(pic, x, y, p, 0, periodword(p));
        y += row;
    }

    static const unsigned char white[3] = {255, 255, 255};
    double viewer = grid.axis == 'a' ? a0 : b0; // the viewer's own family, dotted across
    if (viewer > grid.bottom && viewer < grid.top) {
        int vy = rowat(viewer, pp);
        for (int i = a.left; i <= a.right; i += 4 * k)
            fill(pic, i, vy - (k - 1) / 2, std::min(2 * k, a.right + 1 - i), k, white);
        for (int i = 0; i < 4 * k; i++) // and pointed at from the right, clear of the numbers
            fill(pic, a.right + 2 * k + i, vy - i, 1, 2 * i + 1, white);
    }

    stroke(pic, a.left - k, a.top, a.left - k, a.bottom + k, grey);
    stroke(pic, a.left - k, a.bottom + k, a.right, a.bottom + k, grey);
    axis(pic, true, grid.from, grid.to, colat, pp, a.bottom + k, a.left, a.right, "c");
    const char name[2] = {grid.axis, 0};
    axis(pic, false, grid.bottom, grid.top, rowat, pp, a.left - k, a.top, a.bottom, name);
    snprintf(buf, sizeof buf, "parameter plane of c and %c, %c = %g", grid.axis,
             grid.axis == 'a' ? 'b' : 'a', grid.other);
    title(pic, buf, a.left, a.right);
    return y + 6 * k;
}

} // namespace

void planefinish(planepicture *pp, const planeline *lines, int n)
{
    picture *pic = &pp->pic;
    const planegrid *g = &pp->grid;
    const plotarea &a = pp->area;
    const int areaw = a.right - a.left + 1, areah = a.bottom - a.top + 1;
    const int box[4] = {a.left, a.top, a.right, a.bottom};
    std::vector<int> xs, ys;
    for (int i = 0; i < n; i++) { // the pixels of (c, v) as colat and rowat have them
        const planeline &l = lines[i];
        xs.resize(l.n), ys.resize(l.n);
        for (int j = 0; j < l.n; j++) {
            xs[j] =
                within(a.left + std::floor((l.c[j] - g->from) / (g->to - g->from) * areaw), pic->w);
            ys[j] = within(
                a.bottom - std::floor((l.v[j] - g->bottom) / (g->top - g->bottom) * areah), pic->h);
        }
        drawline(pic, xs.data(), ys.data(), l.n, l.kind, box);
    }

    int y = planeend(pp);
    const int k = pic->ink, x = a.right + 16 * k, row = 13 * k;
    const int whole[4] = {0, 0, pic->w - 1, pic->h - 1};
    if (n > 0 && y + 2 * row <= a.bottom + k) {
        text(pic, "curves", x, y, grey);
        y += row;
    }
    char buf[48];
    for (int i = 0; i < n && y + 8 * k <= a.bottom; i++, y += row) {
        const int sx[2] = {x, x + 9 * k}, sy[2] = {y + 4 * k, y + 4 * k};
        const int mx[1] = {x + 4 * k}; // a point's disc in the middle of the sample
        if (ispoint(lines[i].kind))
            drawline(pic, mx, sy, 1, lines[i].kind, whole);
        else
            drawline(pic, sx, sy, 2, lines[i].kind, whole);
        snprintf(buf, sizeof buf, "%d %s", lines[i].p, curveword(lines[i].kind));
        text(pic, buf, x + 15 * k, y, grey);
    }
}

namespace {

// The frame's plot area, where the page's pointer reads its points.
constexpr int left = planeleft, right = planeright, top = planetopmost, bottom = planebottommost;
constexpr int areaw = right - left + 1, areah = bottom - top + 1;

} // namespace

// Point k of n across begins at pixel left + k * areaw / n, in whole pixels, and ends
// where k + 1 begins, or covers its first pixel where that is the same: pixel left + x shows
// the last k that begins at or before it, the last with k * areaw < (x + 1) * n.
int planecolumnat(int n, int ix)
{
    if (ix < left || ix > right)
        return -1;
    return int(((long long)(ix - left + 1) * n - 1) / areaw);
}

// Counted up from the plot's bottom row as 0, point j of n up begins at row j * areah / n,
// in whole rows, and ends below where j + 1 begins; where that is the same row, it covers
// the row below it instead. Row y shows the last j that begins at or below it, or the last
// that begins just above it and covers y instead, whichever is later.
int planerowat(int n, int iy)
{
    if (iy < top || iy > bottom)
        return -1;
    long long y = bottom - iy;
    int j = int(((y + 1) * n - 1) / areah);         // the last with j * areah < (y + 1) * n
    int above = int(((y + 2) * n - 1) / areah) - 1; // the last with (j + 1) * areah < (y + 2) * n
    j = above > j ? above : j;
    return j < n ? j : n - 1;
}

double planeleftc(double from, double to, int ix) { return celledge(from, to, areaw, ix - left); }

double planetopv(double lo, double hi, int iy) { return celledge(lo, hi, areah, bottom + 1 - iy); }
