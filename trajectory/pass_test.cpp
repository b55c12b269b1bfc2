#include "trajectory/pass.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/params.h"
#include "axes/axes.h"
#include "tests/glfake.h"

TEST(Pass, Colour)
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

// Runs one display with the fake GL; returns the console text it printed.
static std::string pass()
{
    glfake::reset();
    testing::internal::CaptureStdout();
    display();
    return testing::internal::GetCapturedStdout();
}

TEST(Pass, CallStreamAndStamps)
{
    c0 = 5.7;
    scale = scale0 / c0;
    glfake::reset();
    axes();
    std::string axesops = glfake::ops;
    size_t axesn = glfake::vertices.size();

    srand(1);
    std::string text = pass();
    ASSERT_EQ(glfake::ops.substr(0, 1 + axesops.size()), "C" + axesops);
    EXPECT_EQ(glfake::clearmask, unsigned(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));

    // 500,001 one-point primitives, a flush after every 500th from the first, and the last
    // point on a flush: nothing else per point.
    std::string want;
    for (int n = 0; n <= 500000; n++)
        want += n % 500 == 0 ? "csbvef" : "csbve";
    EXPECT_TRUE(glfake::ops.substr(1 + axesops.size()) == want);
    ASSERT_EQ(glfake::vertices.size(), axesn + 500001);

    std::string stamps;
    char buf[32];
    for (int k = 0; k <= 1000; k++) {
        snprintf(buf, sizeof buf, "\rt = %5.1f ", double(k));
        stamps += buf;
    }
    EXPECT_EQ(text.substr(0, 11), "\rt =   0.0 ");
    EXPECT_EQ(text.substr(text.size() - 12), "\rt = 1000.0 "); // wider than its field
    EXPECT_TRUE(text == stamps);

    const glfake::vertex &first = glfake::vertices[axesn], &last = glfake::vertices.back();
    EXPECT_EQ(first.x, 345); // (-3, 0, 0) give or take 0.0005
    EXPECT_EQ(first.y, 465);
    EXPECT_FLOAT_EQ(first.r, 0.1989f); // dim at the start
    EXPECT_FLOAT_EQ(last.r, 0.9945f);  // bright at the end
    for (size_t i = axesn; i < glfake::vertices.size(); i++)
        ASSERT_EQ(glfake::vertices[i].size, 1.0f) << i;
}

static bool samepoints(const std::vector<glfake::vertex> &p, const std::vector<glfake::vertex> &q)
{
    if (p.size() != q.size())
        return false;
    for (size_t i = 0; i < p.size(); i++)
        if (p[i].x != q[i].x || p[i].y != q[i].y || p[i].r != q[i].r || p[i].g != q[i].g)
            return false;
    return true;
}

// Each pass draws one value of rand for its start: the second of two passes in a row is
// the pass that starts from the second value.
TEST(Pass, OneRandomStartPerPass)
{
    c0 = 5.7;
    scale = scale0 / c0;
    srand(42);
    pass();
    std::vector<glfake::vertex> first = glfake::vertices;
    pass();
    std::vector<glfake::vertex> second = glfake::vertices;
    srand(42);
    rand();
    pass();
    EXPECT_TRUE(samepoints(glfake::vertices, second));
    EXPECT_FALSE(samepoints(first, second)); // chaos pulls apart starts under 0.001 apart
}
