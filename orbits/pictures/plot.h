#pragma once
// The orbit diagram as a picture of the frame's size in the viewer's look: black ground,
// the maxima as points that grow brighter the more often a pixel is hit, coloured by their
// height like the attractor (low whitish, high red), grey axes with ticks and numbers, and
// the period-doubling points marked by dotted lines with their c.

#include "orbits/pictures/strokes.h" // the picture it draws into

// Clears the hit counts and fixes the axes: c from...to across, x from 0 to a little
// above twice to, which holds every maximum of x for c in 2...20, up; each column brings
// m maxima.
void plotrange(double from, double to, int m);

// Counts the n maxima xm of the column at c; may be called from many threads at once.
void plotmaxima(double c, const double *xm, int n);

// Draws the picture from the counts, with the axes and the n doubling points at c[].
void plotdraw(const double *doublings, int n);
