#pragma once
// The Roessler system and one classic fourth-order Runge-Kutta step of it, written once
// over the number type T of the state and P of the parameters a, b, c: double for the
// viewer, and whatever else the orbit work steps (many orbits at once, derivatives).
// Every sum is written in the order the picture depends on: the system is chaotic, so a
// reordered or fused operation draws a different attractor.

#include "app/params.h"

// Stores the right-hand side (-y - z, x + a*y, (x - c)*z + b) at (x, y, z) in *fx, *fy, *fz.
template <class T, class P>
__attribute__((always_inline)) inline void rhs(P a, P b, P c, T x, T y, T z, T *fx, T *fy, T *fz)
{
    *fx = -y - z;
    *fy = x + a * y;
    *fz = (x - c) * z + b;
}

// Stores the state one step h after (x, y, z) in *xo, *yo, *zo, which must not alias each
// other: the stages at h2 and h, the weights 1 2 2 1 as five additions from the left (not
// multiplications by two), times h6.
template <class T, class P>
__attribute__((always_inline)) inline void rk4(P a, P b, P c, T x, T y, T z, T *xo, T *yo, T *zo)
{
    T k1x, k1y, k1z, k2x, k2y, k2z, k3x, k3y, k3z, k4x, k4y, k4z;
    rhs(a, b, c, x, y, z, &k1x, &k1y, &k1z);
    rhs(a, b, c, x + h2 * k1x, y + h2 * k1y, z + h2 * k1z, &k2x, &k2y, &k2z);
    rhs(a, b, c, x + h2 * k2x, y + h2 * k2y, z + h2 * k2z, &k3x, &k3y, &k3z);
    rhs(a, b, c, x + h * k3x, y + h * k3y, z + h * k3z, &k4x, &k4y, &k4z);
    *xo = x + h6 * (k1x + k2x + k2x + k3x + k3x + k4x);
    *yo = y + h6 * (k1y + k2y + k2y + k3y + k3y + k4y);
    *zo = z + h6 * (k1z + k2z + k2z + k3z + k3z + k4z);
}

// Stores the state one step h after (x, y, z) in *xo, *yo, *zo for the viewer's own
// parameters a0, b0, c0.
void rng(double x, double y, double z, double *xo, double *yo, double *zo);
