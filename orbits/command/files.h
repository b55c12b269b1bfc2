#pragma once
// The command's output files, which appear complete or not at all: each is written to a
// temporary file beside its target and renamed into place once every one is complete.
// A failure, or a stop by SIGINT, SIGTERM or SIGHUP, removes the temporary files.

#include <cstdio>

#include "orbits/command/fail.h" // fail, which files.cpp defines

constexpr int maxfiles = 4; // the most output files one run writes

// Removes the temporary files if a signal stops the command, then lets the signal end it.
void cleanonsignal();

// Returns a temporary file beside path, with the mode a new file gets; fails when it
// cannot be made, or when path is a directory, which it could never replace.
FILE *beside(const char *path);

// Returns standard output for the path "-", as Unix tools take it, and beside(path) for
// any other.
FILE *outfile(const char *path);

// Closes the temporary file f that beside returned, or flushes standard output; fails when
// f did not take all of it.
void closeout(FILE *f);

// Renames every temporary file, all closed by closeout, onto its target; fails when one
// cannot be.
void putinplace();

// Closes the temporary file f that beside returned and renames it onto its target now:
// for a file that is complete before the others are; fails when it cannot be.
void putnow(FILE *f);
