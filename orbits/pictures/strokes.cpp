// The stroke font: seven segments make the digits and a few letters, with a few extra
// strokes, the way the viewer draws its letters.

#include "orbits/pictures/strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

const unsigned char grey[3] = {128, 128, 128};

void dot(picture *pic, int x, int y, const unsigned char rgb[3])
{
    if (x >= 0 && x < framew && y >= 0 && y < frameh)
        memcpy(pic->rgb[y][x], rgb, 3);
}

void stroke(picture *pic, int x1, int y1, int x2, int y2, const unsigned char rgb[3])
{
    int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    for (int x = x1, y = y1;; x += dx, y += dy) {
        dot(pic, x, y, rgb);
        if (x == x2 && y == y2)
            break;
    }
}

void line(picture *pic, int x1, int y1, int x2, int y2, const unsigned char rgb[3],
          const int box[4])
{
    if ((x1 < box[0] && x2 < box[0]) || (x1 > box[2] && x2 > box[2]) ||
        (y1 < box[1] && y2 < box[1]) || (y1 > box[3] && y2 > box[3]))
        return;
    int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1)); // one pixel per step of the longer span
    for (int i = 0; i <= n; i++) {
        // the pixel nearest the point i / n of the way, halves rounded away from the start
        long long u = 2LL * i * (x2 - x1), v = 2LL * i * (y2 - y1);
        int x = n ? x1 + int((u + (u < 0 ? -n : n)) / (2LL * n)) : x1;
        int y = n ? y1 + int((v + (v < 0 ? -n : n)) / (2LL * n)) : y1;
        if (x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3])
            dot(pic, x, y, rgb);
    }
}

namespace {

// The segments of a character in a box 4 wide and 8 high: a top, b top right, c bottom
// right, d bottom, e bottom left, f top left, g middle.
const char *segments(char ch)
{
    static const char *const digits[10] = {"abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                           "afgcd",  "afgedc", "abc",   "abcdefg", "abcdfg"};
    if (ch >= '0' && ch <= '9')
        return digits[ch - '0'];
    switch (ch) {
    case 'a':
        return "abcdeg";
    case 'b':
        return "cdefg";
    case 'c':
        return "ged";
    case 'd':
        return "bcdeg";
    case 'e':
        return "abdefg";
    case 'f':
        return "aefg";
    case 'g':
        return "abcdfg";
    case 'h':
        return "cefg";
    case 'i':
        return "e";
    case 'l':
        return "ef";
    case 'n':
        return "ceg";
    case 'o':
        return "cdeg";
    case 'p':
        return "abefg";
    case 'r':
        return "eg";
    case 's':
        return "afgcd";
    case 't':
        return "defg";
    case 'u':
        return "cde";
    case '-':
        return "g";
    default:
        return "";
    }
}

// Draws the strokes of a character from the top-left corner of its box.
void glyph(picture *pic, char ch, int x, int y, const unsigned char rgb[3])
{
    static const int ends[7][4] = {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 4, 8}, {0, 8, 4, 8},
                                   {0, 4, 0, 8}, {0, 0, 0, 4}, {0, 4, 4, 4}};
    for (const char *s = segments(ch); *s; s++) {
        const int *e = ends[*s - 'a'];
        stroke(pic, x + e[0], y + e[1], x + e[2], y + e[3], rgb);
    }
    if (ch == '.')
        dot(pic, x + 2, y + 8, rgb);
    if (ch == 'x')
        stroke(pic, x, y + 4, x + 4, y + 8, rgb), stroke(pic, x, y + 8, x + 4, y + 4, rgb);
    if (ch == '+')
        stroke(pic, x, y + 4, x + 4, y + 4, rgb), stroke(pic, x + 2, y + 2, x + 2, y + 6, rgb);
}

// Returns how far a character moves the pen: 6 pixels, 3 for a one and a point, which
// are one column of ink.
int advance(char ch) { return ch == '.' || ch == '1' || ch == 'i' || ch == 'l' ? 3 : 6; }

} // namespace

int textw(const char *t)
{
    int w = 0;
    for (; *t; t++)
        w += advance(*t);
    return w - 1;
}

void text(picture *pic, const char *t, int x, int y, const unsigned char rgb[3])
{
    for (; *t; t++) {
        glyph(pic, *t,
              *t == '.'   ? x - 2
              : *t == '1' ? x - 4
                          : x,
              y, rgb); // ink in the first column
        x += advance(*t);
    }
}

double tickstep(double span)
{
    double p = std::pow(10, std::floor(std::log10(span / 4)));
    for (double m : {1.0, 2.0, 5.0})
        if (span / (m * p) <= 10)
            return m * p;
    return 10 * p;
}

void number(char *buf, size_t size, double v, double step)
{
    int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    snprintf(buf, size, "%.*f", decimals, v);
}

void axis(picture *pic, bool across, double lo, double hi, int (*at)(double, const void *),
          const void *arg, int xy, int first, int last, const char *name)
{
    char buf[32];
    double step = tickstep(hi - lo);
    // the ticks counted in whole steps, each at n * step: a sum of steps would stand still
    // where a step is below half an ulp of the values, across a range of an ulp or two
    long long n0 = (long long)std::ceil(lo / step), n1 = (long long)std::floor(hi / step + 1e-9);
    for (long long n = n0; n <= n1; n++) {
        double v = double(n) * step;
        int i = at(v, arg);
        number(buf, sizeof buf, std::fabs(v) < 1e-9 * step ? 0 : v, step);
        if (across) {
            stroke(pic, i, xy + 1, i, xy + 4, grey);
            text(pic, buf, i - textw(buf) / 2, xy + 8, grey);
        } else {
            stroke(pic, xy - 4, i, xy - 1, i, grey);
            text(pic, buf, xy - 7 - textw(buf), i - 4, grey);
        }
    }
    if (across)
        text(pic, name, (first + last) / 2 - textw(name) / 2, xy + 23, grey);
    else
        text(pic, name, 8, (first + last) / 2 - 4, grey);
}
