// The viewer's step: the one Runge-Kutta step of the model, on the parameter set's a, b, c.

#include "trajectory/model.h"

void rng(double x, double y, double z, double *xo, double *yo, double *zo)
{
    rk4(a0, b0, c0, x, y, z, xo, yo, zo);
}
