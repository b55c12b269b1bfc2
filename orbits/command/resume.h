#pragma once
// A checkpoint of the plane, for --resume DIR: each finished block of blockrows rows is a
// file of its own in DIR, written beside its name and renamed into place, so that a block
// is there complete or not at all, and DIR/options says which plane the blocks are of (the
// version and the options that fix every point). A run with the same plane and DIR takes
// the blocks that are there and computes only the others.

#include "orbits/numbers/plane.h"

constexpr int blockrows = 32; // the rows of a block: computed together, and kept

// What a point of the plane leaves once computed; its place and parameters follow from
// the grid (planeparams).
struct planevalue {
    double lyap;
    int period;
    int zero; // 0: the file's bytes are all the plane's
};

// Takes dir as the checkpoint of the plane that record (a line or two of text) describes:
// makes dir when it is not there and writes its record when it has none. Returns null when
// dir is that plane's, and else why not, in a line that names dir.
const char *resumeopen(const char *dir, const char *record);

// Returns whether dir keeps the block of n points whose first row is j0, whole.
bool resumehas(const char *dir, int j0, long n);

// Reads that block into v[0...n-1], row by row; fails when it cannot be read whole.
void resumeload(const char *dir, int j0, long n, planevalue *v);

// Keeps v[0...n-1], row by row, as the block whose first row is j0; fails when it cannot.
void resumesave(const char *dir, int j0, long n, const planevalue *v);
