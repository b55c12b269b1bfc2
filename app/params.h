#pragma once
// The program-wide model, step and view values: fixed, except c0 and scale, which
// start-up sets once before the window exists; read-only afterwards.

extern const double a0;     // Roessler parameter a
extern const double b0;     // Roessler parameter b
extern double       c0;     // Roessler parameter c, the accepted user value
extern const double h;      // Runge-Kutta step
extern const double h2;     // half step
extern const double h6;     // step divided by six
extern const double dt;     // model time per plotted point
extern const double tmax;   // model time at which a run ends
extern const int    ixc;    // window column of the model origin, pixels
extern const int    iyc;    // window row of the model origin, pixels
extern const double scale0; // scale numerator
extern double       scale;  // pixels per model unit, scale0 / c0
extern const double cp;     // cos of the axes' azimuth (-15 degrees), four places
extern const double sp;     // sin of the axes' azimuth (-15 degrees), four places
extern const double st;     // sin of the axes' elevation (30 degrees)

// Converts text to c with atof into *c; returns whether that value is a number in 1.999...20.01.
bool parsec(const char *text, double *c);
