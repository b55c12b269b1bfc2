#include "orbits/orbit.h"

#include <gtest/gtest.h>

#include <cmath>

// The parabola through three samples: exact for any parabola, wherever its peak falls.
TEST(Orbit, PeakOfThreeSamples)
{
    for (double s0 : {0.0, 0.3, -0.49, 0.5}) {
        SCOPED_TRACE(s0);
        auto p = [s0](double s) { return 4.25 - 0.8 * (s - s0) * (s - s0); };
        EXPECT_NEAR(peakat(p(-1), p(0), p(1)), s0, 1e-15);
    }
    // stepmax on a trajectory is tested through the maxima below, against an integrator
    // of its own
}

// Periods of made-up sequences of maxima: a repeat to within sametol, and only the last
// 2 maxperiod maxima counting.
TEST(Orbit, PeriodOfMaxima)
{
    double xm[100];
    struct {
        const char *what;
        double (*at)(int i);
        int period;
    } cases[] = {
        {"one maximum", [](int) { return 4.7336; }, 1},
        {"two", [](int i) { return i % 2 ? 7.0684 : 4.9732; }, 2},
        {"four", [](int i) { return 5.0 + (i % 4) * 0.7; }, 4},
        {"within sametol", [](int i) { return 4.0 + (i % 2) * 0.9 * sametol; }, 1},
        {"beyond sametol", [](int i) { return 4.0 + (i % 2) * 1.1 * sametol; }, 2},
        {"a transient that has died", [](int i) { return 5 + (i < 30 ? 1.0 / (i + 1) : 0); }, 1},
        {"the longest", [](int i) { return 3.0 + (i % maxperiod) * 0.01; }, maxperiod},
        {"one longer", [](int i) { return 3.0 + (i % (maxperiod + 1)) * 0.01; }, chaotic},
        {"never", [](int i) { return std::sin(i * 1.7) * 5 + 6; }, chaotic},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        for (int i = 0; i < 100; i++)
            xm[i] = k.at(i);
        EXPECT_EQ(periodof(xm, 100), k.period);
    }
}

// Maxima that differ by less than a thousandth of a unit are one and the same: the
// tolerance itself, pinned from either side by numbers of its own.
TEST(Orbit, PeriodToleranceIsAThousandth)
{
    struct {
        double apart; // between every other maximum
        int period;
    } cases[] = {{0.0, 1}, {0.00095, 1}, {0.00105, 2}, {0.002, 2}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.apart);
        double xm[periodmaxima];
        for (int i = 0; i < periodmaxima; i++)
            xm[i] = 5.0 + (i % 2) * k.apart;
        EXPECT_EQ(periodof(xm, periodmaxima), k.period);
    }
}

// The maxima of x and their periods along the cascade, against SciPy's DOP853 at rtol
// 1e-11 from the same start and transient (tests/e2e/test_orbits.py computes them anew).
TEST(Orbit, MaximaOfTheCascade)
{
    struct {
        double c;
        int period;
        double maxima[4]; // in increasing order
    } cases[] = {
        {2.5, 1, {4.7336}},
        {3.5, 2, {4.9732, 7.0684}},
        {4.0, 4, {4.8406, 5.7853, 7.6689, 8.1037}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.c);
        double xm[2 * maxperiod], lyap, half;
        int period;
        ASSERT_EQ(analyse(k.c, xm, 2 * maxperiod, &period, &lyap, &half), 2 * maxperiod);
        EXPECT_EQ(period, k.period);
        for (int i = 0; i < 2 * maxperiod; i++) {
            double nearest = 1e9;
            for (int j = 0; j < k.period; j++)
                nearest = std::fmin(nearest, std::fabs(xm[i] - k.maxima[j]));
            EXPECT_LT(nearest, 0.001) << "maximum " << i << " is " << xm[i];
        }
        // a periodic orbit's largest exponent is the flow's own direction: 0
        EXPECT_LT(std::fabs(lyap), 0.005);
        EXPECT_LT(std::fabs(half), 0.005);
    }
}

// The largest exponent at c = 5.7: 0.0714 in Sprott's table of chaotic systems (another
// well-kept library gives 0.0729).
TEST(Orbit, LyapunovAtTheClassicC)
{
    double xm[2 * maxperiod], lyap, half;
    int period;
    analyse(5.7, xm, 2 * maxperiod, &period, &lyap, &half);
    EXPECT_EQ(period, chaotic);
    EXPECT_NEAR(lyap, 0.0714, 0.005);
    EXPECT_NEAR(half, 0.0714, 0.01); // settling: half the run is already close
}

// A state at rest brings no maximum: the search gives up instead of running for ever.
TEST(Orbit, RestPointHasNoMaxima)
{
    // (x, y, z) = (0.2, -1, 1) is at rest for c = 0.4 (see the model's own test)
    orbit o = startat(0.4, 0.2, -1, 1);
    double xm[4];
    EXPECT_EQ(maxima(&o, xm, 4), 0);
}
