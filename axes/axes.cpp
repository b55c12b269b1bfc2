// The axes, seen at an azimuth of -15 degrees (cp, sp) and an elevation sine st: a view
// of their own, not the trajectory's. Every end is worked out in double and truncated
// toward zero on its own.

#include "axes/axes.h"

#include <GL/gl.h>

#include "app/params.h"
#include "axes/raster.h"

static const int il = 320; // axis half-length, pixels

void axes()
{
    glColor4f(0.5f, 0.5f, 0.5f, 0.0f);

    double x1 = ixc + (il * cp + 6), y1 = iyc - il * sp * st;       // beside the positive x end
    double x2 = ixc - (il * sp + 6), y2 = iyc - (il * cp * st + 6); // beside the positive y end

    gline(int(ixc - il * cp), int(iyc + il * sp * st), int(ixc + il * cp), int(iyc - il * sp * st));
    gline(int(ixc + il * sp), int(iyc + il * cp * st), int(ixc - il * sp), int(iyc - il * cp * st));
    gline(ixc, 20, ixc, iyc); // z upwards only

    gline(int(x1 - 3), int(y1 - 4), int(x1 + 3), int(y1 + 4)); // x: two crossed strokes
    gline(int(x1 - 3), int(y1 + 4), int(x1 + 3), int(y1 - 4));

    gline(int(x2 - 3), int(y2 - 4), int(x2), int(y2)); // y: two arms meeting on a stem
    gline(int(x2 + 3), int(y2 - 4), int(x2), int(y2));
    gline(int(x2), int(y2), int(x2), int(y2 + 4));

    gline(ixc - 3, 8, ixc + 3, 8); // z: top bar, diagonal, bottom bar
    gline(ixc + 3, 8, ixc - 3, 16);
    gline(ixc - 3, 16, ixc + 3, 16);
}
