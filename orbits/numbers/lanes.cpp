// The kernel of steps for each instruction set: groups of K vectors stepped side by side,
// the same code compiled for each.

#include "orbits/numbers/lanes.h"

#include <cstring>

#include "orbits/numbers/simd.h"
#include "trajectory/model.h"

template <class V, int K>
__attribute__((always_inline)) inline void stepgroups(int n, const double *a, const double *b,
                                                      const double *c, double *x, double *y,
                                                      double *z, long steps)
{
    constexpr int L = K * width<V>;
    for (int i0 = 0; i0 < n; i0 += L) {
        V va[K], vb[K], vc[K], vx[K], vy[K], vz[K];
        int m = n - i0 < L ? n - i0 : L; // the last group may be short: its rest is idle
        double buf[6][L] = {};
        for (int i = 0; i < m; i++) {
            buf[0][i] = a[i0 + i], buf[1][i] = b[i0 + i], buf[2][i] = c[i0 + i];
            buf[3][i] = x[i0 + i], buf[4][i] = y[i0 + i], buf[5][i] = z[i0 + i];
        }
        memcpy(va, buf[0], sizeof va), memcpy(vb, buf[1], sizeof vb), memcpy(vc, buf[2], sizeof vc);
        memcpy(vx, buf[3], sizeof vx), memcpy(vy, buf[4], sizeof vy), memcpy(vz, buf[5], sizeof vz);
        for (long t = 0; t < steps; t++)
            for (int k = 0; k < K; k++) {
                V xn, yn, zn;
                rk4(va[k], vb[k], vc[k], vx[k], vy[k], vz[k], &xn, &yn, &zn);
                vx[k] = xn, vy[k] = yn, vz[k] = zn;
            }
        memcpy(buf[3], vx, sizeof vx), memcpy(buf[4], vy, sizeof vy), memcpy(buf[5], vz, sizeof vz);
        for (int i = 0; i < m; i++)
            x[i0 + i] = buf[3][i], y[i0 + i] = buf[4][i], z[i0 + i] = buf[5][i];
    }
}

__attribute__((flatten)) static void steps_scalar(int n, const double *a, const double *b,
                                                  const double *c, double *x, double *y, double *z,
                                                  long steps)
{
    stepgroups<double, 4>(n, a, b, c, x, y, z, steps);
}
__attribute__((flatten)) static void steps_sse2(int n, const double *a, const double *b,
                                                const double *c, double *x, double *y, double *z,
                                                long steps)
{
    stepgroups<v2, 3>(n, a, b, c, x, y, z, steps);
}
#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) static void steps_avx2(int n, const double *a,
                                                                const double *b, const double *c,
                                                                double *x, double *y, double *z,
                                                                long steps)
{
    stepgroups<v4, 3>(n, a, b, c, x, y, z, steps);
}
__attribute__((target("avx512f"), flatten)) static void
steps_avx512(int n, const double *a, const double *b, const double *c, double *x, double *y,
             double *z, long steps)
{
    stepgroups<v8, 3>(n, a, b, c, x, y, z, steps);
}
#endif

void stepmany(int s, int n, const double *a, const double *b, const double *c, double *x, double *y,
              double *z, long steps)
{
    switch (s) {
#if defined(__x86_64__)
    case avx512:
        return steps_avx512(n, a, b, c, x, y, z, steps);
    case avx2:
        return steps_avx2(n, a, b, c, x, y, z, steps);
#endif
    case sse2:
        return steps_sse2(n, a, b, c, x, y, z, steps);
    default:
        return steps_scalar(n, a, b, c, x, y, z, steps);
    }
}
