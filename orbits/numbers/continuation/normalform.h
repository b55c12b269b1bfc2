#pragma once
// The normal form of a period doubling: the cubic coefficient of the map on the centre
// manifold of a cycle whose multiplier is -1. Above 0 the doubling is supercritical, the
// doubled cycle born stable beside the cycle that loses its stability; below 0 it is
// subcritical; where it passes 0 along a doubling curve, the doubling is degenerate.

// Stores in *c the coefficient at the p-cycle (x, z) of q = (a, b, c), whose return has
// the Jacobian j there and the derivatives dj[0], dj[1] of that Jacobian in x and in z,
// with skip as returnin (orbits/numbers/continuation/family.h): with A = j, A v = -v and
// A^T w = -w (the multiplier nearest -1 taken for -1), |v| = 1, w . v = 1, and B, C the
// return's second and third derivatives,
//   c = w . C(v, v, v) / 6 + w . B(v, (I - A)^-1 B(v, v)) / 2.
// False when the returns stop, or when no multiplier of j is real.
bool doublingcoefficient(const double q[3], int p, double x, double z, const double j[2][2],
                         const double dj[2][2][2], long skip, double *c);
