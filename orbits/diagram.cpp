// The columns of the orbit diagram. A thread steps several chains of columns side by
// side: the steps of one chain depend each on the last, and independent chains overlap
// in the core's units (four of them step about twice as fast as one). Each column's
// period is solved from where its orbit ended, as --at solves it.

#include "orbits/diagram.h"

#include <cmath>

#include "app/params.h"
#include "orbits/period.h"
#include "orbits/threads.h"

double columnc(double from, double to, int n, int k) { return from + (k + 0.5) * (to - from) / n; }

int chainsof(int n, int threads)
{
    int chains = lanes * threads;
    return chains < n ? chains : n;
}

int chainstart(int n, int chains, int j) { return int((long long)n * j / chains); }

// One chain of columns being computed.
struct chain {
    int j;      // its place among the chains
    int kend;   // one past its last column
    orbit o;    // the trajectory, at the current column's c
    long wait;  // steps of transient still to go
    long quiet; // steps since the last maximum
    column col; // the current column
};

// What the chains of one piece share, read-only.
struct range {
    double from, to;
    int n, chains;
    int maxima;      // maxima in a column
    long quiet;      // steps with no maximum that end a column: a state at rest
    columnend *ends; // where each column's end is kept, or null
    void (*done)(const column *, int, void *);
    void *arg;
};

// Starts column k of ch after a transient of settle.
static void begin(chain *ch, const range *r, int k, double settle)
{
    ch->col.k = k;
    ch->col.c = columnc(r->from, r->to, r->n, k);
    ch->col.n = 0;
    ch->o.c = ch->col.c;
    ch->wait = std::lround(settle / h);
    ch->quiet = 0;
}

// Returns the solved period of a column whose orbit o ended after its n maxima xm, of m
// asked for: rest when they stopped coming, escapes when the orbit has left.
static int periodat(double c, const orbit *o, const double *xm, int n, int m)
{
    if (!(std::fabs(o->x) + std::fabs(o->y) + std::fabs(o->z) < escapesize))
        return escapes;
    if (n < m)
        return rest;
    cycle cy;
    return solveperiod(a0, b0, c, o->x, o->y, o->z, xm, n, false, &cy);
}

// Advances ch by one step; returns whether it has columns left.
static bool advance(chain *ch, const range *r)
{
    double xm;
    bool peak = stepmax(&ch->o, &xm);
    if (ch->wait > 0) {
        ch->wait--;
        return true;
    }
    column *col = &ch->col;
    if (peak)
        col->xm[col->n++] = xm, ch->quiet = 0;
    else
        ch->quiet++;
    if (col->n < r->maxima && ch->quiet < r->quiet)
        return true;
    col->period = periodat(ch->o.c, &ch->o, col->xm, col->n, r->maxima);
    if (r->ends)
        r->ends[col->k] = columnend{col->c, col->period, ch->o.x, ch->o.y, ch->o.z};
    r->done(col, ch->j, r->arg);
    if (col->k + 1 == ch->kend)
        return false;
    begin(ch, r, col->k + 1, nextsettle); // from where its left neighbour ended
    return true;
}

void diagramchains(double from, double to, int n, int chains, int j, int m, columnend *ends,
                   void (*done)(const column *, int, void *), void *arg)
{
    const range r{from, to, n, chains, m, std::lround(quiettime / h), ends, done, arg};
    chain ch[lanes];
    int busy = 0; // the chains still at work are ch[0 ... busy - 1]
    for (; busy < lanes && j + busy < chains; busy++) {
        chain *c = &ch[busy];
        c->j = j + busy;
        c->kend = chainstart(n, chains, j + busy + 1);
        c->o = startat(0, startx, 0, 0);
        begin(c, &r, chainstart(n, chains, j + busy), firstsettle);
    }
    while (busy > 0)
        for (int i = 0; i < busy; i++)
            if (!advance(&ch[i], &r))
                ch[i--] = ch[--busy]; // the last one takes its place
}

// What the threads of one diagram share.
struct work {
    double from, to;
    int n, chains;
    columnend *ends;
    void (*done)(const column *, int, void *);
    void *arg;
};

static void piece(int t, void *arg) // thread t steps chains t lanes ... t lanes + lanes - 1
{
    const work *w = static_cast<const work *>(arg);
    diagramchains(w->from, w->to, w->n, w->chains, t * lanes, percolumn, w->ends, w->done, w->arg);
}

void diagram(double from, double to, int n, int threads, columnend *ends,
             void (*done)(const column *, int, void *), void *arg)
{
    work w{from, to, n, chainsof(n, threads), ends, done, arg};
    onthreads((w.chains + lanes - 1) / lanes, piece, &w);
}
