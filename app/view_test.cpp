#include "app/view.h"

#include <gtest/gtest.h>

#include "tests/glfake.h"

// One unit is one pixel and integer (0, 0) the centre of the top-left pixel, at any size.
TEST(View, ResizeKeepsPixelFrame)
{
    struct {
        int w, h;
    } sizes[] = {{800, 600}, {1000, 700}, {300, 200}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        glfake::reset();
        resize(s.w, s.h);
        EXPECT_EQ(glfake::ops, "VIO");
        EXPECT_EQ(glfake::viewport[2], s.w);
        EXPECT_EQ(glfake::viewport[3], s.h);
        double want[6] = {-0.5, s.w - 0.5, s.h - 0.5, -0.5, -1, 1};
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(glfake::ortho[i], want[i]) << i;
    }
}

TEST(View, InitSetsBlackAndProvisionalFrame)
{
    glfake::reset();
    Init();
    EXPECT_EQ(glfake::ops, "KO");
    const float black[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(glfake::clearcolour[i], black[i]) << i;
    double want[6] = {0, 800, 600, 0, -1, 1};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(glfake::ortho[i], want[i]) << i;
}

// Every key value: ESC, Q and q quit with status 0, R and r ask for one redraw, and all
// others do nothing; the mouse position plays no part.
TEST(View, EveryKey)
{
    for (int k = 0; k < 256; k++) {
        unsigned char key = static_cast<unsigned char>(k);
        const char *want = key == 27 || key == 'Q' || key == 'q' ? "X"
                           : key == 'R' || key == 'r'            ? "P"
                                                                 : "";
        for (int mx : {0, 17, -5}) {
            SCOPED_TRACE(testing::Message() << "key " << k << " at x " << mx);
            glfake::reset();
            int status = -1;
            try {
                keyboard(key, mx, 400);
            } catch (const glfake::quitting &q) {
                status = q.status;
            }
            EXPECT_EQ(glfake::ops, want);
            EXPECT_EQ(status, *want == 'X' ? 0 : -1);
        }
    }
}
