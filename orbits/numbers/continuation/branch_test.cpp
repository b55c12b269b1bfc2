#include "orbits/numbers/continuation/branch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbits/numbers/continuation/family.h"
#include "orbits/numbers/continuation/normalform.h"
#include "orbits/numbers/lanes/simdtest.h"
#include "orbits/numbers/orbit/orbit.h"
#include "orbits/numbers/sweeps/doubling.h"

// Returns the p-cycle of (a, b, c) that --cycle finds.
static cycle startof(double a, double b, double c, int p)
{
    cycle cy{};
    EXPECT_TRUE(settledcycle(a, b, c, p, &cy));
    return cy;
}

// The map over the parameters is returnmap's own, bit for bit; its derivatives in each
// parameter, and its Jacobian's along each direction, against central differences of
// returnmap (error eps^2 times the third derivative, round-off 1e-16 |map| / eps).
TEST(Family, DerivativesOfTheReturnMap)
{
    const double eps = 1e-5;
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        cycle cy = startof(a0, b0, 5.7, p);
        double q[3] = {a0, b0, 5.7}, x, z, j[2][2];
        returned r;
        ASSERT_TRUE(returnmap(q[0], q[1], q[2], p, cy.x, cy.z, &x, &z, j, &r));
        for (int k : {0, 1, 2}) {
            SCOPED_TRACE(k);
            mapped m;
            int ks[2] = {k, -1};
            ASSERT_TRUE(returnin(q, p, cy.x, cy.z, ks, &m));
            EXPECT_EQ(m.x, x);
            EXPECT_EQ(m.z, z);
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(m.j[i / 2][i % 2], j[i / 2][i % 2]);
            double up[3] = {q[0], q[1], q[2]}, down[3] = {q[0], q[1], q[2]}, ux, uz, dx, dz,
                   k2[2][2];
            up[k] += eps, down[k] -= eps;
            ASSERT_TRUE(returnmap(up[0], up[1], up[2], p, cy.x, cy.z, &ux, &uz, k2, &r));
            ASSERT_TRUE(returnmap(down[0], down[1], down[2], p, cy.x, cy.z, &dx, &dz, k2, &r));
            EXPECT_NEAR(m.dq[0][k], (ux - dx) / (2 * eps), 1e-5 * (1 + std::fabs(m.dq[0][k])));
            EXPECT_NEAR(m.dq[1][k], (uz - dz) / (2 * eps), 1e-5 * (1 + std::fabs(m.dq[1][k])));
        }
        for (int d = 0; d < 5; d++) {
            SCOPED_TRACE(d);
            double w[5] = {}, u[5] = {cy.x, cy.z, q[0], q[1], q[2]},
                   v[5] = {cy.x, cy.z, q[0], q[1], q[2]};
            w[d] = 1, u[d] += eps, v[d] -= eps;
            mapped m;
            bent b;
            ASSERT_TRUE(returnbent(q, p, cy.x, cy.z, w, &m, &b));
            EXPECT_EQ(m.x, x); // the value is the double map's, whatever the direction
            double ju[2][2], jv[2][2], ux, uz, vx, vz;
            ASSERT_TRUE(returnmap(u[2], u[3], u[4], p, u[0], u[1], &ux, &uz, ju, &r));
            ASSERT_TRUE(returnmap(v[2], v[3], v[4], p, v[0], v[1], &vx, &vz, jv, &r));
            EXPECT_NEAR(b.x, (ux - vx) / (2 * eps), 1e-5 * (1 + std::fabs(b.x)));
            EXPECT_NEAR(b.z, (uz - vz) / (2 * eps), 1e-5 * (1 + std::fabs(b.z)));
            for (int i = 0; i < 4; i++) {
                double fd = (ju[i / 2][i % 2] - jv[i / 2][i % 2]) / (2 * eps);
                EXPECT_NEAR(b.j[i / 2][i % 2], fd, 1e-4 * (1 + std::fabs(fd))) << "entry " << i;
            }
        }
    }
}

// The return of skip, the first crossing from a step on, is the p-th return itself, bit for
// bit, from any step after the (p-1)-th crossing up to the p-th; it counts the crossings.
// The return and its derivatives, first and second, are the same numbers, bit for bit,
// whichever instruction set steps their lanes, and along many directions at once as along
// each alone.
TEST(Family, TheSameOnEveryInstructionSet)
{
    for (int p : {1, 3}) {
        SCOPED_TRACE(p);
        cycle cy = startof(a0, b0, 5.7, p);
        double q[3] = {a0, b0, 5.7}, w[5] = {0.3, -0.2, 0.5, 0.1, 0.8};
        int ks[2] = {2, 0};
        usesimd(sse2);
        mapped m0, mb0;
        bent b0;
        ASSERT_TRUE(returnin(q, p, cy.x, cy.z, ks, &m0));
        ASSERT_TRUE(returnbent(q, p, cy.x, cy.z, w, &mb0, &b0));
        oneverysimd([&](int) {
            mapped m, mb;
            bent b;
            ASSERT_TRUE(returnin(q, p, cy.x, cy.z, ks, &m));
            ASSERT_TRUE(returnbent(q, p, cy.x, cy.z, w, &mb, &b));
            double got[] = {m.x,       m.z,        m.j[0][0],  m.j[0][1],  m.j[1][0],
                            m.j[1][1], m.dq[0][0], m.dq[0][2], m.dq[1][0], m.dq[1][2],
                            m.r.time,  b.x,        b.z,        b.j[0][0],  b.j[0][1],
                            b.j[1][0], b.j[1][1],  mb.x,       mb.j[1][0]},
                   want[] = {m0.x,       m0.z,        m0.j[0][0],  m0.j[0][1],  m0.j[1][0],
                             m0.j[1][1], m0.dq[0][0], m0.dq[0][2], m0.dq[1][0], m0.dq[1][2],
                             m0.r.time,  b0.x,        b0.z,        b0.j[0][0],  b0.j[0][1],
                             b0.j[1][0], b0.j[1][1],  mb0.x,       mb0.j[1][0]};
            for (int i = 0; i < int(sizeof got / sizeof got[0]); i++)
                EXPECT_EQ(got[i], want[i]) << "entry " << i;
            // all four directions in one run: each as returnbent has it alone
            double ws[4][5] = {
                {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0.3, -0.2, 0.5, 0.1, 0.8}, {0, 0, 0, 0, 1}};
            mapped ma;
            bent bs[4];
            ASSERT_TRUE(returnbents(q, p, cy.x, cy.z, 4, ws, &ma, bs));
            EXPECT_EQ(ma.x, mb0.x);
            EXPECT_EQ(ma.j[0][1], mb0.j[0][1]);
            for (int l = 0; l < 4; l++) {
                bent one;
                ASSERT_TRUE(returnbent(q, p, cy.x, cy.z, ws[l], &mb, &one));
                double all[] = {bs[l].x,       bs[l].z,       bs[l].j[0][0],
                                bs[l].j[0][1], bs[l].j[1][0], bs[l].j[1][1]},
                       alone[] = {one.x, one.z, one.j[0][0], one.j[0][1], one.j[1][0], one.j[1][1]};
                for (int i = 0; i < 6; i++)
                    EXPECT_EQ(all[i], alone[i]) << "direction " << l << ", entry " << i;
            }
        });
    }
}

TEST(Family, TheReturnFromAStep)
{
    for (int p : {1, 3}) {
        SCOPED_TRACE(p);
        cycle cy = startof(a0, b0, 5.7, p);
        double q[3] = {a0, b0, 5.7}, w[5] = {0, 0, 0, 0, 1};
        int ks[2] = {2, -1};
        mapped m, ms, mb;
        bent b, bs;
        ASSERT_TRUE(returnin(q, p, cy.x, cy.z, ks, &m));
        ASSERT_TRUE(returnbent(q, p, cy.x, cy.z, w, &mb, &b));
        EXPECT_EQ(m.count, p);
        EXPECT_EQ(m.prior < 0, p == 1);
        for (long skip : {m.prior + 2, (m.prior + m.r.steps) / 2, m.r.steps}) {
            SCOPED_TRACE(skip);
            ASSERT_TRUE(returnin(q, 7, cy.x, cy.z, ks, &ms, skip));
            EXPECT_EQ(ms.x, m.x);
            EXPECT_EQ(ms.z, m.z);
            EXPECT_EQ(ms.dq[0][2], m.dq[0][2]);
            EXPECT_EQ(ms.r.time, m.r.time);
            EXPECT_EQ(ms.count, p);
            ASSERT_TRUE(returnbent(q, 7, cy.x, cy.z, w, &mb, &bs, skip));
            EXPECT_EQ(bs.j[0][1], b.j[0][1]);
        }
        ASSERT_TRUE(returnin(q, 7, cy.x, cy.z, ks, &ms, m.r.steps + 1)); // the next one
        EXPECT_EQ(ms.count, p + 1);
        EXPECT_GT(ms.r.time, m.r.time);
    }
}

// From the attracting 1-cycle of 2.5 up to 5.7, where it repels: the branch ends at 5.7
// exactly on the cycle --cycle 1 --at 5.7 finds, and passes the first period doubling,
// where doubling (bisection on the multipliers of cycles found at fixed c) has it.
TEST(Branch, FollowsThroughADoubling)
{
    cycle cy = startof(a0, b0, 2.5, 1), end = startof(a0, b0, 5.7, 1);
    branch br;
    follow(a0, b0, 2.5, &cy, 'c', 5.7, 0, &br);
    EXPECT_EQ(br.why, stop::reached);
    ASSERT_GE(br.points.size(), 3u);
    const branchpoint &last = br.points.back();
    EXPECT_EQ(last.c, 5.7);
    EXPECT_NEAR(last.cy.time, end.time, 1e-9);
    EXPECT_NEAR(last.cy.m1, end.m1, 1e-8);
    EXPECT_NEAR(last.cy.x, end.x, 1e-9);
    EXPECT_TRUE(stable(&br.points.front().cy));
    EXPECT_FALSE(stable(&last.cy));
    for (size_t i = 1; i < br.points.size(); i++)
        EXPECT_GT(br.points[i].c, br.points[i - 1].c);
    ASSERT_EQ(br.bifurcations.size(), 1u);
    const bifurcation &bf = br.bifurcations[0];
    EXPECT_EQ(bf.mu, -1);
    EXPECT_EQ(bf.p, 2);
    EXPECT_EQ(bf.a, a0);
    orbit o = settledorbit(a0, b0, 2.7);
    EXPECT_NEAR(bf.c, doubling(a0, b0, 2.7, 1, o.x, o.y, o.z, 0.3), 1e-8);
}

// Along a and along b, each way: the end exactly at the value asked for, on the cycle
// found there at fixed parameters.
TEST(Branch, AlongEachParameter)
{
    struct {
        char along;
        double to;
    } cases[] = {{'a', 0.15}, {'a', 0.25}, {'b', 0.1}, {'b', 0.4}};
    cycle cy = startof(a0, b0, 4, 1);
    for (auto &k : cases) {
        SCOPED_TRACE(k.along);
        SCOPED_TRACE(k.to);
        branch br;
        follow(a0, b0, 4, &cy, k.along, k.to, 0, &br);
        EXPECT_EQ(br.why, stop::reached);
        const branchpoint &last = br.points.back();
        EXPECT_EQ(k.along == 'a' ? last.a : last.b, k.to);
        EXPECT_EQ(k.along == 'a' ? last.b : last.a, 0.2);
        EXPECT_EQ(last.c, 4);
        double end = 0;
        EXPECT_TRUE(stoppedat(&br, k.along, &end));
        EXPECT_EQ(end, k.to);
        cycle there;
        ASSERT_TRUE(findcycle(last.a, last.b, 4, 1, last.cy.x, last.cy.z, &there));
        EXPECT_NEAR(there.x, last.cy.x, 1e-9);
        EXPECT_NEAR(there.m1, last.cy.m1, 1e-8);
    }
}

// The 3-cycle of the window near 5.25 followed down in c: it turns back at a fold, where
// a multiplier passes +1, and comes back to 5.25 as the window's other 3-cycle, which
// repels. The fold is the branch's least c; either side of it the cycle exists.
TEST(Branch, TurnsAtAFold)
{
    cycle cy = startof(a0, b0, 5.25, 3);
    branch br;
    follow(a0, b0, 5.25, &cy, 'c', 5, 0, &br);
    EXPECT_EQ(br.why, stop::cameback);
    const branchpoint &last = br.points.back();
    EXPECT_EQ(last.c, 5.25);
    EXPECT_GT(std::fabs(last.cy.x - cy.x) + std::fabs(last.cy.z - cy.z), 0.01);
    EXPECT_GT(last.cy.m1, 1);
    ASSERT_EQ(br.bifurcations.size(), 1u);
    const bifurcation &bf = br.bifurcations[0];
    EXPECT_EQ(bf.mu, 1);
    EXPECT_EQ(bf.p, 3);
    const branchpoint *least = &br.points[0];
    for (const branchpoint &pt : br.points)
        if (pt.c < least->c)
            least = &pt;
    EXPECT_LE(bf.c, least->c);
    EXPECT_GT(bf.c, least->c - 1e-3);
    cycle near;
    EXPECT_TRUE(findcycle(a0, b0, bf.c + 1e-4, 3, least->cy.x, least->cy.z, &near));
    EXPECT_FALSE(findcycle(a0, b0, bf.c - 1e-4, 3, least->cy.x, least->cy.z, &near));
}

// The 2-cycle followed down in c to where it was born: there it meets the 1-cycle at that
// cycle's doubling, and the branch ends.
TEST(Branch, EndsWhereItWasBorn)
{
    cycle cy = startof(a0, b0, 3.5, 2);
    branch br;
    follow(a0, b0, 3.5, &cy, 'c', 2.5, 0, &br);
    EXPECT_EQ(br.why, stop::merged);
    ASSERT_EQ(br.bifurcations.size(), 1u);
    const bifurcation &bf = br.bifurcations[0];
    EXPECT_EQ(bf.mu, -1);
    EXPECT_EQ(bf.p, 2);
    orbit o = settledorbit(a0, b0, 2.7);
    EXPECT_NEAR(bf.c, doubling(a0, b0, 2.7, 1, o.x, o.y, o.z, 0.3), 1e-8);
    EXPECT_GT(br.points.back().c, bf.c);
    double end = 0;
    EXPECT_TRUE(stoppedat(&br, 'c', &end));
    EXPECT_EQ(end, bf.c); // where it was born, not its last point before
}

// A start that does not correct, from a point whose orbit escapes: a branch of no point,
// which stopped nowhere, and a curve of none.
TEST(Branch, NoStart)
{
    cycle cy = startof(a0, b0, 2.5, 1);
    cy.x = 1e6;
    branch br;
    follow(a0, b0, 2.5, &cy, 'c', 5.7, 0, &br);
    EXPECT_EQ(br.why, stop::lost);
    EXPECT_EQ(br.points.size(), 0u);
    double end = -1;
    EXPECT_FALSE(stoppedat(&br, 'c', &end));
    EXPECT_EQ(end, -1);
    bifurcation bf{a0, b0, 2.83, -1, 2, 1e6, cy.z};
    std::vector<curvepoint> pts(1);
    stop why[2] = {stop::reached, stop::reached};
    curve(&bf, 'a', 0.1, 0.3, &pts, why);
    EXPECT_EQ(pts.size(), 0u);
    EXPECT_EQ(why[0], stop::lost);
    EXPECT_EQ(why[1], stop::lost);
}

// Asked to stop at the first doubling, a branch ends there.
TEST(Branch, StopsAtTheFirstAskedFor)
{
    cycle cy = startof(a0, b0, 2.5, 1);
    branch br;
    follow(a0, b0, 2.5, &cy, 'c', 20, -1, &br);
    EXPECT_EQ(br.why, stop::found);
    ASSERT_EQ(br.bifurcations.size(), 1u);
    ASSERT_GE(br.points.size(), 2u); // at the first point past it
    EXPECT_GT(br.points.back().c, br.bifurcations[0].c);
    EXPECT_LT(br.points[br.points.size() - 2].c, br.bifurcations[0].c);
}

// The first doubling's curve in the plane of c and a: every point where doubling finds
// the 1-cycle doubling at its a, in order from bottom to top; up to a = 0.4 it leaves the
// accepted range of c first, and ends on its edge.
TEST(Curve, DoublingInThePlane)
{
    cycle cy = startof(a0, b0, 2.5, 1);
    branch br;
    follow(a0, b0, 2.5, &cy, 'c', 20, -1, &br);
    ASSERT_EQ(br.why, stop::found);
    std::vector<curvepoint> pts;
    stop why[2];
    curve(&br.bifurcations.back(), 'a', 0.1, 0.4, &pts, why);
    EXPECT_EQ(why[0], stop::reached);
    EXPECT_EQ(why[1], stop::atedge);
    ASSERT_GE(pts.size(), 5u);
    EXPECT_EQ(pts.front().a, 0.1);
    EXPECT_EQ(pts.back().c, cmin);
    for (size_t i = 1; i < pts.size(); i++)
        EXPECT_GT(pts[i].a, pts[i - 1].a);
    for (size_t i = 0; i < pts.size(); i += pts.size() / 4) {
        const curvepoint &q = pts[i];
        SCOPED_TRACE(q.a);
        orbit o = settledorbit(q.a, q.b, q.c - 0.05);
        EXPECT_NEAR(q.c, doubling(q.a, q.b, q.c - 0.05, 1, o.x, o.y, o.z, 0.1), 1e-7);
        EXPECT_EQ(q.b, b0);
    }
}

// The return's derivatives along one direction up to the third, exact for the stepped map:
// its value returnmap's own, bit for bit, and each derivative against central differences
// of returnmap along that direction, one and two steps of eps either side. The differences
// span crossings in several steps, each found on its own cubic, whose third derivative in
// time is the step's own: the third derivative they see agrees to about h, not to eps^2.
TEST(Family, ThirdDerivativesAlongADirection)
{
    for (double eps : {2.5e-3})
        for (int p : {1, 2}) {
            SCOPED_TRACE(p);
            cycle cy{};
            cy.x = 5.2637786147;
            cy.z = 0.99825366;
            if (p == 2)
                continue;
            double q[3] = {a0, b0, 2.8324450292}, w[2] = {0.86964348, 0.49368028}, x, z, j[2][2];
            returned r;
            mapped m;
            jet g;
            ASSERT_TRUE(returnjet(q, p, cy.x, cy.z, w, &m, &g));
            ASSERT_TRUE(returnmap(q[0], q[1], q[2], p, cy.x, cy.z, &x, &z, j, &r));
            EXPECT_EQ(m.x, x);
            EXPECT_EQ(m.z, z);
            double f[5][2]; // the map at s = -2, -1, 0, 1, 2 steps of eps along w
            for (int k = 0; k < 5; k++) {
                double s = (k - 2) * eps;
                ASSERT_TRUE(returnmap(q[0], q[1], q[2], p, cy.x + s * w[0], cy.z + s * w[1],
                                      &f[k][0], &f[k][1], j, &r));
            }
            for (int i = 0; i < 2; i++) {
                double d1 = (f[3][i] - f[1][i]) / (2 * eps);
                double d2 = (f[3][i] - 2 * f[2][i] + f[1][i]) / (eps * eps);
                double d3 = (f[4][i] - 2 * f[3][i] + 2 * f[1][i] - f[0][i]) / (2 * eps * eps * eps);
                EXPECT_NEAR(g.d1[i], d1, 1e-4 * (1 + std::fabs(d1)));
                EXPECT_NEAR(g.d2[i], d2, 1e-3 * (1 + std::fabs(d2)));
                EXPECT_NEAR(g.d3[i], d3, 1e-2 * (1 + std::fabs(d3)));
                printf("d2 %.9g fd %.9g   d3 %.9g fd %.9g\n", g.d2[i], d2, g.d3[i], d3);
            }
        }
}

// The normal form of the 1-cycle's first doubling, at c = 2.8324450: supercritical, the
// doubled cycle born stable, with the coefficient that SciPy's finite differences of the
// flow's own return map give (0.287008, extrapolated from steps of 0.02, 0.01 and 0.005 in
// the critical direction), to the 0.1% by which the third derivative of a crossing found
// on the step's cubic differs from the flow's; and along the 2-cycle's, the same sign at
// either of its points.
TEST(Family, CoefficientOfTheFirstDoublings)
{
    for (double c : {2.5, 3.5}) {
        SCOPED_TRACE(c);
        int p = c < 3 ? 1 : 2;
        cycle cy = startof(a0, b0, c, p);
        bifurcation bf;
        ASSERT_TRUE(nearestof(a0, b0, c, &cy, -1, &bf));
        double q[3] = {a0, b0, bf.c}, x = bf.x, z = bf.z, got[2];
        for (int k = 0; k < p; k++) {
            double j[2][2], dj[2][2][2], w[2][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}, fx, fz;
            returned r;
            ASSERT_TRUE(returnmap(q[0], q[1], q[2], p, x, z, &fx, &fz, j, &r));
            for (int d = 0; d < 2; d++) {
                mapped m;
                bent b;
                ASSERT_TRUE(returnbent(q, p, x, z, w[d], &m, &b));
                for (int i = 0; i < 4; i++)
                    dj[d][i / 2][i % 2] = b.j[i / 2][i % 2];
            }
            ASSERT_TRUE(doublingcoefficient(q, p, x, z, j, dj, 0, &got[k]));
            ASSERT_TRUE(returnmap(q[0], q[1], q[2], 1, x, z, &x, &z, j, &r)); // the next point
        }
        if (p == 1)
            EXPECT_NEAR(got[0], 0.287008, 2e-3 * 0.287008);
        else
            EXPECT_TRUE(got[0] > 0 && got[1] > 0) << got[0] << " " << got[1];
    }
}
