#pragma once
// Work on threads: each thread gets its own piece of the work and owns what it writes.

#include <memory>

constexpr int maxthreads = 64; // the most threads any work runs on

// Returns how many processors this process may run on, 1...maxthreads: those of its
// affinity mask, which is what a batch scheduler gives a job.
int threadcount();

// Runs work(t, arg) for t = 0...threads-1 (1...maxthreads), each on a thread of its own
// and t = 0 on the calling thread; returns when every one has returned. Each thread is
// asked to stop when the calling thread is (stopping).
void onthreads(int threads, void (*work)(int t, void *arg), void *arg);

// Runs work(arg) on the calling thread, asking stop(stoparg) about every 50 ms whether to
// stop it: stopping() asks, on the calling thread, as does its onthreads while it waits for
// the others. Once stop has said yes it is not asked again, stopping() is true on the
// calling thread and on those its onthreads start, and the work returns at its next piece
// with what it computed incomplete. Returns whether stop said yes.
bool unlessstopped(void (*work)(void *arg), void *arg, bool (*stop)(void *stoparg), void *stoparg);

// Returns whether the work on this thread is asked to stop: never but under unlessstopped.
// Long work asks between its pieces and returns early when it is.
bool stopping();

// Sets what onthreads calls when the system cannot start a thread, with the reason; fail
// never returns. Without it, the calling thread runs the work of each thread that did not
// start, after its own, and the results are the same.
void onthreadfailure(void (*fail)(const char *why));

// Returns this thread's own T, value-initialised on the thread's first call and freed when
// the thread ends. For a large buffer that stays with a thread between calls: as a
// thread_local it would sit in the static block that every thread, the first included,
// clears in full when it starts, whatever work it then runs.
template <class T> T *threadown()
{
    static thread_local std::unique_ptr<T> own;
    if (!own)
        own.reset(new T());
    return own.get();
}
