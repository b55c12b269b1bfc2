#include "trajectory/pass.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/params.h"
#include "axes/axes.h"
#include "tests/glfake.h"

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
