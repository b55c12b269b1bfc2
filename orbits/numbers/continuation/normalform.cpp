// The cubic coefficient of a doubling's normal form, from the return's derivatives: its
// Jacobian and their derivatives, which the doubling's own equations carry, and one run of
// the return along the critical direction for the third.

#include "orbits/numbers/continuation/normalform.h"

#include <cmath>

#include "orbits/numbers/continuation/family.h"

namespace {

// Stores in v a unit null vector of the 2 x 2 matrix m of rank 1: across its larger row.
void nullof(const double m[2][2], double v[2])
{
    bool first = std::fabs(m[0][0]) + std::fabs(m[0][1]) >= std::fabs(m[1][0]) + std::fabs(m[1][1]);
    const double *row = m[first ? 0 : 1];
    double n = std::hypot(row[0], row[1]);
    v[0] = -row[1] / n, v[1] = row[0] / n;
}

// Stores in out B(v, u) = (dJ along u) v, from the Jacobian's derivatives dj[0] in x and
// dj[1] in z.
void bilinear(const double dj[2][2][2], const double v[2], const double u[2], double out[2])
{
    for (int i = 0; i < 2; i++) {
        out[i] = 0;
        for (int k = 0; k < 2; k++)
            out[i] += (u[0] * dj[0][i][k] + u[1] * dj[1][i][k]) * v[k];
    }
}

} // namespace

bool doublingcoefficient(const double q[3], int p, double x, double z, const double j[2][2],
                         const double dj[2][2][2], long skip, double *c)
{
    double tr = j[0][0] + j[1][1], det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    double disc = tr * tr / 4 - det;
    if (!(disc >= 0))
        return false;
    double r = std::sqrt(disc),
           mu = std::fabs(tr / 2 - r + 1) < std::fabs(tr / 2 + r + 1) ? tr / 2 - r : tr / 2 + r;
    double a[2][2] = {{j[0][0] - mu, j[0][1]}, {j[1][0], j[1][1] - mu}};
    double transposed[2][2] = {{a[0][0], a[1][0]}, {a[0][1], a[1][1]}};
    double v[2], w[2];
    nullof(a, v);
    nullof(transposed, w);
    double wv = w[0] * v[0] + w[1] * v[1];
    w[0] /= wv, w[1] /= wv;
    double bvv[2], h[2], bvh[2];
    bilinear(dj, v, v, bvv);
    // h = (I - A)^-1 B(v, v)
    double m00 = 1 - j[0][0], m01 = -j[0][1], m10 = -j[1][0], m11 = 1 - j[1][1];
    double d = m00 * m11 - m01 * m10;
    h[0] = (m11 * bvv[0] - m01 * bvv[1]) / d;
    h[1] = (m00 * bvv[1] - m10 * bvv[0]) / d;
    bilinear(dj, v, h, bvh);
    mapped m{};
    jet g;
    if (!returnjet(q, p, x, z, v, &m, &g, skip))
        return false;
    *c = (w[0] * g.d3[0] + w[1] * g.d3[1]) / 6 + (w[0] * bvh[0] + w[1] * bvh[1]) / 2;
    return std::isfinite(*c);
}
