// The plane in lanes, as the diagram is (orbits/numbers/diagram.cpp): a thread steps as many chains
// at once as its vectors hold, each lane one orbit with its own a, b, c and a neighbour
// stepped beside it, two independent steps of the model's one step over vectors. Every
// point lasts a whole number of units of model time from the start of its chain, so that
// all lanes meet at the end of every unit, where each lane's neighbour is pulled back to
// its distance d0 (the log of how far it drifted summed while the point runs) and points
// end and begin. Maxima, the rare event of a step,
// are handled a lane at a time. The periods of the points a kernel has done are solved
// together, many cycles at once. Start with runplane.

#include "orbits/numbers/plane.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "app/params.h"
#include "orbits/numbers/answer.h"
#include "orbits/numbers/diagram.h"
#include "orbits/numbers/dual.h"
#include "orbits/numbers/lanes.h"
#include "orbits/numbers/period.h"
#include "orbits/numbers/simd.h"
#include "orbits/numbers/threads.h"
#include "trajectory/model.h"

constexpr int maxbatch = 1024;  // the most points whose periods are solved together
constexpr int searchbatch = 64; // and the most of those that need a search: lanes enough
constexpr double clearchaos = 2.5 * chaosexponent;
constexpr int moreruns = 3; // runs more for a point whose maxima do not say yet

// What the lanes of one plane share.
struct work {
    const planegrid *g;
    int chains;                    // of a row
    long unit, first, settle, run; // steps: a unit of time, the transients, the run
    long quiet;                    // steps with no maximum: a state at rest
    std::atomic<int> *taken;       // the next chain to take
    int end;                       // one past the last
    int j0, step;                  // chain c is of row j0 + step * (c / chains)
    void (*done)(const planepoint *, void *);
    void *arg;
};

// A point that is done but for its period, and the search for it.
struct pending {
    planepoint pt;
    double x, y, z; // where its orbit ended
    int n;          // its maxima, the latest last
    double xm[periodmaxima];
    bool solving; // whether its period is left to the search
    periodsearch s;
};

// One lane's chain, and its point now.
struct chain {
    int ch;          // the chain, or -1 when the lane has none
    int j, k, kend;  // its row, the column now, one past its last
    long runs, ends; // the steps at which this point's run begins and it ends
    long lastpeak;   // the step of its latest maximum
    bool fresh;      // the next point starts afresh: this one escaped or came to rest
    bool escaped;    // this one has
    int more;        // the runs it may still be given when its maxima do not say
    int n;           // maxima of the run so far, at most periodmaxima kept
    double xm[periodmaxima];
    double sum; // the logs of the tangent's growth over the run's units
};

template <class V, int K> struct bank {
    V x[K], y[K], z[K], tx[K], ty[K], tz[K], x1[K], a[K], b[K], c[K]; // the orbit, its tangent
    chain ch[K * width<V>];
    pending q[maxbatch];
    int nq, searching; // points in the queue, and those of them whose period is searched
};

// Solves the periods of the points in the queue, many at once, and hands them on in the
// order they were done.
template <class V, int K> static void flush(bank<V, K> *b, work *w)
{
    static thread_local periodsearch s[maxbatch];
    for (int i = 0; i < b->nq; i++)
        s[i] = b->q[i].s;
    solveperiods(s, b->nq, 1);
    for (int i = 0; i < b->nq; i++) {
        planepoint *pt = &b->q[i].pt;
        if (b->q[i].solving) {
            pt->period = s[i].period;
            if (pt->period > 0)
                pt->lyap = 0; // along a cycle, exactly
        }
        w->done(pt, w->arg);
    }
    b->nq = 0, b->searching = 0;
}

// Stores the maxima kept of ch's point in xm, oldest first, and returns how many.
static int inorder(const chain *ch, double *xm)
{
    int n = ch->n < periodmaxima ? ch->n : periodmaxima;
    for (int m = 0; m < n; m++)
        xm[m] = ch->xm[(ch->n - n + m) % periodmaxima];
    return n;
}

// Starts point k of lane i's row at step now, afresh from (startx, 0, 0) or continued.
template <class V, int K> static void begin(bank<V, K> *b, const work *w, int i, int k, long now)
{
    constexpr int W = width<V>;
    int g = i / W, s = i % W;
    chain *ch = &b->ch[i];
    double pa, pb, pc;
    planeparams(w->g, k, ch->j, &pa, &pb, &pc);
    setlane(&b->a[g], s, pa), setlane(&b->b[g], s, pb), setlane(&b->c[g], s, pc);
    long settle = w->settle;
    if (ch->fresh) { // from the start, the tangent along x
        setlane(&b->x[g], s, startx), setlane(&b->y[g], s, 0), setlane(&b->z[g], s, 0);
        setlane(&b->x1[g], s, startx);
        setlane(&b->tx[g], s, 1), setlane(&b->ty[g], s, 0), setlane(&b->tz[g], s, 0);
        settle = w->first;
        ch->fresh = false;
    }
    ch->k = k, ch->runs = now + settle, ch->ends = ch->runs + w->run;
    ch->lastpeak = ch->runs, ch->escaped = false, ch->n = 0, ch->sum = 0;
    ch->more = moreruns;
}

// Gives lane i the next chain, or none, at step now.
template <class V, int K> static void take(bank<V, K> *b, work *w, int i, long now)
{
    constexpr int W = width<V>;
    chain *ch = &b->ch[i];
    int c = w->taken->fetch_add(1);
    if (c >= w->end) { // an idle lane follows a harmless orbit, its neighbour on it
        ch->ch = -1, ch->ends = LONG_MAX;
        int g = i / W, s = i % W;
        setlane(&b->x[g], s, startx), setlane(&b->y[g], s, 0), setlane(&b->z[g], s, 0);
        setlane(&b->x1[g], s, startx), setlane(&b->tx[g], s, 1), setlane(&b->ty[g], s, 0);
        setlane(&b->tz[g], s, 0), setlane(&b->a[g], s, a0), setlane(&b->b[g], s, b0);
        setlane(&b->c[g], s, 5.7);
        return;
    }
    ch->ch = c, ch->j = w->j0 + w->step * (c / w->chains);
    int in = c % w->chains, n = w->g->columns;
    ch->kend = chainstart(n, w->chains, in + 1);
    ch->fresh = true;
    begin(b, w, i, chainstart(n, w->chains, in), now);
}

// Ends lane i's point at step now: what it is when its orbit escaped, came to rest or
// is chaotic, and else the search for its period; then its next point. Returns whether
// the lane still has a chain.
template <class V, int K> static bool finish(bank<V, K> *b, work *w, int i, long now)
{
    constexpr int W = width<V>;
    int g = i / W, s = i % W;
    chain *ch = &b->ch[i];
    pending *p = &b->q[b->nq++];
    planepoint *pt = &p->pt;
    pt->k = ch->k, pt->j = ch->j;
    planeparams(w->g, ch->k, ch->j, &pt->a, &pt->b, &pt->c);
    pt->lyap = ch->sum / ((now - ch->runs) * h);
    p->x = lane(b->x[g], s), p->y = lane(b->y[g], s), p->z = lane(b->z[g], s);
    p->n = inorder(ch, p->xm);
    p->s = periodsearch{};
    p->s.decided = true, p->solving = false;
    if (ch->escaped) {
        pt->period = escapes, pt->lyap = NAN, ch->fresh = true;
    } else if (now - ch->lastpeak >= w->quiet || comestorest(pt->a, pt->b, pt->c, p->xm, p->n)) {
        pt->period = rest, ch->fresh = true;
    } else if (periodof(p->xm, p->n) == chaotic && pt->lyap > chaosexponent) {
        pt->period = chaotic;
    } else {
        p->solving = true;
        startperiod(&p->s, pt->a, pt->b, pt->c, p->x, p->y, p->z, p->xm, p->n,
                    std::fabs(pt->lyap) < chaosexponent);
    }
    b->searching += p->solving;
    if (b->nq == maxbatch || b->searching == searchbatch)
        flush(b, w);
    if (ch->k + 1 < ch->kend)
        begin(b, w, i, ch->k + 1, now);
    else
        take(b, w, i, now);
    return b->ch[i].ch >= 0;
}

// Returns whether lane i's point is chaos beyond doubt at step now, half its run or more
// gone: an exponent well above chaosexponent, and maxima that do not repeat. It ends there;
// four points in five of a plane are such, and take half the time.
static bool clearlychaotic(chain *ch, const work *w, long now)
{
    long ran = now - ch->runs;
    if (2 * ran < w->run || ch->escaped || !(ch->sum / (ran * h) > clearchaos))
        return false;
    double xm[periodmaxima];
    return periodof(xm, inorder(ch, xm)) == chaotic;
}

// Returns whether lane i's point at the end of its run, at step now, deserves another:
// an exponent about 0, as a cycle's is, with maxima that do not repeat yet, as just past
// a period doubling, where the orbit leaves the old cycle and settles on the new one
// slowly. Newton's method from such an orbit would find the old one.
static bool undecided(const chain *ch, long now)
{
    if (ch->more == 0 || ch->escaped ||
        !(std::fabs(ch->sum / ((now - ch->runs) * h)) < chaosexponent))
        return false;
    double xm[periodmaxima];
    return periodof(xm, inorder(ch, xm)) == chaotic;
}

// The end of a unit of time at step now: every lane's neighbour pulled back to d0 from the
// orbit, the log of how far it drifted summed while its point runs; a state that has
// escaped marked; points that end here ended.
template <class V, int K> static int unitend(bank<V, K> *b, work *w, long now)
{
    constexpr int W = width<V>, L = K * W;
    int ended = 0;
    for (int i = 0; i < L; i++) {
        chain *ch = &b->ch[i];
        if (ch->ch < 0)
            continue;
        int g = i / W, s = i % W;
        double x = lane(b->x[g], s), y = lane(b->y[g], s), z = lane(b->z[g], s);
        double u = lane(b->tx[g], s), v = lane(b->ty[g], s), t = lane(b->tz[g], s);
        double d = std::sqrt(u * u + v * v + t * t);
        if (!(std::fabs(x) + std::fabs(y) + std::fabs(z) < escapesize) || !(d > 0))
            ch->escaped = true;
        if (!ch->escaped) {
            if (now > ch->runs)
                ch->sum += std::log(d);
            setlane(&b->tx[g], s, u / d), setlane(&b->ty[g], s, v / d),
                setlane(&b->tz[g], s, t / d);
        }
        if (now == ch->ends && undecided(ch, now))
            ch->ends += w->run, ch->more--;
        else if ((now == ch->ends || clearlychaotic(ch, w, now)) && !finish(b, w, i, now))
            ended++;
    }
    return ended;
}

template <class V, int K> __attribute__((always_inline)) inline void runplane(work *w)
{
    using T = dual<V, V>;
    constexpr int W = width<V>, L = K * W;
    static thread_local bank<V, K> b;
    b.nq = 0, b.searching = 0;
    long now = 0;
    int busy = 0;
    for (int i = 0; i < L; i++) {
        take(&b, w, i, now);
        busy += b.ch[i].ch >= 0;
    }
    while (busy > 0) {
        // a unit of time, the state in registers where it fits
        V x[K], y[K], z[K], tx[K], ty[K], tz[K], x1[K], pa[K], pb[K], pc[K];
        for (int g = 0; g < K; g++) {
            x[g] = b.x[g], y[g] = b.y[g], z[g] = b.z[g], x1[g] = b.x1[g];
            tx[g] = b.tx[g], ty[g] = b.ty[g], tz[g] = b.tz[g];
            pa[g] = b.a[g], pb[g] = b.b[g], pc[g] = b.c[g];
        }
        for (long left = w->unit; left > 0; left--) {
            now++;
            V prev[K];
            unsigned bits = 0;
#pragma GCC unroll 4
            for (int g = 0; g < K; g++) {
                T xn, yn, zn; // the step of the orbit and, exactly, of its tangent
                prev[g] = x1[g];
                rk4(pa[g], pb[g], pc[g], T{x[g], tx[g]}, T{y[g], ty[g]}, T{z[g], tz[g]}, &xn, &yn,
                    &zn);
                bits |= peaks(prev[g], x[g], xn.v) << (g * W);
                x1[g] = x[g];
                x[g] = xn.v, y[g] = yn.v, z[g] = zn.v;
                tx[g] = xn.d, ty[g] = yn.d, tz[g] = zn.d;
            }
            for (; bits; bits &= bits - 1) { // a maximum in the run: the parabola of stepmax
                int i = __builtin_ctz(bits), g = i / W, s = i % W;
                chain *ch = &b.ch[i];
                if (ch->ch < 0 || now <= ch->runs)
                    continue;
                double p = lane(prev[g], s), q = lane(x1[g], s), d = lane(x[g], s);
                double sp = peakat(p, q, d);
                ch->xm[ch->n++ % periodmaxima] = q + (d - p) * sp / 4;
                ch->lastpeak = now;
            }
        }
        for (int g = 0; g < K; g++) {
            b.x[g] = x[g], b.y[g] = y[g], b.z[g] = z[g], b.x1[g] = x1[g];
            b.tx[g] = tx[g], b.ty[g] = ty[g], b.tz[g] = tz[g];
        }
        busy -= unitend(&b, w, now);
    }
    flush(&b, w);
}

__attribute__((flatten)) static void plane_scalar(work *w) { runplane<double, 2>(w); }
__attribute__((flatten)) static void plane_sse2(work *w) { runplane<v2, 1>(w); }
#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) static void plane_avx2(work *w) { runplane<v4, 2>(w); }
__attribute__((target("avx512f"), flatten)) static void plane_avx512(work *w)
{
    runplane<v8, 1>(w);
}
#endif

static void onthread(int, void *arg)
{
    work *w = static_cast<work *>(arg);
    switch (simdused()) {
#if defined(__x86_64__)
    case avx512:
        return plane_avx512(w);
    case avx2:
        return plane_avx2(w);
#endif
    case sse2:
        return plane_sse2(w);
    default:
        return plane_scalar(w);
    }
}

// Computes chains ch0...ch1-1 of the rows j0, j0 + step, ..., as plane has them.
static void chains(const planegrid *g, int ch0, int ch1, int j0, int step, int threads,
                   void (*done)(const planepoint *, void *), void *arg)
{
    std::atomic<int> taken{ch0};
    const long unit = std::lround(1 / h);
    work w{g,
           chainsofrow(g),
           unit,
           unit * std::lround(firstsettle),
           unit * std::lround(g->settle),
           unit * std::lround(g->run),
           std::lround(quiettime / h),
           &taken,
           ch1,
           j0,
           step,
           done,
           arg};
    onthreads(threads, onthread, &w);
}

void plane(const planegrid *g, int ch0, int ch1, int threads,
           void (*done)(const planepoint *, void *), void *arg)
{
    chains(g, ch0, ch1, 0, 1, threads, done, arg);
}

void planeshare(const planegrid *g, int j0, int j1, int step, int threads,
                void (*done)(const planepoint *, void *), void *arg)
{
    int rows = j0 < j1 ? (j1 - j0 + step - 1) / step : 0;
    chains(g, 0, rows * chainsofrow(g), j0, step, threads, done, arg);
}
