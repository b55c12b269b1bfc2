#pragma once
// Work on threads: each thread gets its own piece of the work and owns what it writes.

constexpr int maxthreads = 64; // the most threads any work runs on

// Returns how many processors this process may run on, 1...maxthreads: those of its
// affinity mask, which is what a batch scheduler gives a job.
int threadcount();

// Runs work(t, arg) for t = 0...threads-1 (1...maxthreads), each on a thread of its own
// and t = 0 on the calling thread; returns when every one has returned.
void onthreads(int threads, void (*work)(int t, void *arg), void *arg);

// Sets what onthreads calls when the system cannot start a thread, with the reason; fail
// never returns. Without it, the calling thread runs the work of each thread that did not
// start, after its own, and the results are the same.
void onthreadfailure(void (*fail)(const char *why));
