#pragma once
// The orbit diagram: a row of columns across a range of c, each the maxima of x that its
// orbit reaches, computed in chains of neighbouring columns. Each column continues from
// its left neighbour's end; the first of each chain starts at (startx, 0, 0) and settles
// for firstsettle.

#include "orbits/orbit.h"

constexpr int maxcolumns = 4096;   // the most columns a diagram has
constexpr int lanes = 4;           // chains a thread steps side by side
constexpr int percolumn = 100;     // maxima recorded in each column after its transient
constexpr double nextsettle = 100; // transient of a column continued from its neighbour

// One column of the diagram.
struct column {
    int k;                // its place, 0...n-1
    double c;             // the c at its centre
    int n;                // maxima found, percolumn but for a state at rest
    double xm[percolumn]; // the maxima, in the order the orbit reached them
    int period;           // solved from where its orbit ended: 1...maxperiod, chaotic,
                          // rest or escapes
};

// What a diagram keeps of a column for its period doublings: where its orbit ended.
struct columnend {
    double c;
    int period;
    double x, y, z;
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
// from the chain's own thread. Stores each column's end in ends[k] unless ends is null.
// Returns when every column is done.
void diagram(double from, double to, int n, int threads, columnend *ends,
             void (*done)(const column *, int chain, void *arg), void *arg);

// Computes chains j ... j + lanes - 1 (those there are) of the chains that columns
// 0...n-1 across from...to are split into, on the calling thread, with m maxima in each
// column (1...percolumn), and calls done and keeps ends as diagram does: for a caller
// that runs its own threads. The columns depend on how many chains there are, not on who
// computes them: diagram on threads threads is this for j = 0, lanes, 2 lanes ... with
// chainsof(n, threads) chains and m = percolumn.
void diagramchains(double from, double to, int n, int chains, int j, int m, columnend *ends,
                   void (*done)(const column *, int chain, void *arg), void *arg);
