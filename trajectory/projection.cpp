// The projection of the trajectory. Its 30-degree constants, cos 30 = 0.866 to three
// places and sin 30 = 0.5, are its own; the axes are drawn at another azimuth.

#include "trajectory/projection.h"

#include "app/params.h"

void chg(double x, double y, double z, int *ix, int *iy)
{
    double u = 0.866 * x - 0.5 * y; // across the screen after the turn
    *ix = int(ixc + u * scale);     // conversion truncates toward zero

    // the turned depth foreshortened by sin 30 plus the height foreshortened by cos 30;
    // rows grow downwards, so height is subtracted
    double v = (0.866 * y + 0.5 * x) * 0.5 + 0.866 * z;
    *iy = int(iyc - v * scale);
}
