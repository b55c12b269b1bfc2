#include "axes/axes.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "app/params.h"
#include "axes/raster.h"
#include "tests/glfake.h"

using pixelset = std::set<std::pair<int, int>>;

static pixelset drawn()
{
    pixelset s;
    for (const auto &v : glfake::vertices)
        s.insert({v.x, v.y});
    return s;
}

// The ends worked out by hand for L = 320, origin (400, 450), cos -15 = 0.9659,
// sin -15 = -0.2588, sin 30 = 0.5, each truncated toward zero.
static const int ends[11][4] = {
    {90, 408, 709, 491},  {317, 604, 482, 295}, {400, 20, 400, 450},  {712, 487, 718, 495},
    {712, 495, 718, 487}, {473, 285, 476, 289}, {479, 285, 476, 289}, {476, 289, 476, 293},
    {397, 8, 403, 8},     {403, 8, 397, 16},    {397, 16, 403, 16},
};

TEST(Axes, ElevenGreyLines)
{
    glfake::reset();
    for (const auto &e : ends)
        gline(e[0], e[1], e[2], e[3]);
    pixelset want = drawn();
    std::string wantops = "c" + glfake::ops;

    glfake::reset();
    axes();
    EXPECT_EQ(glfake::ops, wantops); // one colour, then the eleven lines in order
    EXPECT_EQ(drawn(), want);
    for (const auto &v : glfake::vertices)
        ASSERT_TRUE(v.r == 0.5f && v.g == 0.5f && v.b == 0.5f && v.a == 0.0f);

    int lowest = 0;
    for (const auto &p : want)
        if (p.first >= 317 && p.first <= 482 && p.first != 400)
            lowest = std::max(lowest, p.second);
    EXPECT_EQ(lowest, 599); // the y axis runs off the bottom edge
}

TEST(Axes, SameForEveryC)
{
    glfake::reset();
    axes();
    pixelset first = drawn();
    for (double c : {2.0, 5.7, 20.01}) {
        c0 = c, scale = 120 / c;
        glfake::reset();
        axes();
        EXPECT_EQ(drawn(), first) << c;
    }
}
