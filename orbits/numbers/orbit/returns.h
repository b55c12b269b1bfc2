#pragma once
// The return to the section of x maxima over any number type: a step of the orbit on its
// way, the loop to the p-th crossing, and the crossing within the step where it comes. The
// state is over T (a double, or a dual number for the map's derivatives), the parameters
// over P (a double, or T itself when they carry derivatives too). The one owner of that
// arithmetic: the section's return map (section.cpp), the family's map over the parameters
// (orbits/numbers/continuation/family.cpp) and the lanes of many returns
// (orbits/numbers/cycles/searches.cpp) each run it. The values are worked out by the same
// operations in the same order whatever the types, so the return over a dual number is the
// double return's own, bit for bit.

#include <cmath>

#include "orbits/numbers/lanes/dual.h"
#include "orbits/numbers/orbit/events.h"
#include "orbits/numbers/orbit/orbit.h"
#include "orbits/numbers/orbit/section.h"
#include "trajectory/model.h"

// Takes the step from (x, y, z) to (*xn, *yn, *zn) of (a, b, c) and stores x' = -y - z at
// both ends in *g0, *g1, over the value's type G: a double, or a vector of the lanes'.
template <class P, class T, class G>
__attribute__((always_inline)) inline void returnstep(P a, P b, P c, const T &x, const T &y,
                                                      const T &z, T *xn, T *yn, T *zn, G *g0, G *g1)
{
    rk4(a, b, c, x, y, z, xn, yn, zn);
    *g0 = -primal(y) - primal(z), *g1 = -primal(*yn) - primal(*zn);
}

// Completes a return to the section found within the step from u0 to u1 (x, y, z), the
// n-th from the start, after an integral of x of xintegral over the whole steps before it:
// stores the crossing in *xo, *zo and its time in *r. Over a dual number the crossing's
// derivatives take in that its time moves with the start (and with the parameters).
template <class P, class T>
__attribute__((always_inline)) inline void crossingwithin(P a, P b, P c, const T u0[3],
                                                          const T u1[3], long n, double xintegral,
                                                          T *xo, T *zo, returned *r)
{
    T f0[3], f1[3];
    rhs(a, b, c, u0[0], u0[1], u0[2], &f0[0], &f0[1], &f0[2]);
    rhs(a, b, c, u1[0], u1[1], u1[2], &f1[0], &f1[1], &f1[2]);
    for (int i = 0; i < 3; i++)
        f0[i] = h * f0[i], f1[i] = h * f1[i]; // slopes per step
    double gt, t = crossingat(primal(u0[1]), primal(u0[2]), primal(f0[1]), primal(f0[2]),
                              primal(u1[1]), primal(u1[2]), primal(f1[1]), primal(f1[2]), &gt);
    // One more Newton step over T carries the crossing's own derivatives.
    T tc = constantlike(u0[0], t);
    T g = -hermite(u0[1], f0[1], u1[1], f1[1], tc) - hermite(u0[2], f0[2], u1[2], f1[2], tc);
    T tt = tc - g * (1 / gt);
    // One step carries the crossing time's first derivatives exactly but not its second,
    // which take in how the first move the cubics: its slope is the value's alone, so each
    // step takes the error one order further. A step more for each order of derivatives,
    // over the derivatives alone (their value, g's, is 0 to round-off), leaves the value
    // as it was.
    for (int order = 1; order < depthof<T>::value; order++) {
        T g2 = -hermite(u0[1], f0[1], u1[1], f1[1], tt) - hermite(u0[2], f0[2], u1[2], f1[2], tt);
        clearprimal(&g2);
        tt = tt - g2 * (1 / gt);
    }
    *xo = hermite(u0[0], f0[0], u1[0], f1[0], tt);
    *zo = hermite(u0[2], f0[2], u1[2], f1[2], tt);
    xintegral += h * area(primal(u0[0]), primal(f0[0]), primal(u1[0]), primal(f1[0]), t);
    *r = returned{(n + t) * h, xintegral, n};
}

// Follows the orbit of (a, b, c) from (x, y, z) to its p-th crossing of the section and
// stores the crossing in *xo, *zo and its time in *r, with the integral of x along the way
// when integral says so (0 else); false when no crossing comes for quiettime (a state at
// rest) or the orbit escapes. With skip above 0 it is instead the first crossing at or
// after step skip, however many came before (the same orbit's return where a grazing adds
// a crossing or takes one away); count, when given, takes the crossings up to it, and
// prior the step of the one before it (-1 for none). It and crossingwithin are always
// inlined, so that a caller compiled for a wider instruction set (family.cpp's return
// with AVX2) has its own copy: one out of line would be shared by callers of both sets,
// which pass its vectors differently.
template <bool integral, class P, class T>
__attribute__((always_inline)) inline bool tocrossing(P a, P b, P c, int p, T x, T y, T z, T *xo,
                                                      T *zo, returned *r, long skip = 0,
                                                      int *count = nullptr, long *prior = nullptr)
{
    const long quiet = std::lround(quiettime / h);
    int crossings = 0;
    long before = -1; // the step of the last crossing passed
    double xintegral = 0;
    for (long n = 0, since = 0; since < quiet; n++, since++) {
        T xn, yn, zn;
        double g0, g1; // x' at both ends
        returnstep(a, b, c, x, y, z, &xn, &yn, &zn, &g0, &g1);
        if (escaped(primal(xn), primal(yn), primal(zn)))
            return false;
        bool crossed = crossesdown(g0, g1);
        crossings += crossed;
        if (crossed && (skip > 0 ? n >= skip : crossings == p)) {
            T u0[3] = {x, y, z}, u1[3] = {xn, yn, zn};
            crossingwithin(a, b, c, u0, u1, n, xintegral, xo, zo, r);
            if (count)
                *count = crossings;
            if (prior)
                *prior = before;
            return true;
        }
        if (integral)
            xintegral += xstepintegral(primal(x), primal(xn), g0, g1);
        if (crossed)
            since = 0, before = n;
        x = xn, y = yn, z = zn;
    }
    return false;
}
