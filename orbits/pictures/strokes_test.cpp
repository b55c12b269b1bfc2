// The picture's line at any slope, held to the properties a line must have rather than to
// its own arithmetic: its length in pixels, its ends, its connectedness, its nearness to
// the true line, and its box.

#include "orbits/pictures/strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

const unsigned char ink[3] = {255, 255, 255};

struct lit {
    int x, y;
};

// Returns the pixels of pic that line lit, in rows from the top.
std::vector<lit> pixels(const picture *pic)
{
    std::vector<lit> out;
    for (int y = 0; y < frameh; y++)
        for (int x = 0; x < framew; x++)
            if (pic->rgb[y][x][0])
                out.push_back(lit{x, y});
    return out;
}

TEST(Line, LightsTheNearestPixelOfEachColumnOrRow)
{
    const int frame[4] = {0, 0, framew - 1, frameh - 1};
    std::unique_ptr<picture> pic(new picture);
    std::mt19937 rng(7);
    for (int trial = 0; trial < 300; trial++) {
        int x1 = int(rng() % framew), y1 = int(rng() % frameh);
        int x2 = trial % 10 == 0 ? x1 : int(rng() % framew), y2 = int(rng() % frameh);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " to " << x2 << "," << y2);
        memset(pic.get(), 0, sizeof *pic);
        line(pic.get(), x1, y1, x2, y2, ink, frame);
        std::vector<lit> px = pixels(pic.get());
        int dx = x2 - x1, dy = y2 - y1, n = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(int(px.size()), n + 1); // one a column, or a row where steeper
        EXPECT_TRUE(pic->rgb[y1][x1][0] && pic->rgb[y2][x2][0]);
        std::set<int> major;
        for (const lit &p : px)
            major.insert(std::abs(dx) >= std::abs(dy) ? p.x : p.y);
        EXPECT_EQ(int(major.size()), n + 1);
        for (const lit &p : px) { // within half a pixel of the line across its major axis
            if (n == 0)
                continue;
            if (std::abs(dx) >= std::abs(dy))
                EXPECT_LE(std::fabs(p.y - (y1 + double(dy) * (p.x - x1) / dx)), 0.5);
            else
                EXPECT_LE(std::fabs(p.x - (x1 + double(dx) * (p.y - y1) / dy)), 0.5);
        }
    }
}

TEST(Line, OnlyWithinItsBox)
{
    const int frame[4] = {0, 0, framew - 1, frameh - 1}, box[4] = {100, 50, 300, 250};
    std::unique_ptr<picture> whole(new picture), boxed(new picture);
    const int ends[][4] = {{0, 0, 799, 599},
                           {50, 400, 400, 10},
                           {150, 0, 160, 599},
                           {0, 150, 799, 140},
                           {10, 10, 90, 40}}; // the last misses the box
    for (const auto &e : ends) {
        SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << " to " << e[2] << "," << e[3]);
        memset(whole.get(), 0, sizeof *whole), memset(boxed.get(), 0, sizeof *boxed);
        line(whole.get(), e[0], e[1], e[2], e[3], ink, frame);
        line(boxed.get(), e[0], e[1], e[2], e[3], ink, box);
        for (int y = 0; y < frameh; y++)
            for (int x = 0; x < framew; x++) {
                bool inside = x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
                ASSERT_EQ(boxed->rgb[y][x][0], inside ? whole->rgb[y][x][0] : 0)
                    << "pixel " << x << "," << y;
            }
    }
}

} // namespace
