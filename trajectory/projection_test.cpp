/*
 * Runs chg over a table of points and scales, some chosen so that a coordinate lands just either
 * side of zero, where truncating and flooring differ.
 */
#include "trajectory/projection.h"

#include <gtest/gtest.h>

#include "app/params.h"

TEST(Projection, Chg)
{
    struct {
        double scale, x, y, z;
        int ix, iy;
        const char *why;
    } cases[] = {
        {120 / 5.7, 0, 0, 0, 400, 450, "the model origin"},
        {120 / 5.7, -3, 0, 0, 345, 465, "u = -2.598, v = -0.75 at c = 5.7"},
        {1, 0, 774.2, 0, 12, 114, "column 12.9 truncates to 12 (row 114.77)"},
        {1, 0, 801.8, 0, 0, 102, "column -0.9 truncates to 0, not -1"},
        {437.1 / 0.866, 0, 0, 1, 400, 12, "row 12.9 truncates to 12"},
        {450.9 / 0.866, 0, 0, 1, 400, 0, "row -0.9 truncates to 0"},
        {6, 0, 0, 180, 400, -485, "far above the frame, not clipped"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.why);
        // chg reads this global, so it must be set before the call; the last row's 6 stays after
        // the test.
        scale = k.scale;
        int ix = -1, iy = -1;
        chg(k.x, k.y, k.z, &ix, &iy);
        EXPECT_EQ(ix, k.ix);
        EXPECT_EQ(iy, k.iy);
    }
}
