#pragma once
// The orbit diagram: a row of columns across a range of c, each the maxima of x that its
// orbit reaches, computed on threads. Each column continues from its left neighbour's
// end; the first of each chain starts at (startx, 0, 0) and settles for firstsettle.

#include "orbits/orbit.h"

constexpr int maxcolumns = 4096;   // the most columns a diagram has
constexpr int maxthreads = 64;     // the most threads it runs on
constexpr int lanes = 4;           // chains a thread steps side by side
constexpr int percolumn = 100;     // maxima recorded in each column after its transient
constexpr double nextsettle = 100; // transient of a column continued from its neighbour

// One column of the diagram.
struct column {
    int k;                // its place, 0...n-1
    double c;             // the c at its centre
    int n;                // maxima found, percolumn but for a state at rest
    double xm[percolumn]; // the maxima, in the order the orbit reached them
    int period;           // periodof the maxima
};

// Returns the c at the centre of column k of n across from...to.
double columnc(double from, double to, int n, int k);

// Returns how many chains a diagram of n columns on threads threads has: lanes for each
// thread, stepped side by side, so that each thread keeps its core's units busy.
int chainsof(int n, int threads);

// Returns the first column of chain j of chains across n columns; chain j holds the
// columns chainstart(j) ... chainstart(j + 1) - 1.
int chainstart(int n, int chains, int j);

// Computes columns 0...n-1 across from...to on threads threads (1...maxthreads), and calls
// done(column, chain, arg) for each as it is complete: in order of k within a chain,
// from the chain's own thread. Returns when every column is done. Keeps each column's c,
// period and end state for doublings; one diagram at a time.
void diagram(double from, double to, int n, int threads,
             void (*done)(const column *, int chain, void *arg), void *arg);

// Computes chains j ... j + lanes - 1 (those there are) of the chains that columns
// 0...n-1 across from...to are split into, on the calling thread, with m maxima in each
// column (1...percolumn), and calls done as diagram does: for a caller that runs its own
// threads. The columns depend on how many chains there are, not on who computes them:
// diagram on threads threads is this for j = 0, lanes, 2 lanes ... with chainsof(n,
// threads) chains and m = percolumn. Not for doublings.
void diagramchains(double from, double to, int n, int chains, int j, int m,
                   void (*done)(const column *, int chain, void *arg), void *arg);

// Finds the period doublings of the last diagram, on threads threads: wherever a column
// of period p is followed, within a few columns that did not settle, by one of 2p, the
// exact point from the first column's orbit (doubling). Stores them in increasing order
// in c, each once, and the period before each in p; returns how many lie in its range.
int doublings(int threads, double *c, int *p);
