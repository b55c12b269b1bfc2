// The orbit of one c. Start with stepmax: every other function here is a loop of it, or
// reads what it found.

#include "orbits/orbit.h"

#include <cmath>

#include "app/params.h"
#include "trajectory/model.h"

orbit startat(double c, double x, double y, double z) { return orbit{c, x, y, z, x, x}; }

double peakat(double a, double b, double d) { return (d - a) / (2 * (b + b - a - d)); }

bool stepmax(orbit *o, double *xm)
{
    double xn, yn, zn;
    rk4(a0, b0, o->c, o->x, o->y, o->z, &xn, &yn, &zn);
    o->x2 = o->x1;
    o->x1 = o->x;
    o->x = xn, o->y = yn, o->z = zn;
    double a = o->x2, b = o->x1, d = o->x; // three samples h apart
    if (!(b > a && b >= d))
        return false;
    // p(s) = b + (d - a) s / 2 + (a - 2b + d) s^2 / 2 through s = -1, 0, 1
    double s = peakat(a, b, d);
    *xm = b + (d - a) * s / 4;
    return true;
}

void settle(orbit *o, double time)
{
    double xm;
    for (long n = std::lround(time / h); n > 0; n--)
        stepmax(o, &xm);
}

int maxima(orbit *o, double *xm, int n)
{
    const long quiet = std::lround(quiettime / h);
    int found = 0;
    for (long since = 0; found < n && since < quiet; since++)
        if (stepmax(o, &xm[found]))
            found++, since = 0;
    return found;
}

int periodof(const double *xm, int n)
{
    if (n > periodmaxima)
        xm += n - periodmaxima, n = periodmaxima;
    for (int p = 1; p <= maxperiod && p < n; p++) {
        int i = 0;
        while (i + p < n && std::fabs(xm[i + p] - xm[i]) <= sametol)
            i++;
        if (i + p == n)
            return p;
    }
    return chaotic;
}

double lyapunov(double c, double x, double y, double z, double time, double *half)
{
    const double d0 = 1e-8;                // the neighbour's distance, model units
    const long every = std::lround(1 / h); // steps between two pull-backs: one unit
    const long pulls = std::lround(time);
    double u = x + d0, v = y, w = z; // the neighbour, d0 along x
    double sum = 0;
    *half = 0;
    for (long k = 1; k <= pulls; k++) {
        for (long n = 0; n < every; n++) {
            double xn, yn, zn, un, vn, wn;
            rk4(a0, b0, c, x, y, z, &xn, &yn, &zn);
            rk4(a0, b0, c, u, v, w, &un, &vn, &wn);
            x = xn, y = yn, z = zn;
            u = un, v = vn, w = wn;
        }
        double dx = u - x, dy = v - y, dz = w - z;
        double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        sum += std::log(d / d0);
        u = x + dx * (d0 / d), v = y + dy * (d0 / d), w = z + dz * (d0 / d);
        if (k == pulls / 2)
            *half = sum / (k * (every * h));
    }
    return sum / (pulls * (every * h));
}

int analyse(double c, double *xm, int n, int *period, double *lyap, double *half)
{
    orbit o = startat(c, startx, 0, 0);
    settle(&o, firstsettle);
    int found = maxima(&o, xm, n);
    *period = periodof(xm, found);
    *lyap = lyapunov(c, o.x, o.y, o.z, lyaptime, half);
    return found;
}
