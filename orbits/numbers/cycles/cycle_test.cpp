#include "orbits/numbers/cycles/cycle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbits/numbers/orbit/orbit.h"
#include "orbits/numbers/orbit/section.h"

namespace {

// Returns c's orbit after the usual transient from the usual start.
orbit settled(double c)
{
    orbit o = settledorbit(a0, b0, c);
    return o;
}

} // namespace

// The 1-cycle of c = 5.7, unstable inside the chaos: time 5.881088 and multiplier
// -2.403954, as published tables of this system's cycles give them; the smaller
// multiplier about 1e-14, from the divergence.
TEST(Cycle, OneCycleOfTheClassicC)
{
    orbit o = settled(5.7);
    cycle cy;
    ASSERT_TRUE(nearestcycle(a0, b0, 5.7, 1, o.x, o.y, o.z, &cy));
    EXPECT_NEAR(cy.time, 5.881088, 5e-7);
    EXPECT_NEAR(cy.m1, -2.403954, 5e-7);
    EXPECT_GT(std::fabs(cy.m2), 1e-15);
    EXPECT_LT(std::fabs(cy.m2), 1e-13);
    EXPECT_FALSE(stable(&cy));
    double e[2];
    cycleexponents(&cy, e);
    EXPECT_NEAR(e[0], std::log(2.403954) / 5.881088, 1e-6);
    EXPECT_NEAR(e[0] + e[1], std::log(std::fabs(cy.m1 * cy.m2)) / cy.time, 1e-9);
}

// The map's Jacobian, from the dual numbers, against central differences of the map
// itself at the cycle, and the multipliers against its trace.
TEST(Cycle, JacobianOfTheReturnMap)
{
    for (double c : {2.5, 5.7}) {
        SCOPED_TRACE(c);
        orbit o = settled(c);
        cycle cy;
        ASSERT_TRUE(nearestcycle(a0, b0, c, 1, o.x, o.y, o.z, &cy));
        double x, z, j[2][2], fd[2][2], ax, az, bx, bz, k[2][2];
        returned r;
        ASSERT_TRUE(returnmap(a0, b0, c, 1, cy.x, cy.z, &x, &z, j, &r));
        const double eps = 1e-5;
        for (int col = 0; col < 2; col++) {
            double dx = col == 0 ? eps : 0, dz = col == 1 ? eps : 0;
            ASSERT_TRUE(returnmap(a0, b0, c, 1, cy.x + dx, cy.z + dz, &ax, &az, k, &r));
            ASSERT_TRUE(returnmap(a0, b0, c, 1, cy.x - dx, cy.z - dz, &bx, &bz, k, &r));
            fd[0][col] = (ax - bx) / (2 * eps), fd[1][col] = (az - bz) / (2 * eps);
        }
        for (int row = 0; row < 2; row++)
            for (int col = 0; col < 2; col++)
                EXPECT_NEAR(j[row][col], fd[row][col], 1e-6 * (1 + std::fabs(fd[row][col])));
        EXPECT_NEAR(cy.m1 + cy.m2, j[0][0] + j[1][1], 1e-9); // j a hair off the cycle
    }
}

// A fixed point of the second return that is a fixed point of the first is a 1-cycle;
// and the nearest 2-cycle of 5.7 is a true one.
TEST(Cycle, LeastPeriod)
{
    orbit o = settled(2.5); // a 1-cycle attracts
    double x, z;
    ASSERT_TRUE(tosection(a0, b0, 2.5, o.x, o.y, o.z, &x, &z));
    cycle cy;
    ASSERT_TRUE(findcycle(a0, b0, 2.5, 2, x, z, &cy));
    EXPECT_EQ(leastperiod(a0, b0, 2.5, &cy), 1);
    o = settled(5.7);
    ASSERT_TRUE(nearestcycle(a0, b0, 5.7, 2, o.x, o.y, o.z, &cy));
    EXPECT_EQ(leastperiod(a0, b0, 5.7, &cy), 2);
}

// The cycle a branch starts from: an orbit drawn early into a stable cycle gives that cycle
// at once, the same one (to round-off, at one of its points) that the whole settling and
// the nearest returns find; any other gives what they give, bit for bit.
TEST(Cycle, SettledCycleEarlyOrNot)
{
    struct {
        double c;
        int p;
        bool found;
    } cases[] = {
        {2.5, 1, true},    // strongly stable: early
        {3.5, 2, true},    // early, one of two points
        {3.9, 4, true},    // early, one of four
        {5.25, 3, true},   // the window's cycle
        {2.8324, 1, true}, // at the doubling, |m1| = 0.9998: drawn in too slowly
        {5.7, 1, true},    // in the chaos: unstable, the nearest returns'
        {5.7, 3, true},    // likewise
        {2.5, 2, false},   // the 1-cycle attracts: no 2-cycle near the orbit
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << "c " << k.c << " p " << k.p);
        orbit o = settled(k.c);
        cycle full, got;
        bool any = nearestcycle(a0, b0, k.c, k.p, o.x, o.y, o.z, &full);
        ASSERT_EQ(settledcycle(a0, b0, k.c, k.p, &got), k.found);
        ASSERT_EQ(any, k.found);
        if (!any)
            continue;
        // Newton's method from elsewhere, and at another point for p > 1, whose return's
        // crossing is interpolated apart from the first's
        EXPECT_NEAR(got.time, full.time, 1e-10 * full.time);
        EXPECT_NEAR(got.m1, full.m1, 1e-8);
        if (!stable(&full)) {
            EXPECT_EQ((got.x == full.x && got.z == full.z && got.time == full.time), true);
            continue;
        }
        double x = full.x, z = full.z, j[2][2], nearest = INFINITY;
        returned r;
        for (int i = 0; i < k.p; i++) {
            nearest = std::fmin(nearest, std::fabs(got.x - x) + std::fabs(got.z - z));
            ASSERT_TRUE(returnmap(a0, b0, k.c, 1, x, z, &x, &z, j, &r));
        }
        EXPECT_LT(nearest, 1e-9);
    }
}
