// The branch over the diagram: the lines first, so that every cycle's own pixel shows its
// stability, then the points, then the legend on a black ground of its own.

#include "orbits/pictures/branchplot.h"

const unsigned char stablecolour[3] = {0, 230, 0};     // the diagram's points all have red
const unsigned char unstablecolour[3] = {0, 150, 255}; // in them, from a fifth up

namespace {

// Returns the pixel column of c, as the diagram's points have it, and the last column for
// the end of its range, where a branch that reached it ends.
int columnof(const plot *pl, double c) { return c == pl->to ? plotright : plotcolumnof(pl, c); }

// The legend: a stroke of each colour and its word, in a box clear of the diagram.
void legend(picture *pic)
{
    const int x = plotleft + 6, y = plottopmost + 6;
    static const unsigned char black[3] = {0, 0, 0};
    for (int j = y - 3; j < y + 29; j++)
        for (int i = x - 3; i < x + 76; i++)
            dot(pic, i, j, black);
    for (int row = 0; row < 2; row++) {
        const unsigned char *rgb = row == 0 ? stablecolour : unstablecolour;
        int iy = y + 14 * row;
        stroke(pic, x, iy + 4, x + 12, iy + 4, rgb);
        text(pic, row == 0 ? "stable" : "unstable", x + 18, iy, grey);
    }
}

} // namespace

void plotbranch(const plot *pl, const branchcycle *cy, int n, picture *pic)
{
    for (int k = 1; k < n; k++) {
        const unsigned char *rgb = cy[k - 1].stable && cy[k].stable ? stablecolour : unstablecolour;
        int x0 = columnof(pl, cy[k - 1].c), x1 = columnof(pl, cy[k].c);
        for (size_t i = 0; i < cy[k].xm.size() && i < cy[k - 1].xm.size(); i++) {
            int y0 = plotrowof(pl, cy[k - 1].xm[i]), y1 = plotrowof(pl, cy[k].xm[i]);
            static const int area[4] = {plotleft, plottopmost, plotright, plotbottommost};
            if (x0 >= 0 && x1 >= 0 && y0 >= 0 && y1 >= 0)
                line(pic, x0, y0, x1, y1, rgb, area);
        }
    }
    for (int k = 0; k < n; k++) {
        int ix = columnof(pl, cy[k].c);
        for (double x : cy[k].xm) {
            int iy = plotrowof(pl, x);
            if (ix >= 0 && iy >= 0)
                dot(pic, ix, iy, cy[k].stable ? stablecolour : unstablecolour);
        }
    }
    legend(pic);
}
