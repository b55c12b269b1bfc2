// The columns of the orbit diagram, in lanes (orbits/numbers/lanes/schedule.h): a thread steps as
// many chains at once as its vectors hold, a few vectors side by side, since each step of
// a chain waits on the one before it. When a chain's last column is done its lane takes
// the next chain. The rare events of a lane, a maximum, the end of a column, are handled
// one lane at a time, with the same arithmetic as one orbit's: every column is what the
// scalar orbit code gives it, whichever lane, vector or thread steps it. The periods of
// the columns a kernel has done are solved together, many cycles at once
// (orbits/numbers/cycles/searches.h), before the columns are handed on. Start with chains.

#include "orbits/numbers/sweeps/diagram.h"

#include <array>
#include <atomic>
#include <climits>
#include <cmath>

#include "app/params.h"
#include "orbits/numbers/cycles/period.h"
#include "orbits/numbers/lanes/schedule.h"
#include "orbits/numbers/lanes/threads.h"
#include "orbits/numbers/orbit/events.h"
#include "trajectory/model.h"

namespace {

// What the lanes of one diagram share: its columns, and the chains still to take.
struct diagramwork {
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

// A column that is done but for its period, and where its orbit ended.
struct pending {
    column col;
    int chain;
    double x, y, z; // where its orbit ended
};

// The columns a kernel has done, waiting for their periods.
struct queue {
    pending q[maxbatch];
    int n;
};

// Solves the periods of the columns in q, many at once, and hands them on in the order
// they were done: their periods rest when their maxima stopped coming or damp out, escapes
// when the orbit has left, and else as solveperiod would have them.
void flush(queue *q, diagramwork *w)
{
    periodsearch *s = threadown<std::array<periodsearch, maxbatch>>()->data();
    for (int i = 0; i < q->n; i++) {
        pending *p = &q->q[i];
        column *col = &p->col;
        if (escaped(p->x, p->y, p->z))
            s[i] = periodsearch{}, s[i].decided = true, s[i].period = period::escapes;
        else if (col->n < w->m || comestorest(w->a, w->b, col->c, col->xm, col->n))
            s[i] = periodsearch{}, s[i].decided = true, s[i].period = period::rest;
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
    int j;       // the chain, or -1 when the lane has none
    int kend;    // one past its last column
    long counts; // the maxima of steps after this one count: its transient ends here
    column col;  // the current column
};

// The chains of a diagram in lanes (orbits/numbers/lanes/schedule.h): a lane's job is a chain,
// its event a maximum of x, its deadline the step at which its column ends with no
// maximum, a state at rest.
template <class V, int K> struct chains {
    using work = diagramwork;
    static constexpr int W = width<V>;
    struct state {
        V a, b;                          // the diagram's a and b in every lane
        V x[K], y[K], z[K], x1[K], c[K]; // the state, x a step before, and each lane's c
        V x2[K];                         // over the step just taken, x two steps before
    };
    struct lanes : lanebase<state, K * W> {
        chain ch[K * W];
        queue done;
    };

    static void put(state *s, int i, double x, double y, double z)
    {
        setlane(&s->x[i / W], i % W, x), setlane(&s->y[i / W], i % W, y);
        setlane(&s->z[i / W], i % W, z), setlane(&s->x1[i / W], i % W, x);
    }

    // Starts column k in lane i after a transient of settle steps from step now.
    static void begin(lanes *b, state *s, const work *w, int i, int k, long settle, long now)
    {
        chain *ch = &b->ch[i];
        ch->col.k = k;
        ch->col.c = cellcentre(w->from, w->to, w->n, k);
        ch->col.n = 0;
        ch->counts = now + settle;
        b->deadline[i] = ch->counts + w->quiet;
        setlane(&s->c[i / W], i % W, ch->col.c);
    }

    static void open(lanes *b, const work *w)
    {
        b->done.n = 0;
        b->s.a = splat<V>(w->a), b->s.b = splat<V>(w->b);
    }

    // Gives lane i the next chain, from (startx, 0, 0), or none.
    static bool take(lanes *b, state *s, work *w, int i, long now)
    {
        chain *ch = &b->ch[i];
        int j = w->taken->fetch_add(w->step);
        put(s, i, startx, 0, 0); // an idle lane follows a harmless orbit
        if (j >= w->end) {
            ch->j = -1, b->deadline[i] = LONG_MAX;
            setlane(&s->c[i / W], i % W, idlec);
            return false;
        }
        ch->j = j;
        ch->kend = chainstart(w->n, w->chains, j + 1);
        begin(b, s, w, i, chainstart(w->n, w->chains, j), w->first, now);
        return true;
    }

    // Ends lane i's column at step now, with its orbit where it is; returns whether the
    // lane still has a chain.
    static bool finish(lanes *b, state *s, work *w, int i, long now)
    {
        chain *ch = &b->ch[i];
        pending *p = &b->done.q[b->done.n++];
        p->col = ch->col, p->chain = ch->j;
        p->x = lane(s->x[i / W], i % W), p->y = lane(s->y[i / W], i % W);
        p->z = lane(s->z[i / W], i % W);
        if (b->done.n == w->batch)
            flush(&b->done, w);
        if (ch->col.k + 1 < ch->kend) {
            begin(b, s, w, i, ch->col.k + 1, w->next, now); // from where its left neighbour ended
            return true;
        }
        return take(b, s, w, i, now);
    }

    __attribute__((always_inline)) static unsigned step(state *s, int g)
    {
        V xn, yn, zn;
        s->x2[g] = s->x1[g];
        rk4(s->a, s->b, s->c[g], s->x[g], s->y[g], s->z[g], &xn, &yn, &zn);
        unsigned bits = peaks(s->x2[g], s->x[g], xn);
        s->x1[g] = s->x[g], s->x[g] = xn, s->y[g] = yn, s->z[g] = zn;
        return bits;
    }

    // A maximum of x in lane l of vector g at step now, from its samples two back, one
    // back and now.
    static bool event(lanes *b, state *s, work *w, int g, int l, long now)
    {
        int i = g * W + l;
        chain *ch = &b->ch[i];
        if (ch->j < 0 || now <= ch->counts)
            return true;
        ch->col.xm[ch->col.n++] =
            peakheight(lane(s->x2[g], l), lane(s->x1[g], l), lane(s->x[g], l));
        b->deadline[i] = now + w->quiet;
        return ch->col.n < w->m || finish(b, s, w, i, now);
    }

    static bool due(lanes *b, state *s, work *w, int i, long now)
    {
        return finish(b, s, w, i, now);
    }

    static void close(lanes *b, work *w) { flush(&b->done, w); }
};

// Steps the chains of w that this thread takes: K vectors as many as keep the units busy
// without running out of registers.
void runon(diagramwork *w) { inlanes<chains, 4, 3, 3, 3>(simdused(), w); }

diagramwork workof(double a, double b, double from, double to, int n, int m, int batch,
                   columnend *ends, void (*done)(const column *, int, void *), void *arg,
                   std::atomic<int> *taken, int end, int step)
{
    return diagramwork{a,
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

void onthread(int, void *arg) { runon(static_cast<diagramwork *>(arg)); }

} // namespace

void diagramchains(double a, double b, double from, double to, int n, int m, int j0, int j1,
                   columnend *ends, void (*done)(const column *, int, void *), void *arg)
{
    std::atomic<int> taken{j0};
    diagramwork w = workof(a, b, from, to, n, m, piecechains, ends, done, arg, &taken, j1, 1);
    runon(&w);
}

int diagrampieces(int n) { return (chainsof(n) + piecechains - 1) / piecechains; }

void diagrampiece(double a, double b, double from, double to, int n, int m, int i, columnend *ends,
                  void (*done)(const column *, int, void *), void *arg)
{
    int chains = chainsof(n), j1 = (i + 1) * piecechains;
    diagramchains(a, b, from, to, n, m, i * piecechains, j1 < chains ? j1 : chains, ends, done,
                  arg);
}

void diagramshare(double a, double b, double from, double to, int n, int m, int share, int shares,
                  int threads, columnend *ends, void (*done)(const column *, int, void *),
                  void *arg)
{
    std::atomic<int> taken{share};
    diagramwork w =
        workof(a, b, from, to, n, m, maxbatch, ends, done, arg, &taken, chainsof(n), shares);
    onthreads(threads, onthread, &w);
}

void diagram(double a, double b, double from, double to, int n, int m, int threads, columnend *ends,
             void (*done)(const column *, int, void *), void *arg)
{
    diagramshare(a, b, from, to, n, m, 0, 1, threads, ends, done, arg);
}
