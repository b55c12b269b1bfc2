#pragma once
// The one scheduler of orbits in lanes, and the one choice of instruction set it runs
// with. A kernel holds K vectors of V, one orbit in each lane: every lane takes a job,
// the vectors step side by side, a lane whose step meets an event (a maximum, a crossing)
// or whose deadline comes hands what it has on through its kind's hooks and takes its
// next job, until no lane has one. A kind of lane job is a class template J<V, K> with:
//
//   work                       what the threads of one call share
//   state                      the kernel's vectors: copied into registers for every
//                              stretch of steps between two deadlines
//   lanes                      what each lane does, derived from lanebase<state, K * W>
//   open(b, w)                 before the first job: b's state and queues for w
//   take(b, s, w, i, now)      gives lane i its first job; returns whether it has one
//   step(s, g)                 steps vector g; returns its lanes with an event, a bit
//                              each from lane 0 up
//   event(b, s, w, g, l, now)  lane l of vector g had an event at step now
//   due(b, s, w, i, now)       lane i's deadline is now
//   close(b, w)                after the last job: hands on what is left
//
// now counts the kernel's steps: a step's events come at the now it ends, a deadline at the
// now it names. event and due return false when the lane has just run out of jobs, and
// true otherwise. Asked to stop (threads.h), the kernel returns at the end of a stretch of
// steps, without close, its jobs in flight left undone. The kernel is compiled for each
// instruction set with its hooks inlined into it; mark step always_inline, since the
// AVX-512 tests it calls (lanes.h) are inlined only into a caller compiled for AVX-512, and
// out of line they cost more than the step. To add a kind, write those hooks and call
// inlanes<kind, ...>(simdused(), w); start with runlanes.

#include <climits>

#include "orbits/numbers/lanes/lanes.h"
#include "orbits/numbers/lanes/simd.h"
#include "orbits/numbers/lanes/threads.h"

// The c of the orbit an idle lane follows, with a0 and b0: a harmless one, bounded, whose
// numbers nobody reads (each kind ignores an idle lane's events).
constexpr double idlec = 5.7;

// What the scheduler keeps of a kernel between two stretches of steps: its vectors, and the
// step at which each lane's due hook runs (LONG_MAX: never). A kind's lanes add their own.
template <class S, int L> struct lanebase {
    S s;
    long deadline[L];
};

// Runs the jobs of w in the lanes of K vectors of V until every lane is idle.
template <template <class, int> class J, class V, int K>
__attribute__((always_inline)) inline void runlanes(typename J<V, K>::work *w)
{
    using kind = J<V, K>;
    constexpr int W = width<V>, L = K * W;
    typename kind::lanes &b = *threadown<typename kind::lanes>();
    kind::open(&b, w);
    long now = 0, due = LONG_MAX; // due: the earliest deadline, or before it
    int busy = 0;
    for (int i = 0; i < L; i++) {
        busy += kind::take(&b, &b.s, w, i, now);
        due = b.deadline[i] < due ? b.deadline[i] : due;
    }
    while (busy > 0) {
        typename kind::state s = b.s; // in registers, where they fit, to the next deadline
        do {
            now++;
            unsigned bits[K];
#pragma GCC unroll 4
            for (int g = 0; g < K; g++)
                bits[g] = kind::step(&s, g);
#pragma GCC unroll 4
            for (int g = 0; g < K; g++) // the rare events, a lane at a time, in lane order
                for (unsigned m = bits[g]; m; m &= m - 1) {
                    int l = __builtin_ctz(m), i = g * W + l;
                    if (!kind::event(&b, &s, w, g, l, now))
                        busy--;
                    due = b.deadline[i] < due ? b.deadline[i] : due;
                }
        } while (now < due && busy > 0);
        b.s = s;
        if (stopping())
            return;
        due = LONG_MAX; // some lane's deadline, or none has moved past it
        for (int i = 0; i < L; i++) {
            if (b.deadline[i] == now && !kind::due(&b, &b.s, w, i, now))
                busy--;
            due = b.deadline[i] < due ? b.deadline[i] : due;
        }
    }
    kind::close(&b, w);
}

// The kernels of J, one for each instruction set, the same code compiled for it.
template <template <class, int> class J, int K>
__attribute__((flatten)) void scalarlanes(typename J<double, K>::work *w)
{
    runlanes<J, double, K>(w);
}
template <template <class, int> class J, int K>
__attribute__((flatten)) void sse2lanes(typename J<v2, K>::work *w)
{
    runlanes<J, v2, K>(w);
}
#if defined(__x86_64__)
template <template <class, int> class J, int K>
__attribute__((target("avx2"), flatten)) void avx2lanes(typename J<v4, K>::work *w)
{
    runlanes<J, v4, K>(w);
}
template <template <class, int> class J, int K>
__attribute__((target("avx512f"), flatten)) void avx512lanes(typename J<v8, K>::work *w)
{
    runlanes<J, v8, K>(w);
}
#endif

// Runs the jobs of w on the calling thread with instruction set s (simdused, unless a test
// asks for another that runs), Ks vectors side by side with plain doubles, K2 with SSE2,
// K4 with AVX2 and K8 with AVX-512: as many as keep the units busy without running out of
// registers. J's work must be one type for every V and K.
template <template <class, int> class J, int Ks, int K2, int K4, int K8>
void inlanes(int s, typename J<double, Ks>::work *w)
{
    switch (s) {
#if defined(__x86_64__)
    case avx512:
        return avx512lanes<J, K8>(w);
    case avx2:
        return avx2lanes<J, K4>(w);
#endif
    case sse2:
        return sse2lanes<J, K2>(w);
    default:
        return scalarlanes<J, Ks>(w);
    }
}
