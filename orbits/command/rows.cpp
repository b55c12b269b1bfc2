// The rows of --at and --cycle: computed on all threads, one c each at a time, printed in
// the order the values were given, with the text each was given as.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orbits/command/command.h"
#include "orbits/command/files.h"
#include "orbits/command/progress.h"
#include "orbits/numbers/answer.h"
#include "orbits/numbers/section.h"
#include "orbits/numbers/threads.h"
#include "orbits/numbers/words.h"

constexpr int maxat = 4096; // the most values of c one run takes

double cfrom(const char *text, const char *what)
{
    char *end;
    double c = strtod(text, &end);
    if (end == text || *end || !acceptc(c)) {
        char msg[96];
        snprintf(msg, sizeof msg, "%s '%.40s' is not a c from %g to %g", what, text, cmin, cmax);
        fail(msg);
    }
    return c;
}

// Writes v with four decimals; an exponent that rounds to zero is 0.0000, never -0.0000.
static void exponent(double v) { printf("%.4f", unsignedzero(v, 4)); }

// Writes the number whose natural log of the magnitude is l, with the sign of s, as
// %.6e would: a multiplier far below the smallest double is still written.
static void fromlog(FILE *out, double l, double s)
{
    double e = std::floor(l / std::log(10.0)), m = std::exp(l - e * std::log(10.0));
    if (m >= 9.9999995) // rounds up to the next power of ten
        m /= 10, e += 1;
    fprintf(out, "%s%.6fe%s%02d", s < 0 ? "-" : "", m, e < 0 ? "-" : "+", int(std::fabs(e)));
}

// What a row of --at prints of an answer.
struct atrow {
    int period;
    double l[3], dimension, time, m1;
    double sum, divergence; // the spectrum's sum, and the mean divergence it is held to
    bool sumholds;
};

// The values of c, as given and as numbers, and what each row found.
static struct {
    const options *o;
    int n;
    char **text;
    double c[maxat];
    atrow at[maxat];     // --at
    int p;               // --cycle's p
    bool found[maxat];   // --cycle: whether Newton's method converged
    bool escaped[maxat]; // --cycle: whether the orbit escaped before there was one to find
    cycle cy[maxat];     // --cycle
} rows;

// Parses the values of c once, or fails naming the one that is not a c.
static void takec(char **cs, int n, const char *what)
{
    if (n == 0) {
        char msg[64];
        snprintf(msg, sizeof msg, "%s needs at least one c", what);
        fail(msg);
    }
    if (n > maxat) {
        char msg[64];
        snprintf(msg, sizeof msg, "too many values of c for %s (at most %d)", what, maxat);
        fail(msg);
    }
    rows.n = n, rows.text = cs;
    for (int i = 0; i < n; i++)
        rows.c[i] = cfrom(cs[i], "--at:");
}

static void atwork(int t, void *arg)
{
    int threads = *static_cast<int *>(arg);
    static thread_local answer an; // its running values are a few thousand bytes
    for (int i = t; i < rows.n; i += threads) {
        double xm[periodmaxima];
        analyse(rows.o->a, rows.o->b, rows.c[i], xm, periodmaxima, 0, &an);
        rows.at[i] = atrow{an.period,        {an.l[0], an.l[1], an.l[2]},
                           an.dimension,     an.cy.time,
                           an.cy.m1,         an.sum,
                           an.sp.divergence, an.sumholds};
        tick();
    }
}

// Runs work on as many threads as there are values of c, at most most.
static void onvalues(void (*work)(int, void *), const char *what, int most)
{
    int threads = most < rows.n ? most : rows.n;
    startprogress(rows.n, what);
    onthreads(threads, work, &threads);
    endprogress();
}

void atrows(const options *o, char **cs, int n)
{
    rows.o = o;
    takec(cs, n, "--at");
    onvalues(atwork, "values of c", o->threads);
    printf("c,period,lyapunov,lyapunov2,lyapunov3,dimension,time,multiplier\n");
    for (int i = 0; i < n; i++) {
        const atrow *an = &rows.at[i];
        printf("%s,", cs[i]);
        if (an->period == escapes) {
            printf("escapes,,,,,,\n");
            continue;
        }
        if (an->period > 0)
            printf("%d", an->period);
        else
            fputs(periodword(an->period), stdout);
        for (int k = 0; k < 3; k++)
            putchar(','), exponent(an->l[k]);
        printf(",%.3f,", an->dimension);
        if (an->period > 0)
            printf("%.6f,%.6f", an->time, an->m1);
        else
            putchar(',');
        putchar('\n');
        if (!an->sumholds)
            fprintf(stderr,
                    "%s: c = %s: the exponents sum to %.6f, but the mean divergence is %.6f\n", me,
                    cs[i], an->sum, an->divergence);
    }
}

static void cyclework(int t, void *arg)
{
    int threads = *static_cast<int *>(arg);
    for (int i = t; i < rows.n; i += threads) {
        double a = rows.o->a, b = rows.o->b;
        orbit o = startat(a, b, rows.c[i], startx, 0, 0);
        settle(&o, firstsettle);
        rows.escaped[i] = escaped(o.x, o.y, o.z);
        rows.found[i] =
            !rows.escaped[i] && nearestcycle(a, b, rows.c[i], rows.p, o.x, o.y, o.z, &rows.cy[i]);
        tick();
    }
}

static void pathrow(double t, double x, double y, double z, void *arg)
{
    fprintf(static_cast<FILE *>(arg), "%.6f,%.9f,%.9f,%.9f\n", t, x, y, z);
}

void cyclerows(const options *o, int p, char **cs, int n)
{
    rows.o = o;
    takec(cs, n, "--cycle");
    if (o->csv && n != 1)
        fail("--csv with --cycle writes one cycle: give one c");
    FILE *f = o->csv ? outfile(o->csv) : nullptr;
    rows.p = p;
    onvalues(cyclework, "values of c", o->threads);
    for (int i = 0; i < n; i++)
        if (!rows.found[i] && !rows.escaped[i]) {
            char msg[96];
            snprintf(msg, sizeof msg, "c = %.40s: Newton's method finds no %d-cycle", cs[i], p);
            fail(msg);
        }
    FILE *out = f == stdout ? stderr : stdout; // the rows make way for the cycle's path
    fprintf(out, "c,p,time,x,z,multiplier1,multiplier2,exponent\n");
    for (int i = 0; i < n; i++) {
        const cycle *cy = &rows.cy[i];
        if (rows.escaped[i]) {
            fprintf(out, "%s,%d,escapes,,,,,\n", cs[i], p);
            continue;
        }
        double e[2];
        cycleexponents(cy, e);
        fprintf(out, "%s,%d,%.6f,%.6f,%.6f,%.6f,", cs[i], p, cy->time, cy->x, cy->z, cy->m1);
        fromlog(out, cy->logm - std::log(std::fabs(cy->m1)), cy->m1); // the product is positive
        fprintf(out, ",%.6f\n", e[0]);
    }
    if (f) {
        const cycle *cy = &rows.cy[0];
        fprintf(f, "t,x,y,z\n");
        if (rows.found[0])
            pathof(o->a, o->b, rows.c[0], cy->x, cy->z, cy->time, pathrow, f);
        closeout(f);
    }
}
