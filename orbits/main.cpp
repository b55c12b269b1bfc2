// roessler-orbits: what c does, across its range, on the viewer's own step.
//   roessler-orbits --at C [C ...]     c,period,lyapunov for each c, as CSV on stdout
//   roessler-orbits [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]
// The second form draws the orbit diagram; on stdout it lists the period doublings it
// found. Read main at the bottom first, then atrows and draw.

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/params.h"
#include "orbits/diagram.h"
#include "orbits/doubling.h"
#include "orbits/files.h"
#include "orbits/pieces.h"
#include "orbits/plot.h"
#include "orbits/png.h"
#include "orbits/progress.h"
#include "orbits/threads.h"

// Prints the synopsis and what each option does.
static void help()
{
    printf("Usage: roessler-orbits --at C [C ...]\n"
           "       roessler-orbits [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]\n"
           "\n"
           "The long-run behaviour of the Roessler system (a = b = %g) for c from %g to %g.\n"
           "\n"
           "  --at C ...     for each c, in the order given: its period (maxima of x per repeat)\n"
           "                 or 'chaotic', and its largest Lyapunov exponent; CSV on stdout\n"
           "  --from A       the orbit diagram from c = A (default %g)\n"
           "  --to B         to c = B (default %g), above A\n"
           "  --columns N    in N columns, 1 to %d (default %d)\n"
           "  --png FILE     the diagram as an %dx%d PNG (default roessler-orbits.png when\n"
           "                 there is no --csv)\n"
           "  --csv FILE     every maximum of x it recorded, c,x, as CSV\n"
           "  -h, --help     this text\n"
           "\n"
           "The diagram lists the period doublings it found on stdout (c,period,doubled).\n"
           "Exit status: 0 done, 2 a usage error or a file that cannot be written.\n",
           a0, cmin, cmax, clow, chigh, maxcolumns, framew, framew, frameh);
}

// Returns c from text: all of it a number that the viewer accepts, or fails naming it.
static double cfrom(const char *text, const char *what)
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

// Returns the count in text, 1...most, or fails naming the option.
static int countfrom(const char *text, const char *what, int most)
{
    char *end;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (end == text || *end || errno || v < 1 || v > most) {
        char msg[96];
        snprintf(msg, sizeof msg, "%s '%.40s' is not a count from 1 to %d", what, text, most);
        fail(msg);
    }
    return int(v);
}

// Writes v with four decimals; an exponent that rounds to zero is 0.0000, never -0.0000.
static void printexponent(double v) { printf("%.4f", std::fabs(v) < 0.00005 ? 0.0 : v); }

// --at: the rows, computed on all threads, printed in the order given.
constexpr int maxat = 4096;

static struct {
    int n;
    double c[maxat];
    int period[maxat];
    double lyap[maxat];
} at;

static void atwork(int t, void *arg)
{
    int threads = *static_cast<int *>(arg);
    double xm[periodmaxima], half;
    for (int i = t; i < at.n; i += threads) {
        analyse(at.c[i], xm, periodmaxima, &at.period[i], &at.lyap[i], &half);
        tick();
    }
}

static void atrows(char **cs, int n)
{
    if (n == 0)
        fail("--at needs at least one c");
    if (n > maxat) {
        char msg[64];
        snprintf(msg, sizeof msg, "too many values of c for --at (at most %d)", maxat);
        fail(msg);
    }
    at.n = n;
    for (int i = 0; i < n; i++)
        at.c[i] = cfrom(cs[i], "--at:");
    int threads = threadcount() < n ? threadcount() : n;
    startprogress(n, "values of c");
    onthreads(threads, atwork, &threads);
    endprogress();
    printf("c,period,lyapunov\n");
    for (int i = 0; i < n; i++) {
        if (at.period[i] == chaotic)
            printf("%s,chaotic,", cs[i]);
        else
            printf("%s,%d,", cs[i], at.period[i]);
        printexponent(at.lyap[i]);
        putchar('\n');
    }
}

// The diagram: what the columns' callback writes to.
static struct {
    bool png; // count the maxima for the picture
    bool csv; // write each chain's CSV rows to its piece
    columnend ends[maxcolumns];
    double c[maxcolumns]; // the period doublings
    int p[maxcolumns];
} out;

static void columndone(const column *col, int chain, void *)
{
    if (out.png)
        plotmaxima(col->c, col->xm, col->n);
    if (out.csv)
        for (int i = 0; i < col->n; i++)
            fprintf(piece(chain), "%.10g,%.6f\n", col->c, col->xm[i]);
    tick();
}

static void draw(double from, double to, int n, const char *png, const char *csv)
{
    FILE *pf = png ? beside(png) : nullptr;
    FILE *cf = csv ? beside(csv) : nullptr;
    int threads = threadcount();
    out.png = pf, out.csv = cf;
    if (cf)
        openpieces(chainsof(n, threads));
    if (pf)
        plotrange(from, to);
    startprogress(n, "columns");
    diagram(from, to, n, threads, out.ends, columndone, nullptr);
    endprogress();

    int m = doublings(out.ends, n, from, to, threads, out.c, out.p);
    if (cf) {
        fprintf(cf, "c,x\n");
        joinpieces(cf);
        closeout(cf);
    }
    if (pf) {
        plotdraw(out.c, m);
        if (!writepng(pf, &picture[0][0][0], framew, frameh))
            fail(png, errno ? strerror(errno) : "PNG error");
        closeout(pf);
    }
    printf("c,period,doubled\n");
    for (int i = 0; i < m; i++)
        printf("%.4f,%d,%d\n", out.c[i], out.p[i], 2 * out.p[i]);
}

int main(int argc, char **argv)
{
    static const option longs[] = {
        {"at", no_argument, nullptr, 'a'},        {"from", required_argument, nullptr, 'f'},
        {"to", required_argument, nullptr, 't'},  {"columns", required_argument, nullptr, 'n'},
        {"png", required_argument, nullptr, 'p'}, {"csv", required_argument, nullptr, 'c'},
        {"help", no_argument, nullptr, 'h'},      {nullptr, 0, nullptr, 0}};
    bool at = false, range = false;
    double from = clow, to = chigh;
    int n = framew;
    const char *png = nullptr, *csv = nullptr;
    char msg[96];
    opterr = 0; // our own one-line messages
    for (int o; (o = getopt_long(argc, argv, ":h", longs, nullptr)) != -1;) {
        switch (o) {
        case 'a':
            at = true;
            break;
        case 'f':
            from = cfrom(optarg, "--from:"), range = true;
            break;
        case 't':
            to = cfrom(optarg, "--to:"), range = true;
            break;
        case 'n':
            n = countfrom(optarg, "--columns:", maxcolumns), range = true;
            break;
        case 'p':
            png = optarg, range = true;
            break;
        case 'c':
            csv = optarg, range = true;
            break;
        case 'h':
            help();
            return 0;
        case ':':
            snprintf(msg, sizeof msg, "option '%.40s' needs a value", argv[optind - 1]);
            fail(msg);
        default:
            snprintf(msg, sizeof msg, "unknown option '%.40s' (try --help)", argv[optind - 1]);
            fail(msg);
        }
    }
    cleanonsignal();
    if (at) {
        if (range)
            fail("--at takes no diagram options");
        atrows(argv + optind, argc - optind);
    } else {
        if (optind < argc) {
            snprintf(msg, sizeof msg, "unexpected argument '%.40s' (try --help)", argv[optind]);
            fail(msg);
        }
        if (!(from < to))
            fail("--from must be below --to");
        if (!png && !csv)
            png = "roessler-orbits.png";
        draw(from, to, n, png, csv);
    }
    // stdout complete before the files are put in place: a failure leaves none of them
    if (fflush(stdout) != 0 || ferror(stdout))
        fail("standard output", strerror(errno));
    putinplace();
    return 0;
}
