#pragma once
// Vectors of orbits: the compiler's own vectors of doubles, one orbit in each lane,
// stepped by the model's one step written over its number type. IEEE addition and
// multiplication are exact in each lane, so every lane is, bit for bit, the double step
// of its own state and parameters, whatever the vector's width. A kernel is compiled for
// each instruction set by the target attribute of its one function, so every function
// that takes or gives a vector by value is always inlined into it: out of line it would
// be compiled for the baseline, which passes wide vectors otherwise.

#include <type_traits>

#include "orbits/numbers/orbit.h"
#include "orbits/numbers/vectors.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Returns lane i of v, and stores x in lane i of *v.
__attribute__((always_inline)) inline double lane(double v, int) { return v; }
template <class V> __attribute__((always_inline)) inline double lane(V v, int i) { return v[i]; }
__attribute__((always_inline)) inline void setlane(double *v, int, double x) { *v = x; }
template <class V> __attribute__((always_inline)) inline void setlane(V *v, int i, double x)
{
    (*v)[i] = x;
}

// Returns v with x in every lane.
template <class V> __attribute__((always_inline)) inline V splat(double x) { return V{} + x; }
template <> __attribute__((always_inline)) inline double splat<double>(double x) { return x; }

// Returns the lanes of mask m, -1 in a lane that holds and 0 elsewhere, one bit each from
// lane 0 up: each lane's bit, then the halves folded onto each other with whole-vector
// operations. The tests of a step run at every step of every vector, and gathering the
// bits lane by lane cost more than the step's own additions.
template <class M> __attribute__((always_inline)) inline unsigned bitsof(M m)
{
    if constexpr (sizeof(M) == 16) {
        m &= M{1, 2};
        m |= __builtin_shufflevector(m, m, 1, 0);
    } else if constexpr (sizeof(M) == 32) {
        m &= M{1, 2, 4, 8};
        m |= __builtin_shufflevector(m, m, 2, 3, 0, 1);
        m |= __builtin_shufflevector(m, m, 1, 0, 3, 2);
    } else {
        static_assert(sizeof(M) == 64, "vectors of 2, 4 or 8 lanes");
        m &= M{1, 2, 4, 8, 16, 32, 64, 128};
        m |= __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3);
        m |= __builtin_shufflevector(m, m, 2, 3, 0, 1, 6, 7, 4, 5);
        m |= __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6);
    }
    return unsigned(m[0]);
}
// AVX-512 compares into mask registers, which are the bits already: without AVX512DQ a
// compiler turns them into a vector of -1 and 0 lane by lane. So each test has an
// AVX-512 form of its own, the same comparisons (ordered, as < > <= >= are: false for a
// NaN), not always inlined: it is inlined where the AVX-512 kernel flattens its code, and
// it takes its vectors by reference, which a caller compiled without AVX-512 may pass.

// Returns the lanes, one bit each from lane 0 up, where b peaks between a and d: b > a and
// b >= d, the test of a maximum of three samples.
__attribute__((always_inline)) inline unsigned peaks(double a, double b, double d)
{
    return b > a && b >= d;
}
template <class V> __attribute__((always_inline)) inline unsigned peaks(V a, V b, V d)
{
    return bitsof((b > a) & (b >= d));
}
#if defined(__x86_64__)
__attribute__((target("avx512f"))) inline unsigned peaks(const v8 &a, const v8 &b, const v8 &d)
{
    return unsigned(_mm512_cmp_pd_mask(b, a, _CMP_GT_OQ) & _mm512_cmp_pd_mask(b, d, _CMP_GE_OQ));
}
#endif

// Steps the n orbits (x[i], y[i], z[i]) of (a[i], b[i], c[i]) by steps Runge-Kutta steps
// each, in place, in the lanes of instruction set s (orbits/numbers/simd.h), which must run
// here: the scheduler's simplest kind of job (orbits/numbers/schedule.h), one orbit a lane,
// for the tests that hold its lanes to the double step and the benchmark of what a core
// steps.
void stepmany(int s, int n, const double *a, const double *b, const double *c, double *x, double *y,
              double *z, long steps);

// Two derivatives of a vector of orbits, one vector each: the derivative part of a dual
// number over V (orbits/numbers/dual.h), as v2 is over a double.
template <class V> struct pairof {
    V a, b;
};
template <class V>
__attribute__((always_inline)) inline pairof<V> operator+(const pairof<V> &p, const pairof<V> &q)
{
    return {p.a + q.a, p.b + q.b};
}
template <class V>
__attribute__((always_inline)) inline pairof<V> operator-(const pairof<V> &p, const pairof<V> &q)
{
    return {p.a - q.a, p.b - q.b};
}
template <class V> __attribute__((always_inline)) inline pairof<V> operator-(const pairof<V> &p)
{
    return {-p.a, -p.b};
}
template <class V>
__attribute__((always_inline)) inline pairof<V> operator*(const pairof<V> &p, V s)
{
    return {p.a * s, p.b * s};
}
template <class V>
__attribute__((always_inline)) inline pairof<V> operator*(V s, const pairof<V> &p)
{
    return {s * p.a, s * p.b};
}
template <class V, class = typename std::enable_if<!std::is_same<V, double>::value>::type>
__attribute__((always_inline)) inline pairof<V> operator*(double s, const pairof<V> &p)
{
    return {s * p.a, s * p.b};
}

// Returns the lanes, one bit each, where the state has escaped (orbits/numbers/orbit.h's
// escaped, lane by lane): |x| + |y| + |z| is not below escapesize, or is not a number.
__attribute__((always_inline)) inline unsigned escapedlanes(double x, double y, double z)
{
    return escaped(x, y, z);
}
template <class V> __attribute__((always_inline)) inline unsigned escapedlanes(V x, V y, V z)
{
    // the magnitudes; -0 for 0 is no matter, as the sum is only held to escapesize
    V s = (x < 0 ? -x : x) + (y < 0 ? -y : y) + (z < 0 ? -z : z);
    return bitsof(~(s < escapesize));
}
#if defined(__x86_64__)
__attribute__((target("avx512f"))) inline unsigned escapedlanes(const v8 &x, const v8 &y,
                                                                const v8 &z)
{
    v8 s = (x < 0 ? -x : x) + (y < 0 ? -y : y) + (z < 0 ? -z : z);
    return unsigned(_mm512_cmp_pd_mask(s, _mm512_set1_pd(escapesize), _CMP_NLT_UQ));
}
#endif

// Returns the lanes where x' = -y - z passes 0 downwards from g0 to g1: a crossing of the
// section of x maxima within the step.
__attribute__((always_inline)) inline unsigned crossesdown(double g0, double g1)
{
    return g0 > 0 && g1 <= 0;
}
template <class V> __attribute__((always_inline)) inline unsigned crossesdown(V g0, V g1)
{
    return bitsof((g0 > 0) & (g1 <= 0));
}
#if defined(__x86_64__)
__attribute__((target("avx512f"))) inline unsigned crossesdown(const v8 &g0, const v8 &g1)
{
    const __m512d zero = _mm512_setzero_pd();
    return unsigned(_mm512_cmp_pd_mask(g0, zero, _CMP_GT_OQ) &
                    _mm512_cmp_pd_mask(g1, zero, _CMP_LE_OQ));
}
#endif
