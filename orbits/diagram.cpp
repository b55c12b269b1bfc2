// The columns of the orbit diagram. A thread steps several chains of columns side by
// side: the steps of one chain depend each on the last, and independent chains overlap
// in the core's units (four of them step about twice as fast as one).

#include "orbits/diagram.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "app/params.h"
#include "orbits/doubling.h"

double columnc(double from, double to, int n, int k) { return from + (k + 0.5) * (to - from) / n; }

int chainsof(int n, int threads)
{
    int chains = lanes * threads;
    return chains < n ? chains : n;
}

int chainstart(int n, int chains, int j) { return int((long long)n * j / chains); }

// What the last diagram keeps of each column: its c, period and end state.
static double endc[maxcolumns], endstate[maxcolumns][3];
static int endperiod[maxcolumns];
static double lastfrom, lastto;
static int lastn;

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
    int maxima; // maxima in a column
    long quiet; // steps with no maximum that end a column: a state at rest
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
    col->period = periodof(col->xm, col->n);
    endc[col->k] = col->c, endperiod[col->k] = col->period;
    endstate[col->k][0] = ch->o.x, endstate[col->k][1] = ch->o.y, endstate[col->k][2] = ch->o.z;
    r->done(col, ch->j, r->arg);
    if (col->k + 1 == ch->kend)
        return false;
    begin(ch, r, col->k + 1, nextsettle); // from where its left neighbour ended
    return true;
}

void diagramchains(double from, double to, int n, int chains, int j, int m,
                   void (*done)(const column *, int, void *), void *arg)
{
    const range r{from, to, n, chains, m, std::lround(quiettime / h), done, arg};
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

void diagram(double from, double to, int n, int threads, void (*done)(const column *, int, void *),
             void *arg)
{
    lastfrom = from, lastto = to, lastn = n;
    int chains = chainsof(n, threads);
    std::thread pool[maxthreads];
    int started = 0;
    for (int j = lanes; j < chains; j += lanes)
        pool[started++] = std::thread(diagramchains, from, to, n, chains, j, percolumn, done, arg);
    diagramchains(from, to, n, chains, 0, percolumn, done, arg);
    for (int t = 0; t < started; t++)
        pool[t].join();
}

static double found[maxcolumns]; // the doubling after column k, or NaN
static std::atomic<int> nextk;   // the next column to look after

static void doublingwork()
{
    for (int k; (k = nextk.fetch_add(1)) < lastn - 1;) {
        found[k] = NAN;
        // p, then 2p after at most a few columns that settled on neither: slow to settle
        // is what orbits near a doubling are
        int p = endperiod[k], j = k + 1;
        while (j < lastn && j <= k + 4 && endperiod[j] == chaotic)
            j++;
        if (p != chaotic && j < lastn && endperiod[j] == 2 * p)
            found[k] = doubling(endc[k], p, endstate[k][0], endstate[k][1], endstate[k][2], 0.25);
    }
}

int doublings(int threads, double *c, int *p)
{
    nextk = 0;
    std::thread pool[maxthreads];
    for (int t = 1; t < threads; t++)
        pool[t] = std::thread(doublingwork);
    doublingwork();
    for (int t = 1; t < threads; t++)
        pool[t].join();
    int m = 0; // kept in order by insertion; two columns may find the same point
    for (int k = 0; k + 1 < lastn; k++) {
        double d = found[k];
        if (!(d >= lastfrom && d <= lastto)) // NaN too
            continue;
        int i = m;
        while (i > 0 && c[i - 1] > d)
            i--;
        if ((i > 0 && d - c[i - 1] < 1e-4) || (i < m && c[i] - d < 1e-4))
            continue;
        for (int j = m++; j > i; j--)
            c[j] = c[j - 1], p[j] = p[j - 1];
        c[i] = d, p[i] = endperiod[k];
    }
    return m;
}
