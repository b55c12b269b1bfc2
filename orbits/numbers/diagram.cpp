// The columns of the orbit diagram, in lanes: a thread steps as many chains at once as
// its vectors hold (orbits/numbers/lanes.h), a few vectors side by side, since each step of a
// chain waits on the one before it. When a chain's last column is done its lane takes the
// next chain. The rare events of a lane, a maximum, the end of a column, are handled one
// lane at a time, with the same arithmetic as one orbit's: every column is what the scalar
// orbit code gives it, whichever lane, vector or thread steps it. The periods of the
// columns a kernel has done are solved together, many cycles at once (orbits/numbers/cycles.h),
// before the columns are handed on. Start with runchains.

#include "orbits/numbers/diagram.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "app/params.h"
#include "orbits/numbers/lanes.h"
#include "orbits/numbers/period.h"
#include "orbits/numbers/simd.h"
#include "orbits/numbers/threads.h"
#include "trajectory/model.h"

// What the lanes of one diagram share: its columns, and the chains still to take.
struct work {
    double a, b, from, to;
    int n, m, chains;
    long first, next, quiet; // steps: the first column's transient, the others', at rest
    int batch;               // columns whose periods are solved together
    columnend *ends;
    void (*done)(const column *, int, void *);
    void *arg;
    std::atomic<int> *taken; // the next chain to take
    int end;                 // one past the last chain to take
    int step;                // from one chain taken to the next
};

constexpr int maxbatch = 256; // the most columns whose periods are solved together

// A column that is done but for its period, and the search for it.
struct pending {
    column col;
    int chain;
    double x, y, z; // where its orbit ended
    periodsearch s;
};

// The columns a kernel has done, waiting for their periods.
struct queue {
    pending q[maxbatch];
    int n;
};

// Solves the periods of the columns in q, many at once, and hands them on in the order
// they were done: their periods rest when their maxima stopped coming or damp out, escapes when the
// orbit has left, and else as solveperiod would have them.
static void flush(queue *q, work *w)
{
    static thread_local periodsearch s[maxbatch];
    for (int i = 0; i < q->n; i++) {
        pending *p = &q->q[i];
        column *col = &p->col;
        if (!(std::fabs(p->x) + std::fabs(p->y) + std::fabs(p->z) < escapesize))
            s[i] = periodsearch{}, s[i].decided = true, s[i].period = escapes;
        else if (col->n < w->m || comestorest(w->a, w->b, col->c, col->xm, col->n))
            s[i] = periodsearch{}, s[i].decided = true, s[i].period = rest;
        else
            startperiod(&s[i], w->a, w->b, col->c, p->x, p->y, p->z, col->xm, col->n, false);
    }
    solveperiods(s, q->n, 1);
    for (int i = 0; i < q->n; i++) {
        pending *p = &q->q[i];
        p->col.period = s[i].period;
        if (w->ends)
            w->ends[p->col.k] = columnend{p->col.c, p->col.period, p->x, p->y, p->z};
        w->done(&p->col, p->chain, w->arg);
    }
    q->n = 0;
}

// One lane's chain.
struct chain {
    int j;         // the chain, or -1 when the lane has none
    int kend;      // one past its last column
    long counts;   // the maxima of steps after this one count: its transient ends here
    long deadline; // the step at which the column ends with no maximum: a state at rest
    column col;    // the current column
};

// The vectors of a kernel: K of them, W lanes each, lane i in vector i / W.
template <class V, int K> struct bank {
    V x[K], y[K], z[K], x1[K], c[K]; // the state, x a step before, and each lane's c
    chain ch[K * width<V>];
    queue done;
};

template <class V, int K> static void put(bank<V, K> *b, int i, double x, double y, double z)
{
    constexpr int W = width<V>;
    setlane(&b->x[i / W], i % W, x), setlane(&b->y[i / W], i % W, y);
    setlane(&b->z[i / W], i % W, z), setlane(&b->x1[i / W], i % W, x);
}

// Starts column k in lane i after a transient of settle steps from step now.
template <class V, int K>
static void begin(bank<V, K> *b, const work *w, int i, int k, long settle, long now)
{
    chain *ch = &b->ch[i];
    ch->col.k = k;
    ch->col.c = columnc(w->from, w->to, w->n, k);
    ch->col.n = 0;
    ch->counts = now + settle;
    ch->deadline = ch->counts + w->quiet;
    setlane(&b->c[i / width<V>], i % width<V>, ch->col.c);
}

// Gives lane i the next chain, from (startx, 0, 0), or none.
template <class V, int K> static void take(bank<V, K> *b, work *w, int i, long now)
{
    chain *ch = &b->ch[i];
    int j = w->taken->fetch_add(w->step);
    if (j >= w->end) {
        ch->j = -1, ch->deadline = LONG_MAX;
        put(b, i, startx, 0, 0); // an idle lane follows a harmless orbit
        setlane(&b->c[i / width<V>], i % width<V>, 5.7);
        return;
    }
    ch->j = j;
    ch->kend = chainstart(w->n, w->chains, j + 1);
    put(b, i, startx, 0, 0);
    begin(b, w, i, chainstart(w->n, w->chains, j), w->first, now);
}

// Ends lane i's column at step now, with its orbit where it is; returns whether the lane
// still has a chain.
template <class V, int K> static bool finish(bank<V, K> *b, work *w, int i, long now)
{
    constexpr int W = width<V>;
    chain *ch = &b->ch[i];
    column *col = &ch->col;
    pending *p = &b->done.q[b->done.n++];
    p->col = *col, p->chain = ch->j;
    p->x = lane(b->x[i / W], i % W), p->y = lane(b->y[i / W], i % W);
    p->z = lane(b->z[i / W], i % W);
    if (b->done.n == w->batch)
        flush(&b->done, w);
    if (col->k + 1 < ch->kend)
        begin(b, w, i, col->k + 1, w->next, now); // from where its left neighbour ended
    else
        take(b, w, i, now);
    return b->ch[i].j >= 0;
}

// A maximum of x in lane i at step now, from the samples a, b, d a step apart around it.
template <class V, int K>
static bool peak(bank<V, K> *b, work *w, int i, long now, double a, double bb, double d)
{
    chain *ch = &b->ch[i];
    if (ch->j < 0 || now <= ch->counts)
        return true;
    // the parabola through the three samples, as stepmax has it
    double s = peakat(a, bb, d);
    ch->col.xm[ch->col.n++] = bb + (d - a) * s / 4;
    ch->deadline = now + w->quiet;
    return ch->col.n < w->m || finish(b, w, i, now);
}

// Steps every chain of w that this kernel takes, K vectors of V side by side.
template <class V, int K> __attribute__((always_inline)) inline void runchains(work *w)
{
    constexpr int W = width<V>, L = K * W;
    static thread_local bank<V, K> b;
    b.done.n = 0;
    const V a = splat<V>(w->a), bp = splat<V>(w->b);
    long now = 0, due = LONG_MAX; // due: the earliest deadline, or before it
    int busy = 0;
    for (int i = 0; i < L; i++) {
        take(&b, w, i, now);
        busy += b.ch[i].j >= 0;
        due = b.ch[i].deadline < due ? b.ch[i].deadline : due;
    }
    while (busy > 0) {
        now++;
        V prev[K];
        unsigned bits = 0;
#pragma GCC unroll 4
        for (int g = 0; g < K; g++) {
            V xn, yn, zn;
            prev[g] = b.x1[g];
            rk4(a, bp, b.c[g], b.x[g], b.y[g], b.z[g], &xn, &yn, &zn);
            bits |= peaks(prev[g], b.x[g], xn) << (g * W);
            b.x1[g] = b.x[g], b.x[g] = xn, b.y[g] = yn, b.z[g] = zn;
        }
        for (; bits; bits &= bits - 1) { // a lane's samples: two back, one back, now
            int i = __builtin_ctz(bits), g = i / W, s = i % W;
            if (!peak(&b, w, i, now, lane(prev[g], s), lane(b.x1[g], s), lane(b.x[g], s)))
                busy--;
            due = b.ch[i].deadline < due ? b.ch[i].deadline : due;
        }
        if (now < due)
            continue;
        due = LONG_MAX; // some lane's deadline, or none has moved past it
        for (int i = 0; i < L; i++) {
            if (b.ch[i].deadline == now && !finish(&b, w, i, now))
                busy--;
            due = b.ch[i].deadline < due ? b.ch[i].deadline : due;
        }
    }
    flush(&b.done, w);
}

// The kernels, one for each instruction set, the same code compiled for it: K vectors
// as many as keep its units busy without running out of registers.
__attribute__((flatten)) static void chainsof_scalar(work *w) { runchains<double, 4>(w); }
__attribute__((flatten)) static void chainsof_sse2(work *w) { runchains<v2, 3>(w); }
#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) static void chainsof_avx2(work *w) { runchains<v4, 3>(w); }
__attribute__((target("avx512f"), flatten)) static void chainsof_avx512(work *w)
{
    runchains<v8, 3>(w);
}
#endif

static void runon(work *w)
{
    switch (simdused()) {
#if defined(__x86_64__)
    case avx512:
        return chainsof_avx512(w);
    case avx2:
        return chainsof_avx2(w);
#endif
    case sse2:
        return chainsof_sse2(w);
    default:
        return chainsof_scalar(w);
    }
}

static work workof(double a, double b, double from, double to, int n, int m, int batch,
                   columnend *ends, void (*done)(const column *, int, void *), void *arg,
                   std::atomic<int> *taken, int end, int step)
{
    return work{a,
                b,
                from,
                to,
                n,
                m,
                chainsof(n),
                std::lround(firstsettle / h),
                std::lround(nextsettle / h),
                std::lround(quiettime / h),
                batch,
                ends,
                done,
                arg,
                taken,
                end,
                step};
}

void diagramchains(double a, double b, double from, double to, int n, int m, int j0, int j1,
                   columnend *ends, void (*done)(const column *, int, void *), void *arg)
{
    std::atomic<int> taken{j0};
    work w = workof(a, b, from, to, n, m, piecechains, ends, done, arg, &taken, j1, 1);
    runon(&w);
}

static void onthread(int, void *arg) { runon(static_cast<work *>(arg)); }

void diagramshare(double a, double b, double from, double to, int n, int m, int share, int shares,
                  int threads, columnend *ends, void (*done)(const column *, int, void *),
                  void *arg)
{
    std::atomic<int> taken{share};
    work w = workof(a, b, from, to, n, m, maxbatch, ends, done, arg, &taken, chainsof(n), shares);
    onthreads(threads, onthread, &w);
}

void diagram(double a, double b, double from, double to, int n, int m, int threads, columnend *ends,
             void (*done)(const column *, int, void *), void *arg)
{
    diagramshare(a, b, from, to, n, m, 0, 1, threads, ends, done, arg);
}
