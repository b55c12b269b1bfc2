#pragma once
// The look of the orbit diagram's points, the command's picture and the page's strip
// alike: a pixel is the brighter the more of its columns' maxima fall in it, and coloured
// by its height as the attractor is, low whitish, middle yellow, high red.

// Returns the top of the diagram's axis of x for c up to to: a little above twice to,
// which holds every maximum of x for c in 2...20.
double plottop(double to);

// Stores in rgb the colour of a pixel that holds share (0...1) of its columns' maxima,
// level rows up from the bottom of a plot rows high (level 1 is the lowest row).
void shade(double share, int level, int rows, unsigned char rgb[3]);

// Returns the row, counted from the bottom from 0, that a maximum x falls in on a plot rows
// high whose axis of x runs from 0 to xtop: outside 0...rows-1 when it is off the plot.
int levelof(double x, double xtop, int rows);

// Paints the n maxima xm of one column that records m of them into rgba, the column of a
// plot rows high (1...frameh) whose axis of x runs from 0 to xtop: rows pixels, the top first, four
// bytes R, G, B, A each; black where no maximum falls, alpha 255 throughout.
void paintcolumn(const double *xm, int n, int m, double xtop, int rows, unsigned char *rgba);

// Stores in rgb the colour of a point of the parameter plane: its period's own colour
// (1...12, one more beyond), chaos grey to white as its largest exponent lyap grows to
// 0.2, an orbit that escapes or a state at rest a dark colour each, and a cycle that
// the exponent says but no search found (periodic) one of its own.
void planecolour(int period, double lyap, unsigned char rgb[3]);
