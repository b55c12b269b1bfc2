#pragma once
// A small picture of an orbit's attractor, for the page's explanation of a point: the
// projection on (x, y) of the orbit after its transient, fitted to the square, each pixel
// the brighter the more states fall in it and coloured by its z as the diagram's points
// are by their height (orbits/pictures/paint.h).

constexpr int sketchsize = 160;    // pixels across and down
constexpr double sketchtime = 400; // model time drawn

// Draws the attractor of (a, b, c) from (x, y, z), which should be on it, into rgba,
// sketchsize rows of sketchsize pixels from the top, four bytes R, G, B, A each (alpha
// 255); returns false, the square black, when the orbit escapes.
bool sketch(double a, double b, double c, double x, double y, double z, unsigned char *rgba);
