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
    double want[6] = {0, 800, 600, 0, -1, 1};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(glfake::ortho[i], want[i]) << i;
}

TEST(View, KeysRedrawOrNothing)
{
    struct {
        unsigned char key;
        const char *ops;
    } keys[] = {{'R', "P"}, {'r', "P"}, {'x', ""}, {' ', ""}, {'e', ""}, {13, ""}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.key);
        glfake::reset();
        keyboard(k.key, 17, 400); // the mouse position plays no part
        EXPECT_EQ(glfake::ops, k.ops);
    }
}

TEST(ViewDeathTest, QuitKeysExitWithZero)
{
    for (unsigned char key : {'\033', 'Q', 'q'}) {
        SCOPED_TRACE(key);
        EXPECT_EXIT(keyboard(key, 0, 0), testing::ExitedWithCode(0), "");
    }
}
