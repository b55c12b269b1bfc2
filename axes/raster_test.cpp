#include "axes/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "tests/glfake.h"

using pixels = std::vector<std::pair<int, int>>;

// Draws one line with the fake; returns its pixels in the order sent.
static pixels lit(int x1, int y1, int x2, int y2)
{
    glfake::reset();
    gline(x1, y1, x2, y2);
    pixels p;
    for (const auto &v : glfake::vertices)
        p.push_back({v.x, v.y});
    return p;
}

static pixels run(int x1, int y1, int x2, int y2) // (x1, y1) to (x2, y2), a row or a column
{
    pixels p;
    for (int x = x1, y = y1;; x += (x2 > x1) - (x2 < x1), y += (y2 > y1) - (y2 < y1)) {
        p.push_back({x, y});
        if (x == x2 && y == y2)
            return p;
    }
}

TEST(Raster, WorkedCases)
{
    const char *none = "", *empty = "sbe";
    struct {
        int x1, y1, x2, y2;
        const char *ops; // null: one primitive of the pixels below
        pixels want;
    } cases[] = {
        {0, 0, 5, 2, nullptr, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, nullptr, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {-5, -5, 5, 5, nullptr, run(0, 0, 5, 5)}, // walked from (-5, -5), plotted from (0, 0)
        {3, 4, -3, 4, nullptr, run(0, 4, 3, 4)},
        {10, 10, 10, 14, nullptr, run(10, 10, 10, 14)},
        {799, 599, 805, 610, nullptr, {{799, 599}}},
        {-1, 5, -7, 9, none, {}},
        {-1, 5, 0, 9, nullptr, {{0, 8}, {0, 9}}},
        {7, 7, 7, 7, nullptr, {{7, 7}}},
        {-10, 5, 5, -10, empty, {}}, // passes outside the top-left corner
        {0, 600, 799, 600, none, {}},
        {800, 0, 900, 599, none, {}},
        {0, 0, 3, 3, nullptr, run(0, 0, 3, 3)}, // 45 degrees, walked as steep
        {0, 0, 2, 5, nullptr, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {2, 0, 0, 5, nullptr, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2);
        pixels p = lit(k.x1, k.y1, k.x2, k.y2);
        if (k.ops) {
            EXPECT_EQ(glfake::ops, k.ops);
        } else {
            EXPECT_EQ(glfake::ops, "sb" + std::string(k.want.size(), 'v') + "e");
            EXPECT_EQ(p, k.want);
        }
    }
}

static bool inside(const std::pair<int, int> &p)
{
    return p.first >= 0 && p.first < 800 && p.second >= 0 && p.second < 600;
}

TEST(Raster, Properties)
{
    std::mt19937 gen(2024);
    std::uniform_int_distribution<int> in(0, 799), across(-300, 1100);
    for (int i = 0; i < 20000; i++) {
        bool within = i % 2 == 0;
        int x1 = within ? in(gen) : across(gen), x2 = within ? in(gen) : across(gen);
        int y1 = within ? in(gen) % 600 : across(gen), y2 = within ? in(gen) % 600 : across(gen);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " " << x2 << "," << y2);

        pixels p = lit(x1, y1, x2, y2), q = lit(x2, y2, x1, y1);
        std::sort(p.begin(), p.end());
        std::sort(q.begin(), q.end());
        ASSERT_EQ(p, q); // the same pixels from either end
        ASSERT_TRUE(std::all_of(p.begin(), p.end(), inside));
        ASSERT_TRUE(std::adjacent_find(p.begin(), p.end()) == p.end()); // each pixel once

        if (!within)
            continue;
        size_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        ASSERT_EQ(p.size(), std::max(dx, dy) + 1);
        std::set<std::pair<int, int>> s(p.begin(), p.end());
        ASSERT_TRUE(s.count({x1, y1}) && s.count({x2, y2}));
        pixels w = lit(x1, y1, x2, y2); // in walk order each pixel touches the one before
        for (size_t j = 1; j < w.size(); j++)
            ASSERT_TRUE(std::abs(w[j].first - w[j - 1].first) <= 1 &&
                        std::abs(w[j].second - w[j - 1].second) <= 1)
                << j;
    }
}

// Ends far outside the frame, up to the largest and smallest int: no overflow, no long
// walk, and the pixels the same walk gives in exact arithmetic.
TEST(Raster, ExtremeEnds)
{
    pixels row0, row1, diagonal;
    for (int x = 0; x < 800; x++)
        row0.push_back({x, 0}), row1.push_back({x, 1});
    for (int k = 0; k < 600; k++)
        diagonal.push_back({k, k});
    EXPECT_EQ(lit(INT_MIN, 0, INT_MAX, 0), row0);
    EXPECT_EQ(lit(0, 0, INT_MAX, 0), row0);
    EXPECT_EQ(lit(INT_MAX, INT_MAX, INT_MIN, INT_MIN), diagonal);
    EXPECT_EQ(lit(5, INT_MIN, 5, INT_MAX), run(5, 0, 5, 599));
    // dx = 2^32 - 1, dy = 1: err starts at 2^31 - 1 and runs out after 2^31 steps, at x = 0
    EXPECT_EQ(lit(INT_MIN, 0, INT_MAX, 1), row1);
    EXPECT_EQ(lit(INT_MAX, 1, INT_MIN, 0), row1);
    EXPECT_EQ(lit(INT_MIN, 599, INT_MAX, 599), run(0, 599, 799, 599));
    EXPECT_EQ(lit(INT_MIN, INT_MIN, INT_MIN, INT_MAX), pixels{});
    EXPECT_EQ(glfake::ops, "");
}
