// The plane in lanes (orbits/numbers/lanes/schedule.h), as the diagram is: a thread steps as many
// chains at once as its vectors hold, each lane one orbit with its own a, b, c and its
// tangent, the model's one step over dual numbers of vectors. Every point lasts a whole
// number of units of model time from the start of its chain, so that all lanes meet at
// the end of every unit, where each lane's tangent is brought back to length 1 (the log
// of its growth summed while the point runs) and points end and begin. Maxima, the rare
// event of a step, are handled a lane at a time. The periods of the points a kernel has
// done are solved together, many cycles at once; what a window does to the chaos before
// it is windows.cpp's to decide. Start with points.

#include "orbits/numbers/sweeps/plane.h"

#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "app/params.h"
#include "orbits/numbers/cycles/answer.h"
#include "orbits/numbers/cycles/period.h"
#include "orbits/numbers/lanes/dual.h"
#include "orbits/numbers/lanes/schedule.h"
#include "orbits/numbers/lanes/threads.h"
#include "orbits/numbers/orbit/events.h"
#include "orbits/numbers/sweeps/diagram.h"
#include "orbits/numbers/sweeps/windows.h"
#include "trajectory/model.h"

namespace {

constexpr int maxbatch = 1024;  // the most points whose periods are solved together
constexpr int searchbatch = 64; // and the most of those that need a search: lanes enough
constexpr int moreruns = 3;     // runs more for a point whose maxima do not say yet

// What the lanes of one plane share.
struct planework {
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
    double x, y, z, x1, t[3]; // where its orbit ended: its state, x a step before, its tangent
    int n;                    // its maxima, the latest last
    double xm[periodmaxima];
    bool solving;   // whether its period is left to the search
    bool damping;   // whether it is at rest if the search finds no cycle: its exponent not
                    // chaos's and its maxima a damped oscillation's, however slow
    holding before; // the points of chaos it holds back until its period says (windows.h)
    bool again;     // whether it is the nearest of those, settled again, and what it was
    planepoint was;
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
    double sum;   // the logs of the tangent's growth over the run's units
    holding held; // the points of chaos just before this one, held back (windows.h)
    bool again;   // whether this point settles again, in place of was
    planepoint was;
};

// The points done, waiting for their periods, and the points to settle again.
struct queue {
    pending q[maxbatch];
    int n, searching, holding;   // points in the queue, those whose period is searched, and
                                 // those that hold back the point before
    std::vector<settling> again; // as many as the windows that open, taken before chains
};

// Solves the periods of the points in q, many at once, and hands them on in the order
// they were done, each with the points it held back, unless a window opens after those
// (windows.h).
void flush(queue *q, planework *w)
{
    periodsearch *s = threadown<std::array<periodsearch, maxbatch>>()->data();
    for (int i = 0; i < q->n; i++)
        s[i] = q->q[i].s;
    solveperiods(s, q->n, 1);
    for (int i = 0; i < q->n; i++) {
        pending *p = &q->q[i];
        planepoint *pt = &p->pt;
        if (p->solving) {
            pt->period = s[i].period;
            // along a cycle its exponent is 0 exactly; with no cycle found, an exponent
            // not chaos's is a cycle's all the same, or a damped oscillation's
            if (pt->period > 0)
                pt->lyap = 0;
            else if (!(pt->lyap > chaosabove))
                pt->period = p->damping ? period::rest : period::periodic;
        }
        handon(pt, p->again ? &p->was : nullptr, &p->before, p->x, p->y, p->z, p->x1, p->t,
               &q->again, w->done, w->arg);
    }
    q->n = 0, q->searching = 0, q->holding = 0;
}

// Takes the point written at the end of q into it, and solves the periods of what waits
// there once q is full.
void counted(queue *q, planework *w)
{
    const pending *p = &q->q[q->n++];
    q->searching += p->solving;
    q->holding += p->before.n > 0;
    if (q->n == maxbatch || q->searching == searchbatch)
        flush(q, w);
}

// Puts p in q.
void queued(queue *q, planework *w, const pending *p)
{
    q->q[q->n] = *p;
    counted(q, w);
}

// Where the points of chaos that no window took go: the queue of a lane's points.
struct release {
    queue *q;
    planework *w;
};

// Puts pt, a point of chaos that no window took, in the queue of r (a release): decided,
// with nothing to search.
void released(const planepoint *pt, void *r)
{
    queue *q = static_cast<release *>(r)->q;
    pending *p = &q->q[q->n];
    p->pt = *pt, p->solving = false, p->before.n = 0, p->again = false;
    p->s.decided = true;
    counted(q, static_cast<release *>(r)->w);
}

// Stores the maxima kept of ch's point in xm, oldest first, and returns how many.
int inorder(const chain *ch, double *xm)
{
    int n = ch->n < periodmaxima ? ch->n : periodmaxima;
    for (int m = 0; m < n; m++)
        xm[m] = ch->xm[(ch->n - n + m) % periodmaxima];
    return n;
}

// Returns whether lane i's point is chaos beyond doubt at step now, half its run or more
// gone: an exponent above earlyendabove, and maxima that do not repeat. It ends there;
// four points in five of a plane are such, and take half the time.
bool clearlychaotic(chain *ch, const planework *w, long now)
{
    long ran = now - ch->runs;
    if (2 * ran < w->run || ch->escaped || !(ch->sum / (ran * h) > earlyendabove))
        return false;
    double xm[periodmaxima];
    return periodof(xm, inorder(ch, xm)) == period::chaotic;
}

// Returns whether lane i's point at the end of its run, at step now, deserves another:
// an exponent about 0, as a cycle's is, with maxima that do not repeat yet, as just past
// a period doubling, where the orbit leaves the old cycle and settles on the new one
// slowly. Newton's method from such an orbit would find the old one.
bool runsagain(const chain *ch, long now)
{
    if (ch->more == 0 || ch->escaped ||
        !(std::fabs(ch->sum / ((now - ch->runs) * h)) < rerunwithin))
        return false;
    double xm[periodmaxima];
    return periodof(xm, inorder(ch, xm)) == period::chaotic;
}

// The points of a plane in lanes (orbits/numbers/lanes/schedule.h): a lane's job is a chain, each
// lane one orbit with its own a, b, c and its tangent, its event a maximum of x, and every
// lane's deadline the end of each unit of time.
template <class V, int K> struct points {
    using work = planework;
    static constexpr int W = width<V>;
    struct state {
        V x[K], y[K], z[K], tx[K], ty[K], tz[K], x1[K], a[K], b[K], c[K]; // the orbit, its tangent
        V x2[K]; // over the step just taken, x two steps before
    };
    struct lanes : lanebase<state, K * W> {
        chain ch[K * W];
        queue q;
    };

    static void open(lanes *b, const work *)
    {
        b->q.n = 0, b->q.searching = 0, b->q.holding = 0;
        b->q.again.clear();
    }

    // Starts point k of lane i's row at step now, afresh from (startx, 0, 0) or continued.
    static void begin(lanes *b, state *s, const work *w, int i, int k, long now)
    {
        int g = i / W, l = i % W;
        chain *ch = &b->ch[i];
        double pa, pb, pc;
        planeparams(w->g, k, ch->j, &pa, &pb, &pc);
        setlane(&s->a[g], l, pa), setlane(&s->b[g], l, pb), setlane(&s->c[g], l, pc);
        long settle = w->settle;
        if (ch->fresh) { // from the start, the tangent along x
            setlane(&s->x[g], l, startx), setlane(&s->y[g], l, 0), setlane(&s->z[g], l, 0);
            setlane(&s->x1[g], l, startx);
            setlane(&s->tx[g], l, 1), setlane(&s->ty[g], l, 0), setlane(&s->tz[g], l, 0);
            settle = w->first;
            ch->fresh = false;
        }
        ch->k = k, ch->runs = now + settle, ch->ends = ch->runs + w->run;
        ch->lastpeak = ch->runs, ch->escaped = false, ch->n = 0, ch->sum = 0;
        ch->more = moreruns;
        b->deadline[i] = now + w->unit;
    }

    // Gives lane i a point to settle again, else the next chain, or none, at step now.
    // Before it goes idle, the periods of the points that hold back the one before are
    // solved, and those points settled again where a window opens.
    static bool take(lanes *b, state *s, work *w, int i, long now)
    {
        chain *ch = &b->ch[i];
        if (!b->q.again.empty())
            return settleagain(b, s, w, i, now);
        int c = w->taken->fetch_add(1);
        if (c >= w->end && b->q.holding > 0) {
            flush(&b->q, w);
            if (!b->q.again.empty())
                return settleagain(b, s, w, i, now);
        }
        if (c >= w->end) { // an idle lane follows a harmless orbit, its neighbour on it
            ch->ch = -1, b->deadline[i] = LONG_MAX;
            int g = i / W, l = i % W;
            setlane(&s->x[g], l, startx), setlane(&s->y[g], l, 0), setlane(&s->z[g], l, 0);
            setlane(&s->x1[g], l, startx), setlane(&s->tx[g], l, 1), setlane(&s->ty[g], l, 0);
            setlane(&s->tz[g], l, 0), setlane(&s->a[g], l, a0), setlane(&s->b[g], l, b0);
            setlane(&s->c[g], l, idlec);
            return false;
        }
        ch->ch = c, ch->j = w->j0 + w->step * (c / w->chains);
        int in = c % w->chains, n = w->g->columns;
        ch->kend = chainstart(n, w->chains, in + 1);
        ch->fresh = true, ch->held.n = 0, ch->again = false;
        begin(b, s, w, i, chainstart(n, w->chains, in), now);
        return true;
    }

    // Gives lane i the last point to settle again, as a chain of its own that starts where
    // the next point's orbit and tangent ended.
    static bool settleagain(lanes *b, state *s, work *w, int i, long now)
    {
        settling e = b->q.again.back();
        b->q.again.pop_back();
        chain *ch = &b->ch[i];
        int g = i / W, l = i % W;
        ch->ch = 0, ch->j = e.was.j, ch->kend = e.was.k + 1;
        ch->fresh = false, ch->again = true, ch->was = e.was;
        ch->held = e.before;
        setlane(&s->x[g], l, e.x), setlane(&s->y[g], l, e.y), setlane(&s->z[g], l, e.z);
        setlane(&s->x1[g], l, e.x1), setlane(&s->tx[g], l, e.t[0]);
        setlane(&s->ty[g], l, e.t[1]), setlane(&s->tz[g], l, e.t[2]);
        begin(b, s, w, i, e.was.k, now);
        return true;
    }

    // Ends lane i's point at step now: what it is when its orbit escaped, came to rest or
    // is chaotic, and else the search for its period; then its next point. A point of chaos
    // is held back until the next in its chain is done: where that one's period is a
    // cycle's, a window opens between the two, and the point settles again from the next
    // one's end, on the cycle it may share, as a longer settling would find it there (the
    // chain goes on as it was). Returns whether the lane still has a chain.
    static bool finish(lanes *b, state *s, work *w, int i, long now)
    {
        int g = i / W, l = i % W;
        chain *ch = &b->ch[i];
        pending point, *p = &point;
        planepoint *pt = &p->pt;
        pt->k = ch->k, pt->j = ch->j;
        planeparams(w->g, ch->k, ch->j, &pt->a, &pt->b, &pt->c);
        pt->lyap = ch->sum / ((now - ch->runs) * h);
        p->x = lane(s->x[g], l), p->y = lane(s->y[g], l), p->z = lane(s->z[g], l);
        p->n = inorder(ch, p->xm);
        p->s = periodsearch{};
        p->s.decided = true, p->solving = p->damping = false;
        p->again = ch->again;
        if (ch->again)
            p->was = ch->was;
        if (ch->escaped) {
            pt->period = period::escapes, pt->lyap = NAN, ch->fresh = true;
        } else if (now - ch->lastpeak >= w->quiet ||
                   comestorest(pt->a, pt->b, pt->c, p->xm, p->n)) {
            pt->period = period::rest, ch->fresh = true;
        } else if (periodof(p->xm, p->n) == period::chaotic && pt->lyap > planelingering) {
            pt->period = period::chaotic;
        } else {
            p->solving = true;
            // the next point starts afresh, whatever the search finds, when this one may
            // come to rest: its start depends on this lane's numbers alone
            p->damping = !(pt->lyap > chaosabove) && periodof(p->xm, p->n) == period::chaotic &&
                         closesin(pt->a, pt->b, pt->c, p->xm, p->n);
            ch->fresh = p->damping;
            startperiod(&p->s, pt->a, pt->b, pt->c, p->x, p->y, p->z, p->xm, p->n,
                        std::fabs(pt->lyap) < planelingering);
        }
        p->x1 = lane(s->x1[g], l);
        p->t[0] = lane(s->tx[g], l), p->t[1] = lane(s->ty[g], l), p->t[2] = lane(s->tz[g], l);
        bool chaos =
            !p->solving && pt->period == period::chaotic && !ch->again && ch->k + 1 < ch->kend;
        release r{&b->q, w};
        if (!holdback(&ch->held, pt, chaos, p->solving, &p->before, released, &r))
            queued(&b->q, w, p);
        if (ch->k + 1 < ch->kend) {
            begin(b, s, w, i, ch->k + 1, now);
            return true;
        }
        return take(b, s, w, i, now);
    }

    __attribute__((always_inline)) static unsigned step(state *s, int g)
    {
        using T = dual<V, V>;
        T xn, yn, zn; // the step of the orbit and, exactly, of its tangent
        s->x2[g] = s->x1[g];
        rk4(s->a[g], s->b[g], s->c[g], T{s->x[g], s->tx[g]}, T{s->y[g], s->ty[g]},
            T{s->z[g], s->tz[g]}, &xn, &yn, &zn);
        unsigned bits = peaks(s->x2[g], s->x[g], xn.v);
        s->x1[g] = s->x[g];
        s->x[g] = xn.v, s->y[g] = yn.v, s->z[g] = zn.v;
        s->tx[g] = xn.d, s->ty[g] = yn.d, s->tz[g] = zn.d;
        return bits;
    }

    // A maximum of x in lane l of vector g at step now: kept when it falls in the run.
    static bool event(lanes *b, state *s, work *, int g, int l, long now)
    {
        chain *ch = &b->ch[g * W + l];
        if (ch->ch < 0 || now <= ch->runs)
            return true;
        ch->xm[ch->n++ % periodmaxima] =
            peakheight(lane(s->x2[g], l), lane(s->x1[g], l), lane(s->x[g], l));
        ch->lastpeak = now;
        return true;
    }

    // The end of a unit of time at step now: the lane's neighbour pulled back to d0 from
    // the orbit, the log of how far it drifted summed while its point runs; a state that
    // has escaped marked; a point that ends here ended.
    static bool due(lanes *b, state *s, work *w, int i, long now)
    {
        chain *ch = &b->ch[i];
        int g = i / W, l = i % W;
        double u = lane(s->tx[g], l), v = lane(s->ty[g], l), t = lane(s->tz[g], l);
        double d = std::sqrt(u * u + v * v + t * t);
        if (escaped(lane(s->x[g], l), lane(s->y[g], l), lane(s->z[g], l)) || !(d > 0))
            ch->escaped = true;
        if (!ch->escaped) {
            if (now > ch->runs)
                ch->sum += std::log(d);
            setlane(&s->tx[g], l, u / d), setlane(&s->ty[g], l, v / d),
                setlane(&s->tz[g], l, t / d);
        }
        b->deadline[i] = now + w->unit;
        if (now == ch->ends && runsagain(ch, now))
            ch->ends += w->run, ch->more--;
        else if (now == ch->ends || clearlychaotic(ch, w, now))
            return finish(b, s, w, i, now);
        return true;
    }

    static void close(lanes *b, work *w) { flush(&b->q, w); }
};

void onthread(int, void *arg)
{
    inlanes<points, 2, 1, 2, 1>(simdused(), static_cast<planework *>(arg));
}

// Computes chains ch0...ch1-1 of the rows j0, j0 + step, ..., as plane has them.
void chains(const planegrid *g, int ch0, int ch1, int j0, int step, int threads,
            void (*done)(const planepoint *, void *), void *arg)
{
    std::atomic<int> taken{ch0};
    const long unit = std::lround(1 / h);
    planework w{g,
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

} // namespace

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
