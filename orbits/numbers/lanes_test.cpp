#include "orbits/numbers/lanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "orbits/numbers/orbit.h"
#include "orbits/numbers/searches.h"
#include "orbits/numbers/section.h"
#include "orbits/numbers/simd.h"
#include "orbits/numbers/simdtest.h"
#include "trajectory/model.h"

// Every lane of every instruction set this processor runs is the double step, bit for
// bit, over many random states and parameters, and over many steps.
TEST(Lanes, EveryLaneIsTheDoubleStep)
{
    const int n = 203; // not a multiple of any vector: the last group is short
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> a(n), b(n), c(n), x(n), y(n), z(n);
    for (int i = 0; i < n; i++) {
        a[i] = 0.25 + 0.24 * u(g), b[i] = 0.25 + 0.24 * u(g), c[i] = 11 + 9 * u(g);
        x[i] = 10 * u(g), y[i] = 10 * u(g), z[i] = 5 + 5 * u(g);
    }
    for (long steps : {1L, 1000L}) {
        std::vector<double> xs(x), ys(y), zs(z); // the double step, one orbit at a time
        for (int i = 0; i < n; i++)
            for (long t = 0; t < steps; t++) {
                double xn, yn, zn;
                rk4(a[i], b[i], c[i], xs[i], ys[i], zs[i], &xn, &yn, &zn);
                xs[i] = xn, ys[i] = yn, zs[i] = zn;
            }
        for (int s = 0; s < simds; s++) {
            if (!simdruns(s))
                continue;
            SCOPED_TRACE(testing::Message() << simdname(s) << ", " << steps << " steps");
            std::vector<double> xv(x), yv(y), zv(z);
            stepmany(s, n, a.data(), b.data(), c.data(), xv.data(), yv.data(), zv.data(), steps);
            for (int i = 0; i < n; i++) {
                ASSERT_EQ(memcmp(&xv[i], &xs[i], 8), 0) << "orbit " << i;
                ASSERT_EQ(memcmp(&yv[i], &ys[i], 8), 0) << "orbit " << i;
                ASSERT_EQ(memcmp(&zv[i], &zs[i], 8), 0) << "orbit " << i;
            }
        }
    }
}

// Many cycles at once are each what findjob finds alone, bit for bit, converged or not,
// attracting or not, on every instruction set and any threads.
TEST(Lanes, ManyCyclesAreEachFindcycles)
{
    std::vector<cyclejob> jobs;
    for (double c : {2.5, 3.5, 4.13, 5.7, 10.0})
        for (int p : {1, 2, 3, 8}) {
            orbit o = startat(a0, b0, c, startx, 0, 0);
            settle(&o, 200);
            double x, z;
            ASSERT_TRUE(tosection(a0, b0, c, o.x, o.y, o.z, &x, &z));
            jobs.push_back(cyclejob{a0, b0, c, p, x, z, false});
            jobs.push_back(cyclejob{a0, b0, c, p, x, z, true});
        }
    jobs.push_back(cyclejob{a0, b0, 5.7, 1, 40, 40, false}); // far from any cycle
    int n = int(jobs.size());
    std::vector<cycle> alone(n);
    std::vector<char> found(n);
    for (int i = 0; i < n; i++)
        found[i] = findjob(&jobs[i], &alone[i]);
    oneverysimd([&](int threads) {
        std::vector<cycle> many(n);
        bool ok[128];
        findcycles(jobs.data(), n, threads, many.data(), ok);
        for (int i = 0; i < n; i++) {
            SCOPED_TRACE(testing::Message() << "c " << jobs[i].c << ", p " << jobs[i].p);
            ASSERT_EQ(ok[i], bool(found[i]));
            if (ok[i]) {
                const cycle &m = many[i], &o = alone[i];
                ASSERT_EQ(m.p, o.p);
                for (auto f :
                     {&cycle::x, &cycle::z, &cycle::time, &cycle::m1, &cycle::m2, &cycle::logm})
                    ASSERT_EQ(memcmp(&(m.*f), &(o.*f), sizeof(double)), 0);
            }
        }
    });
}
