#pragma once
// The orbit diagram as a picture of the frame's size in the viewer's look: black ground,
// the maxima as points that grow brighter the more often a pixel is hit, coloured by their
// height like the attractor (low whitish, high red), grey axes with ticks and numbers, and
// the period-doubling points marked by dotted lines with their c.

#include <atomic>

#include "orbits/pictures/strokes.h" // the picture it draws into

// The plot area, pixels of the frame inclusive: room for the x numbers on the left and
// the c numbers below.
constexpr int plotleft = 56, plotright = framew - 11, plottopmost = 24,
              plotbottommost = frameh - 41;
constexpr int plotw = plotright - plotleft + 1, ploth = plotbottommost - plottopmost + 1;

// The counts a diagram's picture is drawn from, while its columns come in.
struct plot {
    std::atomic<unsigned> hits[ploth][plotw]; // maxima that fell in each pixel
    std::atomic<unsigned> columns[plotw];     // columns that fell in each pixel column
    double from, to, xtop;                    // the axes' ranges
    int m;                                    // the maxima of a column
};

// Clears the counts of pl and fixes its axes: c from...to across, x from 0 to a little
// above twice to, which holds every maximum of x for c in 2...20, up; each column brings
// m maxima.
void plotrange(plot *pl, double from, double to, int m);

// Counts in pl the n maxima xm of the column at c; may be called from many threads at once.
void plotmaxima(plot *pl, double c, const double *xm, int n);

// Returns the pixel column of c in pl's picture, or -1 outside the plot area.
int plotcolumnof(const plot *pl, double c);

// Returns the pixel row of x in pl's picture, or -1 outside the plot area.
int plotrowof(const plot *pl, double x);

// Draws into pic the picture of pl's counts, with the axes and the n doubling points at
// doublings[].
void plotdraw(const plot *pl, const double *doublings, int n, picture *pic);
