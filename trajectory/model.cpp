// The model step. Every sum is written in the order the picture depends on: the system
// is chaotic, so a reordered or fused operation draws a different attractor. c is an
// argument so that the orbit diagram can step many values of it at once, on threads;
// everything else it reads is fixed from the start.

#include "trajectory/model.h"

#include "app/params.h"

void rhs(double c, double x, double y, double z, double *fx, double *fy, double *fz)
{
    *fx = -y - z;
    *fy = x + a0 * y;
    *fz = (x - c) * z + b0;
}

void rk4(double c, double x, double y, double z, double *xo, double *yo, double *zo)
{
    double k1x, k1y, k1z, k2x, k2y, k2z, k3x, k3y, k3z, k4x, k4y, k4z;

    rhs(c, x, y, z, &k1x, &k1y, &k1z);
    rhs(c, x + h2 * k1x, y + h2 * k1y, z + h2 * k1z, &k2x, &k2y, &k2z);
    rhs(c, x + h2 * k2x, y + h2 * k2y, z + h2 * k2z, &k3x, &k3y, &k3z);
    rhs(c, x + h * k3x, y + h * k3y, z + h * k3z, &k4x, &k4y, &k4z);

    // weights 1 2 2 1 as five additions from the left, not multiplications by two
    *xo = x + h6 * (k1x + k2x + k2x + k3x + k3x + k4x);
    *yo = y + h6 * (k1y + k2y + k2y + k3y + k3y + k4y);
    *zo = z + h6 * (k1z + k2z + k2z + k3z + k3z + k4z);
}

void rng(double x, double y, double z, double *xo, double *yo, double *zo)
{
    rk4(c0, x, y, z, xo, yo, zo);
}
