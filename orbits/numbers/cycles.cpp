// The lanes of many returns to the section, each lane one search: it steps until its p-th
// crossing, takes a step of Newton's method there and starts its next return; a cycle
// found or given up, it starts the search's next cycle there and then, or, the search
// done, takes the next search. Each step's arithmetic is that of orbits/numbers/section.cpp's
// cross over a tangent, lane by lane. Start with runcycles.

#include "orbits/numbers/cycles.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "orbits/numbers/dual.h"
#include "orbits/numbers/lanes.h"
#include "orbits/numbers/orbit.h"
#include "orbits/numbers/section.h"
#include "orbits/numbers/simd.h"
#include "orbits/numbers/threads.h"
#include "trajectory/model.h"

// The searches of one call, shared by its threads.
struct work {
    int n;
    bool (*first)(void *, int, cyclejob *);
    bool (*then)(void *, int, bool, const cycle *, cyclejob *);
    void *arg;
    long quiet;
    std::atomic<int> taken;
};

// One lane's search, and the solve of its cycle now.
struct solve {
    int i;         // its search, or -1 for none
    newton nw;     // how far Newton's method has come
    int crossed;   // crossings of the section in this return so far
    long start;    // the step this return began at
    long deadline; // the step at which it gives up, with no crossing since: at rest
};

template <class V, int K> struct bank {
    V x[K], y[K], z[K], a[K], b[K], c[K], xint[K];
    pairof<V> dx[K], dy[K], dz[K];
    solve s[K * width<V>];
};

// Starts a return of lane i from the section point of its Newton's method, at step now.
template <class V, int K> static void startreturn(bank<V, K> *b, const work *w, int i, long now)
{
    constexpr int W = width<V>;
    int g = i / W, s = i % W;
    solve *sv = &b->s[i];
    double x = sv->nw.x, z = sv->nw.z;
    setlane(&b->x[g], s, x), setlane(&b->y[g], s, -z), setlane(&b->z[g], s, z);
    setlane(&b->dx[g].a, s, 1), setlane(&b->dx[g].b, s, 0);  // the start moved along x
    setlane(&b->dy[g].a, s, 0), setlane(&b->dy[g].b, s, -1); // and along z, with y = -z
    setlane(&b->dz[g].a, s, 0), setlane(&b->dz[g].b, s, 1);
    setlane(&b->xint[g], s, 0);
    sv->crossed = 0, sv->start = now, sv->deadline = now + w->quiet;
}

// Starts lane i on the cycle of job at step now, or makes it idle when job is null.
template <class V, int K>
static void startjob(bank<V, K> *b, const work *w, int i, const cyclejob *jb, long now)
{
    constexpr int W = width<V>;
    solve *sv = &b->s[i];
    if (!jb) {
        sv->i = -1;
        sv->nw = newton{a0, b0, 5.7, 1, 1, 1, 0, 0, false}; // an idle lane follows a harmless orbit
    } else {
        sv->nw = newton{jb->a, jb->b, jb->c, jb->p, jb->x, jb->z, 0, 0, jb->attracting};
    }
    setlane(&b->a[i / W], i % W, sv->nw.a), setlane(&b->b[i / W], i % W, sv->nw.b);
    setlane(&b->c[i / W], i % W, sv->nw.c);
    startreturn(b, w, i, now);
    if (sv->i < 0)
        sv->deadline = LONG_MAX;
}

// Gives lane i the next search that wants a cycle, or none, at step now.
template <class V, int K> static void take(bank<V, K> *b, work *w, int i, long now)
{
    cyclejob job;
    for (int j; (j = w->taken.fetch_add(1)) < w->n;)
        if (w->first(w->arg, j, &job)) {
            b->s[i].i = j;
            return startjob(b, w, i, &job, now);
        }
    startjob(b, w, i, nullptr, now);
}

// Ends lane i's return as failed, or with its p-th crossing within the step from u0 to u1
// at step now: a step of Newton's method, then the next return or the next job. Returns
// whether the lane still has a job.
template <class V, int K>
static bool returned1(bank<V, K> *b, work *w, int i, long now, bool ok, const tangent u0[3],
                      const tangent u1[3], double xint)
{
    solve *sv = &b->s[i];
    double fx = 0, fz = 0, j[2][2] = {};
    returned r{};
    if (ok) {
        tangent xo, zo;
        crossing(sv->nw.a, sv->nw.b, sv->nw.c, u0, u1, now - sv->start, xint, &xo, &zo, &r);
        fx = xo.v, fz = zo.v;
        j[0][0] = xo.d[0], j[0][1] = xo.d[1], j[1][0] = zo.d[0], j[1][1] = zo.d[1];
    }
    cycle cy;
    int done = newtonstep(&sv->nw, ok, fx, fz, j, &r, &cy);
    if (done == 0) {
        startreturn(b, w, i, now + 1);
        return true;
    }
    cyclejob next;
    if (w->then(w->arg, sv->i, done > 0, &cy, &next))
        startjob(b, w, i, &next, now + 1); // the search goes on in this lane
    else
        take(b, w, i, now + 1);
    return b->s[i].i >= 0;
}

// Returns lane s of a vector of tangents.
template <class V> static tangent lanetangent(const V &v, const pairof<V> &d, int s)
{
    return tangent{lane(v, s), vec2{lane(d.a, s), lane(d.b, s)}};
}

template <class V, int K> __attribute__((always_inline)) inline void runcycles(work *w)
{
    using T = dual<V, pairof<V>>;
    constexpr int W = width<V>, L = K * W;
    static thread_local bank<V, K> b;
    long now = 0, due = LONG_MAX;
    int busy = 0;
    for (int i = 0; i < L; i++) {
        take(&b, w, i, now);
        busy += b.s[i].i >= 0;
        due = b.s[i].deadline < due ? b.s[i].deadline : due;
    }
    while (busy > 0) {
        if (now >= due) { // lanes at rest give up before their step
            due = LONG_MAX;
            for (int i = 0; i < L; i++) {
                if (b.s[i].deadline == now &&
                    !returned1(&b, w, i, now - 1, false, nullptr, nullptr, 0))
                    busy--;
                due = b.s[i].deadline < due ? b.s[i].deadline : due;
            }
        }
        T u0[K][3], u1[K][3];
        V xint0[K];
        unsigned escaped = 0, crossed = 0;
#pragma GCC unroll 4
        for (int g = 0; g < K; g++) {
            u0[g][0] = T{b.x[g], b.dx[g]}, u0[g][1] = T{b.y[g], b.dy[g]};
            u0[g][2] = T{b.z[g], b.dz[g]};
            rk4(b.a[g], b.b[g], b.c[g], u0[g][0], u0[g][1], u0[g][2], &u1[g][0], &u1[g][1],
                &u1[g][2]);
            escaped |= outside(u1[g][0].v, u1[g][1].v, u1[g][2].v, escapesize) << (g * W);
            V g0 = -b.y[g] - b.z[g], g1 = -u1[g][1].v - u1[g][2].v; // x' at both ends
            crossed |= crossings(g0, g1) << (g * W);
            xint0[g] = b.xint[g];
            b.xint[g] += h / 2 * (b.x[g] + u1[g][0].v) + h / 12 * (h * g0 - h * g1);
            b.x[g] = u1[g][0].v, b.y[g] = u1[g][1].v, b.z[g] = u1[g][2].v;
            b.dx[g] = u1[g][0].d, b.dy[g] = u1[g][1].d, b.dz[g] = u1[g][2].d;
        }
        for (unsigned bits = escaped | crossed; bits; bits &= bits - 1) {
            int i = __builtin_ctz(bits), g = i / W, s = i % W;
            solve *sv = &b.s[i];
            if (sv->i < 0)
                continue;
            bool ok = !(escaped >> i & 1);
            if (ok && ++sv->crossed < sv->nw.p) {
                sv->deadline = now + w->quiet;
                due = sv->deadline < due ? sv->deadline : due;
                continue;
            }
            tangent v0[3], v1[3];
            for (int k = 0; k < 3; k++) {
                v0[k] = lanetangent(u0[g][k].v, u0[g][k].d, s);
                v1[k] = lanetangent(u1[g][k].v, u1[g][k].d, s);
            }
            if (!returned1(&b, w, i, now, ok, v0, v1, lane(xint0[g], s)))
                busy--;
            due = b.s[i].deadline < due ? b.s[i].deadline : due;
        }
        now++;
    }
}

__attribute__((flatten)) static void cycles_scalar(work *w) { runcycles<double, 2>(w); }
__attribute__((flatten)) static void cycles_sse2(work *w) { runcycles<v2, 2>(w); }
#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) static void cycles_avx2(work *w) { runcycles<v4, 1>(w); }
__attribute__((target("avx512f"), flatten)) static void cycles_avx512(work *w)
{
    runcycles<v8, 1>(w);
}
#endif

static void onthread(int, void *arg)
{
    work *w = static_cast<work *>(arg);
    switch (simdused()) {
#if defined(__x86_64__)
    case avx512:
        return cycles_avx512(w);
    case avx2:
        return cycles_avx2(w);
#endif
    case sse2:
        return cycles_sse2(w);
    default:
        return cycles_scalar(w);
    }
}

void searchcycles(int n, bool (*first)(void *arg, int i, cyclejob *job),
                  bool (*then)(void *arg, int i, bool found, const cycle *cy, cyclejob *job),
                  void *arg, int threads)
{
    work w{n, first, then, arg, std::lround(quiettime / h), {0}};
    onthreads(threads < n ? threads : n < 1 ? 1 : n, onthread, &w);
}

// findcycles: searches of one cycle each.
struct batch {
    const cyclejob *jobs;
    cycle *cys;
    bool *found;
};

static bool firstof(void *arg, int i, cyclejob *job)
{
    *job = static_cast<batch *>(arg)->jobs[i];
    return true;
}

static bool thenof(void *arg, int i, bool found, const cycle *cy, cyclejob *)
{
    batch *b = static_cast<batch *>(arg);
    b->found[i] = found;
    if (found)
        b->cys[i] = *cy;
    return false;
}

void findcycles(const cyclejob *jobs, int n, int threads, cycle *cys, bool *found)
{
    batch b{jobs, cys, found};
    searchcycles(n, firstof, thenof, &b, threads);
}
