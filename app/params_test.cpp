#include "app/params.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Params, FixedValues)
{
    EXPECT_EQ(h6, 0.002 / 6); // computed, not a rounded literal
    EXPECT_NE(h6, 0.000333);
    EXPECT_EQ(h2, 0.001);
    EXPECT_EQ(cp, 0.9659); // four places, not cos(-15 degrees)
    EXPECT_EQ(sp, -0.2588);
    EXPECT_NE(cp, std::cos(-15 * M_PI / 180));
    EXPECT_EQ(scale0 / 2.0, 60.0); // the scale for c = 2 and c = 20, exactly
    EXPECT_EQ(scale0 / 20.0, 6.0);
}

// Which text is accepted as c, and as what value.
TEST(Params, ParseC)
{
    struct {
        const char *text;
        bool ok;
        double c; // the value stored, when it is a number
    } cases[] = {
        {"5.7", true, 5.7},
        {"10", true, 10},
        {"1.999", true, 1.999}, // the bounds are wider than the prompt says
        {"2", true, 2},
        {"20.01", true, 20.01},
        {"1.998", false, 1.998},
        {"20.02", false, 20.02},
        {"5abc", true, 5}, // atof takes the leading number
        {"   7", true, 7},
        {"abc", false, 0},
        {"-1", false, -1},
        {"", false, 0}, // the empty buffer after end of input
        {"1e400", false, INFINITY},
        {"inf", false, INFINITY},
        {"-infinity", false, -INFINITY},
        {"nan", false, NAN},
        {"-nan", false, NAN},
        {"0x5", true, 5},
        {"5.70000000000000000000000000000000000000000000000001", true, 5.7},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        double c = -99;
        EXPECT_EQ(parsec(k.text, &c), k.ok);
        if (std::isnan(k.c)) {
            EXPECT_TRUE(std::isnan(c));
        } else {
            EXPECT_EQ(c, k.c);
        }
    }
}
