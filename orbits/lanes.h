#pragma once
// Vectors of orbits: the compiler's own vectors of doubles, one orbit in each lane,
// stepped by the model's one step written over its number type. IEEE addition and
// multiplication are exact in each lane, so every lane is, bit for bit, the double step
// of its own state and parameters, whatever the vector's width.

typedef double v2 __attribute__((vector_size(16))); // SSE2, or WebAssembly's 128 bits
typedef double v4 __attribute__((vector_size(32))); // AVX2
typedef double v8 __attribute__((vector_size(64))); // AVX-512

// The lanes of V: 1 for a plain double.
template <class V> constexpr int width = int(sizeof(V) / sizeof(double));

// Returns lane i of v, and stores x in lane i of *v.
inline double lane(double v, int) { return v; }
template <class V> inline double lane(const V &v, int i) { return v[i]; }
inline void setlane(double *v, int, double x) { *v = x; }
template <class V> inline void setlane(V *v, int i, double x) { (*v)[i] = x; }

// Returns v with x in every lane.
template <class V> inline V splat(double x) { return V{} + x; }
template <> inline double splat<double>(double x) { return x; }

// Returns the lanes, one bit each from lane 0 up, where b peaks between a and d: b > a and
// b >= d, the test of a maximum of three samples.
inline unsigned peaks(double a, double b, double d) { return b > a && b >= d; }
template <class V> inline unsigned peaks(V a, V b, V d)
{
    auto m = (b > a) & (b >= d);
    unsigned bits = 0;
    for (int i = 0; i < width<V>; i++)
        bits |= unsigned(m[i] & 1) << i;
    return bits;
}

// Steps the n orbits (x[i], y[i], z[i]) of (a[i], b[i], c[i]) by steps Runge-Kutta steps
// each, in place, with the vectors of instruction set s (orbits/simd.h), which must run
// here: the core's own kernel of steps, for the tests that hold every lane of it to the
// double step and for the benchmark of what a core steps.
void stepmany(int s, int n, const double *a, const double *b, const double *c, double *x, double *y,
              double *z, long steps);
