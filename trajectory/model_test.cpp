#include "trajectory/model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/params.h"

TEST(Model, RightHandSideAtStart)
{
    c0 = 5.7;
    double fx, fy, fz;
    rhs(a0, b0, c0, -3.0, 0.0, 0.0, &fx, &fy, &fz);
    EXPECT_EQ(fx, 0.0);
    EXPECT_EQ(fy, -3.0);
    EXPECT_EQ(fz, 0.2);
    rhs(a0, b0, c0, 1.0, 2.0, 3.0, &fx, &fy, &fz); // worked on paper: -2-3, 1+0.4, (1-5.7)*3+0.2
    EXPECT_DOUBLE_EQ(fx, -5);
    EXPECT_DOUBLE_EQ(fy, 1.4);
    EXPECT_DOUBLE_EQ(fz, -13.9);
}

TEST(Model, OneStepFromStart)
{
    c0 = 5.7;
    double x, y, z;
    rng(-3, 0, 0, &x, &y, &z);
    EXPECT_NEAR(y, -3 * h, 1e-3 * 3 * h);
    EXPECT_NEAR(z, 0.2 * h, 1e-2 * 0.2 * h);
    // x starts at rest: x'' = -(x + a y) - (b + z (x - c)) = 2.8, so it moves by 1.4 h^2,
    // far less than a hundredth of y's move
    EXPECT_NEAR(x + 3, 1.4 * h * h, 1e-2 * 1.4 * h * h);
    EXPECT_LT(std::fabs(x + 3), 0.01 * 3 * h);
}

TEST(Model, RestPointStaysExactly)
{
    // With c = 0.4 the right-hand side is exactly zero at (0.2, -1, 1):
    // -(-1) - 1 = 0, 0.2 + 0.2*(-1) = 0, (0.2 - 0.4)*1 + 0.2 = 0.
    c0 = 0.4;
    double x, y, z;
    rng(0.2, -1, 1, &x, &y, &z);
    EXPECT_EQ(x, 0.2);
    EXPECT_EQ(y, -1.0);
    EXPECT_EQ(z, 1.0);
    c0 = 5.7;
}

// Runs from (-3, 0, 0) to t = 5 with a step of its own.
static void runto5(double step, double *x, double *y, double *z)
{
    double oh = h, oh2 = h2, oh6 = h6;
    h = step, h2 = step / 2, h6 = step / 6;
    *x = -3, *y = 0, *z = 0;
    for (int n = 0; n < int(std::lround(5 / step)); n++) {
        double xn, yn, zn;
        rng(*x, *y, *z, &xn, &yn, &zn);
        *x = xn, *y = yn, *z = zn;
    }
    h = oh, h2 = oh2, h6 = oh6;
}

// A fourth-order method: halving the step shrinks the global error about sixteen-fold,
// seen in the differences of three runs with steps h, h/2, h/4.
TEST(Model, FourthOrder)
{
    c0 = 5.7;
    double r[3][3];
    const double steps[3] = {0.02, 0.01, 0.005};
    for (int i = 0; i < 3; i++)
        runto5(steps[i], &r[i][0], &r[i][1], &r[i][2]);
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        double ratio = (r[0][k] - r[1][k]) / (r[1][k] - r[2][k]);
        EXPECT_GT(ratio, 15);
        EXPECT_LT(ratio, 17.5);
    }
}
