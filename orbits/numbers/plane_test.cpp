#include "orbits/numbers/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "orbits/numbers/simd.h"
#include "orbits/numbers/simdtest.h"

namespace {

// c across the first cascade, 2.5, 3, 3.5 and 4 at the columns' centres, and b up near
// the classic 0.2: twelve chains, more than the lanes of any kernel, so that lanes take
// chains after others have finished theirs.
const planegrid testgrid = {'b', a0, 2.25, 4.25, 4, 0.19, 0.21, 6, planesettle, planerun};

struct points {
    std::mutex lock;
    std::vector<planepoint> at; // by column and row
    std::vector<int> count;
};

void record(const planepoint *p, void *arg)
{
    points *s = static_cast<points *>(arg);
    std::lock_guard<std::mutex> g(s->lock);
    s->at[p->j * testgrid.columns + p->k] = *p;
    s->count[p->j * testgrid.columns + p->k]++;
}

void reset(points *s)
{
    s->at.assign(testgrid.columns * testgrid.rows, planepoint{});
    s->count.assign(testgrid.columns * testgrid.rows, 0);
}

bool samebits(double u, double v) { return memcmp(&u, &v, sizeof u) == 0; }

} // namespace

// Every point of the plane in lanes, on every instruction set this processor runs and on
// one thread or two, is bit for bit the point that the scalar code gives when it steps
// its chain alone, one lane busy and the others idle: its labels, its period and its
// exponent. Along b near 0.2 the cascade's first periods are those of --at.
TEST(Plane, LanesAreEachChainAlone)
{
    static points alone, many;
    reset(&alone);
    usesimd(scalar);
    int chains = testgrid.rows * chainsofrow(&testgrid);
    for (int ch = 0; ch < chains; ch++)
        plane(&testgrid, ch, ch + 1, 1, record, &alone);
    for (int j = 0; j < testgrid.rows; j++) {
        SCOPED_TRACE(testing::Message() << "row " << j);
        EXPECT_EQ(alone.at[j * testgrid.columns + 0].period, 1); // c = 2.5
        EXPECT_EQ(alone.at[j * testgrid.columns + 2].period, 2); // c = 3.5
        EXPECT_EQ(alone.at[j * testgrid.columns + 0].lyap, 0);   // along a cycle, exactly
    }
    oneverysimd([&](int threads) {
        reset(&many);
        plane(&testgrid, 0, chains, threads, record, &many);
        for (int i = 0; i < testgrid.columns * testgrid.rows; i++) {
            const planepoint &p = many.at[i], &q = alone.at[i];
            SCOPED_TRACE(testing::Message() << "point " << q.k << ", " << q.j);
            ASSERT_EQ(many.count[i], 1);
            ASSERT_EQ(p.k, q.k);
            ASSERT_EQ(p.j, q.j);
            ASSERT_TRUE(samebits(p.a, q.a) && samebits(p.b, q.b) && samebits(p.c, q.c));
            ASSERT_EQ(p.period, q.period);
            ASSERT_TRUE(samebits(p.lyap, q.lyap)) << p.lyap << " against " << q.lyap;
        }
    });
}
