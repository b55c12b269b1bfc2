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
    setscale();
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

// Returns the 0...255 level of green (k = 1) or blue (k = 5) at height z.
static int level(double z, int k)
{
    double v = 255 - k * (z * scale);
    return v <= 0 ? 0 : v >= 255 ? 255 : int(v);
}

// Keeps the height of point n in the array zs.
static void keepz(int n, double, double, double, double z, void *zs)
{
    static_cast<double *>(zs)[n] = z;
}

// Every point's colour, all four components, for its own time t = dt*n: brightness
// (0.8 t/tmax + 0.2) 0.0039, green and blue by height, alpha 0. The heights come from
// the same start followed by the trajectory loop; glibc's rand gives 31 bits, so the
// start is its top 15.
TEST(Pass, EveryPointsColour)
{
    static double zs[500001];
    for (double c : {2.0, 5.7, 20.0}) {
        SCOPED_TRACE(c);
        c0 = c;
        setscale();
        srand(7);
        int r = rand() >> 16;
        srand(7);
        pass();
        size_t first = glfake::vertices.size() - 500001;
        double x = (r / 32768.0 - 0.5) * 0.001 - 3.0;
        ASSERT_EQ(startof(startr(r << 16)), x);
        ASSERT_EQ(startr(randof(r)), r);
        trajectory(x, keepz, zs);
        for (int n = 0; n <= 500000; n++) {
            double f = (0.8 * (0.002 * n) / 1000.0 + 0.2) * 0.0039;
            const glfake::vertex &v = glfake::vertices[first + n];
            ASSERT_EQ(v.r, float(255 * f)) << n;
            ASSERT_EQ(v.g, float(level(zs[n], 1) * f)) << n;
            ASSERT_EQ(v.b, float(level(zs[n], 5) * f)) << n;
            ASSERT_EQ(v.a, 0.0f) << n;
        }
    }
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
    setscale();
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
