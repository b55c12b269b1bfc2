// Writes numbers.js, the values of the viewer that the page needs before either of its
// modules runs, from their one definition: the build runs this under node. Each number
// is written with as few digits as give back the same double.

#include <cstdio>
#include <cstdlib>

#include "app/params.h"
#include "orbits/orbit.h"

// Prints v as the shortest decimal text that reads back as v, a whole number as one.
static void number(double v)
{
    char buf[32];
    for (int digits = 1; digits <= 17; digits++) {
        if (v == double((long long)v))
            snprintf(buf, sizeof buf, "%lld", (long long)v);
        else
            snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (strtod(buf, nullptr) == v)
            break;
    }
    fputs(buf, stdout);
}

int main()
{
    puts("// The viewer's values for the page, written by the build from their C++ definitions.");
    printf("export const frame = Object.freeze({ width: %d, height: %d });\n", framew, frameh);
    fputs("export const crange = Object.freeze({ min: ", stdout);
    number(cmin);
    fputs(", max: ", stdout);
    number(cmax);
    puts(" });");
    fputs("export const whole = Object.freeze([", stdout);
    number(clow);
    fputs(", ", stdout);
    number(chigh);
    puts("]);");
    fputs("export const lyaptime = ", stdout);
    number(lyaptime);
    puts(";");
    return 0;
}
