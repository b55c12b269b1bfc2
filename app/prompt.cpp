// The prompt for c, read into a buffer that the caller owns.

#include "app/prompt.h"

#include <cstdio>

int inputs(const char *prompt, char *buf)
{
    printf("%s", prompt);
    fflush(stdout);
    return scanf("%15s", buf); // the buffer's 16 bytes, terminator included
}
