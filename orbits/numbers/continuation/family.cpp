// The return map over the parameters' dual numbers: orbits/numbers/orbit/returns.h's loop to
// the p-th crossing with a, b and c carrying derivatives too. Its values are worked out by
// the same operations in the same order as the section's, so the return and its Jacobian
// are returnmap's own, bit for bit; returnin and returnbent seed the directions.

#include "orbits/numbers/continuation/family.h"

#include "orbits/numbers/lanes/dual.h"
#include "orbits/numbers/lanes/simd.h"
#include "orbits/numbers/orbit/returns.h"

namespace {

using along4 = dual<double, v4>;       // derivatives in x, z and two parameters
using nested = dual<tangent, tangent>; // in (x, z), and all of that along one direction

// returnin's loop: its four lanes of derivatives are a v4, whose sums and products the
// compiler splits in two SSE2 halves unless told it may use AVX2. The same operations in
// the same order either way (no fused multiply-adds), so the same numbers, bit for bit.
__attribute__((always_inline)) inline bool returnalong(const double q[3], int p, double x, double z,
                                                       const int k[2], mapped *m, long skip)
{
    // lanes: x, z, q[k[0]], q[k[1]]
    along4 qq[3];
    for (int i = 0; i < 3; i++)
        qq[i] = along4{q[i], v4{0, 0, i == k[0] ? 1.0 : 0, i == k[1] ? 1.0 : 0}};
    along4 dx = {x, v4{1, 0, 0, 0}}, dy = {-z, v4{0, -1, 0, 0}}, dz = {z, v4{0, 1, 0, 0}};
    along4 ex, ez;
    if (!tocrossing<true>(qq[0], qq[1], qq[2], p, dx, dy, dz, &ex, &ez, &m->r, skip, &m->count,
                          &m->prior))
        return false;
    m->x = ex.v, m->z = ez.v;
    m->j[0][0] = ex.d[0], m->j[0][1] = ex.d[1];
    m->j[1][0] = ez.d[0], m->j[1][1] = ez.d[1];
    for (int i = 0; i < 3; i++)
        m->dq[0][i] = m->dq[1][i] = 0;
    for (int l = 0; l < 2; l++)
        if (k[l] >= 0)
            m->dq[0][k[l]] = ex.d[2 + l], m->dq[1][k[l]] = ez.d[2 + l];
    return true;
}

__attribute__((flatten)) bool returnsse2(const double q[3], int p, double x, double z,
                                         const int k[2], mapped *m, long skip)
{
    return returnalong(q, p, x, z, k, m, skip);
}

#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) bool
returnavx2(const double q[3], int p, double x, double z, const int k[2], mapped *m, long skip)
{
    return returnalong(q, p, x, z, k, m, skip);
}
#endif

} // namespace

bool returnin(const double q[3], int p, double x, double z, const int k[2], mapped *m, long skip)
{
#if defined(__x86_64__)
    if (simdused() >= avx2)
        return returnavx2(q, p, x, z, k, m, skip);
#endif
    return returnsse2(q, p, x, z, k, m, skip);
}

namespace {

// A value with its derivatives in (x, z) and along the outer direction dw. Always inlined,
// as every function that takes or gives a vector is here: out of line it would be compiled
// for the baseline and read an AVX2 caller's vectors wrong (the sanitizers' builds leave
// such calls out of line).
__attribute__((always_inline)) inline nested seed(double v, v2 d, double dw)
{
    return nested{tangent{v, d}, tangent{dw, v2{0, 0}}};
}

// returnbent's loop, compiled for SSE2 and for AVX2 as returnalong is.
__attribute__((always_inline)) inline bool bentalong(const double q[3], int p, double x, double z,
                                                     const double w[5], mapped *m, bent *b,
                                                     long skip)
{
    // the inner directions x and z of the section point; the outer one w
    nested qq[3];
    for (int i = 0; i < 3; i++)
        qq[i] = seed(q[i], v2{0, 0}, w[2 + i]);
    nested dx = seed(x, v2{1, 0}, w[0]), dy = seed(-z, v2{0, -1}, -w[1]),
           dz = seed(z, v2{0, 1}, w[1]), ex, ez;
    if (!tocrossing<true>(qq[0], qq[1], qq[2], p, dx, dy, dz, &ex, &ez, &m->r, skip, &m->count,
                          &m->prior))
        return false;
    m->x = ex.v.v, m->z = ez.v.v;
    m->j[0][0] = ex.v.d[0], m->j[0][1] = ex.v.d[1];
    m->j[1][0] = ez.v.d[0], m->j[1][1] = ez.v.d[1];
    for (int i = 0; i < 3; i++)
        m->dq[0][i] = m->dq[1][i] = 0;
    b->x = ex.d.v, b->z = ez.d.v;
    b->j[0][0] = ex.d.d[0], b->j[0][1] = ex.d.d[1];
    b->j[1][0] = ez.d.d[0], b->j[1][1] = ez.d.d[1];
    return true;
}

__attribute__((flatten)) bool bentsse2(const double q[3], int p, double x, double z,
                                       const double w[5], mapped *m, bent *b, long skip)
{
    return bentalong(q, p, x, z, w, m, b, skip);
}

#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) bool bentavx2(const double q[3], int p, double x, double z,
                                                       const double w[5], mapped *m, bent *b,
                                                       long skip)
{
    return bentalong(q, p, x, z, w, m, b, skip);
}
#endif

} // namespace

bool returnbent(const double q[3], int p, double x, double z, const double w[5], mapped *m, bent *b,
                long skip)
{
#if defined(__x86_64__)
    if (simdused() >= avx2)
        return bentavx2(q, p, x, z, w, m, b, skip);
#endif
    return bentsse2(q, p, x, z, w, m, b, skip);
}

namespace {

// Four outer directions side by side, the derivative part of a dual over a tangent: each
// lane a tangent (its value v, its derivatives in x and z), worked out by the same
// operations in the same order as a tangent alone, so each lane is returnbent's own.
struct fan {
    v4 v, x, z;
};
__attribute__((always_inline)) inline fan operator+(const fan &p, const fan &q)
{
    return {p.v + q.v, p.x + q.x, p.z + q.z};
}
__attribute__((always_inline)) inline fan operator-(const fan &p, const fan &q)
{
    return {p.v - q.v, p.x - q.x, p.z - q.z};
}
__attribute__((always_inline)) inline fan operator-(const fan &p) { return {-p.v, -p.x, -p.z}; }
// a lane times t, as tangent times tangent: {a.v t.v, a.d t.v + a.v t.d}
__attribute__((always_inline)) inline fan operator*(const fan &p, const tangent &t)
{
    return {p.v * t.v, p.x * t.v + p.v * t.d[0], p.z * t.v + p.v * t.d[1]};
}
__attribute__((always_inline)) inline fan operator*(const tangent &t, const fan &p)
{
    return {t.v * p.v, t.d[0] * p.v + t.v * p.x, t.d[1] * p.v + t.v * p.z};
}
__attribute__((always_inline)) inline fan operator*(double s, const fan &p)
{
    return {s * p.v, s * p.x, s * p.z};
}
__attribute__((always_inline)) inline fan operator*(const fan &p, double s)
{
    return {p.v * s, p.x * s, p.z * s};
}

using fanned = dual<tangent, fan>; // in (x, z), and all of that along four directions

// The same, along the n directions of dw at once.
__attribute__((always_inline)) inline fanned seed(double v, v2 d, v4 dw)
{
    return fanned{tangent{v, d}, fan{dw, v4{}, v4{}}};
}

// Entry i of each of the n directions w[0...n-1], a lane each.
__attribute__((always_inline)) inline v4 directions(const double w[][5], int n, int i)
{
    v4 d = {};
    for (int l = 0; l < n; l++)
        d[l] = w[l][i];
    return d;
}

// returnbents' loop, compiled as returnalong is.
__attribute__((always_inline)) inline bool bentsalong(const double q[3], int p, double x, double z,
                                                      int n, const double w[][5], mapped *m,
                                                      bent *b, long skip)
{
    fanned qq[3];
    for (int i = 0; i < 3; i++)
        qq[i] = seed(q[i], v2{0, 0}, directions(w, n, 2 + i));
    fanned dx = seed(x, v2{1, 0}, directions(w, n, 0)),
           dy = seed(-z, v2{0, -1}, -directions(w, n, 1)),
           dz = seed(z, v2{0, 1}, directions(w, n, 1)), ex, ez;
    if (!tocrossing<true>(qq[0], qq[1], qq[2], p, dx, dy, dz, &ex, &ez, &m->r, skip, &m->count,
                          &m->prior))
        return false;
    m->x = ex.v.v, m->z = ez.v.v;
    m->j[0][0] = ex.v.d[0], m->j[0][1] = ex.v.d[1];
    m->j[1][0] = ez.v.d[0], m->j[1][1] = ez.v.d[1];
    for (int i = 0; i < 3; i++)
        m->dq[0][i] = m->dq[1][i] = 0;
    for (int l = 0; l < n; l++) {
        b[l].x = ex.d.v[l], b[l].z = ez.d.v[l];
        b[l].j[0][0] = ex.d.x[l], b[l].j[0][1] = ex.d.z[l];
        b[l].j[1][0] = ez.d.x[l], b[l].j[1][1] = ez.d.z[l];
    }
    return true;
}

__attribute__((flatten)) bool bentssse2(const double q[3], int p, double x, double z, int n,
                                        const double w[][5], mapped *m, bent *b, long skip)
{
    return bentsalong(q, p, x, z, n, w, m, b, skip);
}

#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) bool bentsavx2(const double q[3], int p, double x,
                                                        double z, int n, const double w[][5],
                                                        mapped *m, bent *b, long skip)
{
    return bentsalong(q, p, x, z, n, w, m, b, skip);
}
#endif

} // namespace

bool returnbents(const double q[3], int p, double x, double z, int n, const double w[][5],
                 mapped *m, bent *b, long skip)
{
#if defined(__x86_64__)
    if (simdused() >= avx2)
        return bentsavx2(q, p, x, z, n, w, m, b, skip);
#endif
    return bentssse2(q, p, x, z, n, w, m, b, skip);
}

namespace {

// A value with its derivatives along one direction to the third: a dual of duals of duals,
// each of its three infinitesimals along that direction, so that the coefficient of their
// product is the third derivative. No vectors: one copy serves every instruction set.
using first = dual<double, double>;
using second = dual<first, first>;
using third = dual<second, second>;

// The value v moving at the rate dw along the direction.
third along(double v, double dw)
{
    first a{v, dw}, b{dw, 0};
    return third{second{a, b}, second{b, first{0, 0}}};
}

} // namespace

bool returnjet(const double q[3], int p, double x, double z, const double w[2], mapped *m, jet *g,
               long skip)
{
    third qq[3];
    for (int i = 0; i < 3; i++)
        qq[i] = along(q[i], 0);
    third dx = along(x, w[0]), dy = along(-z, -w[1]), dz = along(z, w[1]), ex, ez;
    if (!tocrossing<true>(qq[0], qq[1], qq[2], p, dx, dy, dz, &ex, &ez, &m->r, skip, &m->count,
                          &m->prior))
        return false;
    m->x = ex.v.v.v, m->z = ez.v.v.v;
    for (int i = 0; i < 2; i++)
        for (int k = 0; k < 2; k++)
            m->j[i][k] = 0;
    for (int i = 0; i < 3; i++)
        m->dq[0][i] = m->dq[1][i] = 0;
    const third *e[2] = {&ex, &ez};
    for (int i = 0; i < 2; i++) {
        g->d1[i] = e[i]->v.v.d;
        g->d2[i] = e[i]->v.d.d;
        g->d3[i] = e[i]->d.d.d;
    }
    return true;
}
