// The parameter set, defined once, and the one rule of which c is accepted.

#include "app/params.h"

#include <cstdlib>

const double a0     = 0.2;
const double b0     = 0.2;
double       c0;
const double h      = 0.002;
const double h2     = 0.001;     // its own constant, not h / 2 at run time
const double h6     = 0.002 / 6; // evaluated in double: 0.00033333333333333332
const double dt     = 0.002;
const double tmax   = 1000.0;
const int    ixc    = 400;
const int    iyc    = 450;
const double scale0 = 120.0;
double       scale;
const double cp     = 0.9659;
const double sp     = -0.2588;
const double st     = 0.5;

bool parsec(const char *text, double *c)
{
    *c = atof(text);
    return *c >= 1.999 && *c <= 20.01; // written this way round so that NaN fails
}
