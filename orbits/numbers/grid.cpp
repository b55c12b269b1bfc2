// The grids' cells and chains: the one place that says where a column or a point lies.

#include "orbits/numbers/grid.h"

double columnc(double from, double to, int n, int k) { return from + (k + 0.5) * (to - from) / n; }

int chainsof(int n) { return n < maxchains ? n : maxchains; }

int chainstart(int n, int chains, int j) { return int((long long)n * j / chains); }

void planeparams(const planegrid *g, int k, int j, double *a, double *b, double *c)
{
    double up = columnc(g->bottom, g->top, g->rows, j);
    *c = columnc(g->from, g->to, g->columns, k);
    *a = g->axis == 'a' ? up : g->other;
    *b = g->axis == 'b' ? up : g->other;
}

int chainsofrow(const planegrid *g) { return g->columns < rowchains ? g->columns : rowchains; }
