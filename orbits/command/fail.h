#pragma once
// How the command fails: one line "me: what: detail" on stderr and status 2, with nothing
// left of its output files (orbits/command/files).

extern const char *me; // the command's name, which begins each of its messages (defined
                       // by what it runs on, orbits/command/ranks.h)

// Ends the command: "me: what: detail" (detail left out when null) on
// stderr, the temporary files removed, status 2.
[[noreturn]] void fail(const char *what, const char *detail = nullptr);

// Says whether a failure from now on is one that every rank meets at the same point, as a
// bad option is (rank 0 alone then says it, and the ranks end together), or one rank's own,
// as a file that cannot be written is (it ends the whole job). At the start, alike.
void failalike(bool alike);
