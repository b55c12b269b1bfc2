#pragma once
// The Roessler system with a0, b0 and a given c, and one classic fourth-order Runge-Kutta
// step of it; the viewer's step rng takes c0.

// Stores the right-hand side (-y - z, x + a0*y, (x - c)*z + b0) at (x, y, z) in *fx, *fy, *fz.
void rhs(double c, double x, double y, double z, double *fx, double *fy, double *fz);

// Stores the state one step h after (x, y, z) for the parameter c in *xo, *yo, *zo, which
// must not alias each other.
void rk4(double c, double x, double y, double z, double *xo, double *yo, double *zo);

// Stores the state one step h after (x, y, z) for c0 in *xo, *yo, *zo: rk4 with c = c0.
void rng(double x, double y, double z, double *xo, double *yo, double *zo);
