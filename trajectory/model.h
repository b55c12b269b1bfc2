#pragma once
// The Roessler system with a0, b0, c0 and one classic fourth-order Runge-Kutta step of it.

// Stores the right-hand side (-y - z, x + a0*y, (x - c0)*z + b0) at (x, y, z) in *fx, *fy, *fz.
void rhs(double x, double y, double z, double *fx, double *fy, double *fz);

// Stores the state one step h after (x, y, z) in *xo, *yo, *zo, which must not alias each other.
void rng(double x, double y, double z, double *xo, double *yo, double *zo);
