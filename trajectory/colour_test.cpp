#include "trajectory/colour.h"

#include <gtest/gtest.h>

#include "app/params.h"

TEST(Colour, HeightAndTime)
{
    scale = 1; // so z is the height in pixels
    struct {
        double z;
        int g, b; // the 0...255 levels that scale the brightness
    } cases[] = {
        {-3, 255, 255}, {0, 255, 255}, {0.5, 254, 252}, {1, 254, 250}, {50, 205, 5}, {51, 204, 0},
        {51.1, 203, 0}, {60, 195, 0},  {254.5, 0, 0},   {255, 0, 0},   {300, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.z);
        float r, g, b;
        colour(0, k.z, &r, &g, &b);
        EXPECT_FLOAT_EQ(r, 255 * 0.2 * 0.0039f);
        EXPECT_FLOAT_EQ(g, r * k.g / 255);
        EXPECT_FLOAT_EQ(b, r * k.b / 255);
        if (k.g == 255) {
            EXPECT_EQ(g, r); // the same product, so the same float
        }
    }

    struct {
        double t;
        float r;
    } times[] = {{0, 0.1989f}, {500, 0.5967f}, {1000, 0.9945f}}; // 255 (0.8 t/1000 + 0.2) 0.0039
    for (const auto &k : times) {
        SCOPED_TRACE(k.t);
        float r, g, b;
        colour(k.t, 0, &r, &g, &b);
        EXPECT_FLOAT_EQ(r, k.r);
    }
    scale = 120 / 5.7;
    float r, g, b;
    colour(0, 255 / scale, &r, &g, &b); // 255 pixels high at c = 5.7
    EXPECT_EQ(g, 0.0f);
}
