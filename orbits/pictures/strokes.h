#pragma once
// The command's pictures: a frame of RGB pixels, and the stroke font, lines and axes they
// are drawn with, in the viewer's look.

#include <cstddef>

#include "app/params.h"

// A picture, framew x frameh, rows top to bottom, three bytes R, G, B a pixel.
struct picture {
    unsigned char rgb[frameh][framew][3];
};

extern const unsigned char grey[3]; // the viewer's grey, 0.5 in a window's bytes

// Sets the pixel (x, y) of pic to rgb, when it is in the frame.
void dot(picture *pic, int x, int y, const unsigned char rgb[3]);

// Draws into pic a line that runs straight across, down, or at 45 degrees, both ends
// included.
void stroke(picture *pic, int x1, int y1, int x2, int y2, const unsigned char rgb[3]);

// Draws into pic the line from (x1, y1) to (x2, y2) at any slope, both ends included: one
// pixel in each column, or each row where it is steeper, the nearest to the line; only its
// pixels within box, columns box[0]...box[2] by rows box[1]...box[3].
void line(picture *pic, int x1, int y1, int x2, int y2, const unsigned char rgb[3],
          const int box[4]);

// Returns the width of text in pixels, in the stroke font: digits, '.', '-', '+' and the
// letters a to i, l, n, o, p, r, s, t, u, x.
int textw(const char *text);

// Draws text into pic with its top-left corner at (x, y); a character is 8 pixels high.
void text(picture *pic, const char *text, int x, int y, const unsigned char rgb[3]);

// Returns a tick step of 1, 2 or 5 times a power of ten that divides span into 4 to 10.
double tickstep(double span);

// Writes v into buf with as many decimals as step needs.
void number(char *buf, size_t size, double v, double step);

// Draws into pic the ticks and numbers of an axis from lo to hi, one at each whole multiple
// v of tickstep(hi - lo) between them: along the bottom below row y when across, at pixel
// column at(v, arg), or up the left beside column x, at row at(v, arg); and its name, at
// the middle of the pixels from first to last.
void axis(picture *pic, bool across, double lo, double hi, int (*at)(double v, const void *arg),
          const void *arg, int xy, int first, int last, const char *name);
