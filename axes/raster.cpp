// The line rasteriser: an integer midpoint walk along the longer span, from the end with
// the smaller coordinate, so the lit pixels do not depend on the order of the ends.
// The walk covers the whole line; pixels outside the frame are skipped, not clipped.
//
// Spans and the walk are kept in 64 bits, so that any pair of int ends is well defined
// (a span of INT_MIN to INT_MAX does not fit in an int); the pixels lit are those of the
// same walk. A walk stops once it has passed the frame, as nothing beyond can be lit.

#include "axes/raster.h"

#include <GL/gl.h>

#include <cstdint>

static const int iw = 800; // frame width, pixels
static const int ih = 600; // frame height, pixels

static void plot(int64_t x, int64_t y)
{
    if (x >= 0 && x < iw && y >= 0 && y < ih)
        glVertex2i(int(x), int(y));
}

void gline(int x1, int y1, int x2, int y2)
{
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= iw && x2 >= iw) ||
        (y1 >= ih && y2 >= ih))
        return;

    int64_t xmin = x1 < x2 ? x1 : x2, xmax = x1 < x2 ? x2 : x1;
    int64_t ymin = y1 < y2 ? y1 : y2, ymax = y1 < y2 ? y2 : y1;
    int64_t dx = xmax - xmin, dy = ymax - ymin;

    glPointSize(1.0f);
    glBegin(GL_POINTS);
    if (dx == 0) {
        for (int64_t y = ymin < 0 ? 0 : ymin; y <= ymax && y < ih; y++)
            glVertex2i(x1, int(y));
    } else if (dy == 0) {
        for (int64_t x = xmin < 0 ? 0 : xmin; x <= xmax && x < iw; x++)
            glVertex2i(int(x), y1);
    } else if (dx > dy) { // shallow: one pixel per column
        int64_t x = xmin, y = x1 < x2 ? y1 : y2, yend = x1 < x2 ? y2 : y1;
        int64_t step = yend > y ? 1 : -1, err = dx >> 1;
        plot(x, y);
        while (++x <= xmax && x < iw) {
            err -= dy;
            if (err < 0) {
                err += dx;
                y += step;
            }
            plot(x, y);
        }
    } else { // steep, 45 degrees included: one pixel per row
        int64_t y = ymin, x = y1 < y2 ? x1 : x2, xend = y1 < y2 ? x2 : x1;
        int64_t step = xend > x ? 1 : -1, err = dy >> 1;
        plot(x, y);
        while (++y <= ymax && y < ih) {
            err -= dx;
            if (err < 0) {
                err += dy;
                x += step;
            }
            plot(x, y);
        }
    }
    glEnd();
}
