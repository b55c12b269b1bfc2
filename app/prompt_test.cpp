#include "app/prompt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/params.h"

// Gives the program text as its standard input.
static void typed(const std::string &text)
{
    char path[] = "/tmp/prompt_test.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *f = fdopen(fd, "w");
    fputs(text.c_str(), f);
    fclose(f);
    ASSERT_TRUE(freopen(path, "r", stdin));
    remove(path);
}

// Returns what is left of standard input.
static std::string rest()
{
    std::string s;
    for (int ch; (ch = getchar()) != EOF;)
        s += char(ch);
    return s;
}

// One token of at most 15 characters, blanks before it skipped; the prompt is written as it
// is, with no newline. The 15-character token's last digit makes it 20.010000000001, which
// is refused; cut one shorter it would be 20.01, accepted.
TEST(Prompt, ReadsOneTokenOfAtMost15)
{
    struct {
        const char *input, *token, *left;
        int result;
        bool accepted;
    } cases[] = {
        {"5.7\n", "5.7", "\n", 1, true},
        {"   7 9\n", "7", " 9\n", 1, true},
        {"20.010000000001\n", "20.010000000001", "\n", 1, false},  // 15: read whole
        {"20.0100000000001\n", "20.010000000000", "1\n", 1, true}, // 16: cut to 15
        {"xxxxxxxxxxxxxxxxxxxxxxxx", "xxxxxxxxxxxxxxx", "xxxxxxxxx", 1, false},
        {"", "", "", EOF, false}, // end of input leaves the buffer empty
        {" \n\t", "", "", EOF, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << '"' << k.input << '"');
        typed(k.input);
        char buf[17];
        buf[16] = '!'; // a guard past the 16 bytes that inputs may use
        buf[0] = '\0';
        testing::internal::CaptureStdout();
        int result = inputs("Input parameter c (2<c<20): ", buf);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Input parameter c (2<c<20): ");
        EXPECT_EQ(result, k.result);
        EXPECT_STREQ(buf, k.token);
        EXPECT_EQ(buf[16], '!');
        EXPECT_EQ(rest(), k.left);
        double c;
        EXPECT_EQ(parsec(buf, &c), k.accepted);
    }
    ASSERT_TRUE(freopen("/dev/null", "r", stdin));
}
