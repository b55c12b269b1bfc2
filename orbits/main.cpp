// roessler-orbits: what c does, across its range, on the viewer's own step.
//   roessler-orbits --at C [C ...]     c,period,lyapunov for each c, as CSV on stdout
//   roessler-orbits [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]
// The second form draws the orbit diagram; on stdout it lists the period doublings it
// found. Read main at the bottom first, then atrows and draw.

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/params.h"
#include "orbits/diagram.h"
#include "orbits/plot.h"
#include "orbits/png.h"

static const char *const me = "roessler-orbits";

static const char usage[] = "\
Usage: roessler-orbits --at C [C ...]\n\
       roessler-orbits [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]\n\
\n\
The long-run behaviour of the Roessler system (a = b = 0.2) for c from 1.999 to 20.01.\n\
\n\
  --at C ...     for each c, in the order given: its period (maxima of x per repeat)\n\
                 or 'chaotic', and its largest Lyapunov exponent; CSV on stdout\n\
  --from A       the orbit diagram from c = A (default 2)\n\
  --to B         to c = B (default 20), above A\n\
  --columns N    in N columns, 1 to 4096 (default 800)\n\
  --png FILE     the diagram as an 800x600 PNG (default roessler-orbits.png when\n\
                 there is no --csv)\n\
  --csv FILE     every maximum of x it recorded, c,x, as CSV\n\
  -h, --help     this text\n\
\n\
The diagram lists the period doublings it found on stdout (c,period,doubled).\n\
Exit status: 0 done, 2 a usage error or a file that cannot be written.\n";

// The temporary files beside the targets, removed if the program is stopped.
static char tmppng[PATH_MAX], tmpcsv[PATH_MAX];

[[noreturn]] static void fail(const char *what, const char *detail)
{
    fprintf(stderr, "%s: %s%s%s\n", me, what, detail ? ": " : "", detail ? detail : "");
    if (tmppng[0])
        unlink(tmppng);
    if (tmpcsv[0])
        unlink(tmpcsv);
    exit(2);
}

static void stopped(int sig)
{
    if (tmppng[0])
        unlink(tmppng);
    if (tmpcsv[0])
        unlink(tmpcsv);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Returns c from text: all of it a number that the viewer accepts, or fails naming it.
static double cfrom(const char *text, const char *what)
{
    char *end;
    errno = 0;
    double c = strtod(text, &end);
    if (end == text || *end || !acceptc(c)) {
        char msg[96];
        snprintf(msg, sizeof msg, "%s '%.40s' is not a c from %g to %g", what, text, cmin, cmax);
        fail(msg, nullptr);
    }
    return c;
}

// Opens a temporary file beside path, its name in tmp; fails when it cannot, or when
// path could not be replaced by it.
static FILE *beside(const char *path, char *tmp)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) // the rename at the end would fail
        fail(path, strerror(EISDIR));
    if (snprintf(tmp, PATH_MAX, "%s.XXXXXX", path) >= PATH_MAX)
        fail("file name too long", path);
    int fd = mkstemp(tmp);
    if (fd < 0) {
        tmp[0] = 0;
        fail(path, strerror(errno));
    }
    mode_t mask = umask(0); // mkstemp makes it 0600; a new file would be 0666 less the umask
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE *f = fdopen(fd, "w");
    if (!f)
        fail(path, strerror(errno));
    return f;
}

// Closes f, which holds all of tmp; fails, removing the temporary files, when the file
// did not take all of it.
static void closeout(FILE *f, const char *path)
{
    bool ok = fflush(f) == 0 && !ferror(f);
    int err = errno;
    if (fclose(f) != 0 && ok)
        ok = false, err = errno;
    if (!ok)
        fail(path, strerror(err));
}

// Renames the complete tmp onto path; fails, removing what is left, when it cannot.
static void putinplace(char *tmp, const char *path)
{
    if (rename(tmp, path) != 0)
        fail(path, strerror(errno));
    tmp[0] = 0;
}

static int threadcount()
{
    unsigned n = std::thread::hardware_concurrency();
    return n < 1 ? 1 : n > unsigned(maxthreads) ? maxthreads : int(n);
}

// Progress on stderr while long work goes on, when stderr is a terminal: "12 of 800
// columns", from whichever thread finished the last piece.
static struct {
    bool on;
    const char *what;
    int done, of;
    std::mutex lock;
} progress;

static void startprogress(int of, const char *what)
{
    progress.on = isatty(2), progress.what = what, progress.done = 0, progress.of = of;
}

static void tick()
{
    if (!progress.on)
        return;
    std::lock_guard<std::mutex> g(progress.lock);
    fprintf(stderr, "\r%s: %d of %d %s", me, ++progress.done, progress.of, progress.what);
}

static void endprogress()
{
    if (progress.on)
        fputc('\n', stderr);
}

// --at: the rows, computed on all threads, printed in the order given.
constexpr int maxat = 4096;
static int atperiod[maxat];
static double atlyap[maxat];

static void atwork(char **cs, int n, int t, int threads)
{
    static double xm[maxthreads][periodmaxima];
    for (int i = t; i < n; i += threads) {
        double half;
        analyse(atof(cs[i]), xm[t], periodmaxima, &atperiod[i], &atlyap[i], &half);
        tick();
    }
}

static void atrows(char **cs, int n)
{
    if (n == 0)
        fail("--at needs at least one c", nullptr);
    if (n > maxat)
        fail("too many values of c for --at (at most 4096)", nullptr);
    for (int i = 0; i < n; i++)
        cfrom(cs[i], "--at:");
    int threads = std::min(threadcount(), n);
    startprogress(n, "values of c");
    std::thread pool[maxthreads];
    for (int t = 1; t < threads; t++)
        pool[t] = std::thread(atwork, cs, n, t, threads);
    atwork(cs, n, 0, threads);
    for (int t = 1; t < threads; t++)
        pool[t].join();
    endprogress();
    printf("c,period,lyapunov\n");
    for (int i = 0; i < n; i++) {
        double l = std::fabs(atlyap[i]) < 0.00005 ? 0.0 : atlyap[i]; // never -0.0000
        if (atperiod[i] == chaotic)
            printf("%s,chaotic,%.4f\n", cs[i], l);
        else
            printf("%s,%d,%.4f\n", cs[i], atperiod[i], l);
    }
}

// The diagram: what the columns' callback writes to.
static struct {
    bool png;                       // count the maxima for the picture
    FILE *rows[lanes * maxthreads]; // each chain's CSV rows, in order, or none
} out;

static void columndone(const column *col, int chain, void *)
{
    if (out.png)
        plotmaxima(col->c, col->xm, col->n);
    if (FILE *f = out.rows[chain])
        for (int i = 0; i < col->n; i++)
            fprintf(f, "%.10g,%.6f\n", col->c, col->xm[i]);
    tick();
}

static void draw(double from, double to, int n, const char *png, const char *csv)
{
    FILE *pf = png ? beside(png, tmppng) : nullptr;
    FILE *cf = csv ? beside(csv, tmpcsv) : nullptr;
    int threads = threadcount();
    int chains = chainsof(n, threads);
    out.png = pf;
    for (int j = 0; j < chains; j++)
        if (cf && !(out.rows[j] = tmpfile()))
            fail("cannot make a temporary file", strerror(errno));
    if (pf)
        plotrange(from, to);
    startprogress(n, "columns");
    diagram(from, to, n, threads, columndone, nullptr);
    endprogress();

    static double c[maxcolumns];
    static int p[maxcolumns];
    int m = doublings(threads, c, p);
    if (cf) {
        fprintf(cf, "c,x\n");
        char buf[1 << 16];
        for (int j = 0; j < chains; j++) {
            rewind(out.rows[j]);
            for (size_t got; (got = fread(buf, 1, sizeof buf, out.rows[j])) > 0;)
                fwrite(buf, 1, got, cf);
            if (ferror(out.rows[j]))
                fail("cannot read back a temporary file", strerror(errno));
            fclose(out.rows[j]);
        }
        closeout(cf, csv);
    }
    if (pf) {
        plotdraw(c, m);
        if (!writepng(pf, &picture[0][0][0], picw, pich))
            fail(png, errno ? strerror(errno) : "PNG error");
        closeout(pf, png);
    }
    // both complete before either is put in place: a failure leaves neither
    if (cf)
        putinplace(tmpcsv, csv);
    if (pf)
        putinplace(tmppng, png);
    printf("c,period,doubled\n");
    for (int i = 0; i < m; i++)
        printf("%.4f,%d,%d\n", c[i], p[i], 2 * p[i]);
}

int main(int argc, char **argv)
{
    static const option longs[] = {
        {"at", no_argument, nullptr, 'a'},        {"from", required_argument, nullptr, 'f'},
        {"to", required_argument, nullptr, 't'},  {"columns", required_argument, nullptr, 'n'},
        {"png", required_argument, nullptr, 'p'}, {"csv", required_argument, nullptr, 'c'},
        {"help", no_argument, nullptr, 'h'},      {nullptr, 0, nullptr, 0}};
    bool at = false, range = false;
    double from = 2, to = 20;
    int n = 800;
    const char *png = nullptr, *csv = nullptr;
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
        case 'n': {
            char *end;
            errno = 0;
            long v = strtol(optarg, &end, 10);
            if (end == optarg || *end || errno || v < 1 || v > maxcolumns) {
                char msg[96];
                snprintf(msg, sizeof msg, "--columns: '%.40s' is not a count from 1 to %d", optarg,
                         maxcolumns);
                fail(msg, nullptr);
            }
            n = int(v), range = true;
            break;
        }
        case 'p':
            png = optarg, range = true;
            break;
        case 'c':
            csv = optarg, range = true;
            break;
        case 'h':
            fputs(usage, stdout);
            return 0;
        case ':': {
            char msg[96];
            snprintf(msg, sizeof msg, "option '%.40s' needs a value", argv[optind - 1]);
            fail(msg, nullptr);
        }
        default: {
            char msg[96];
            snprintf(msg, sizeof msg, "unknown option '%.40s' (try --help)", argv[optind - 1]);
            fail(msg, nullptr);
        }
        }
    }
    signal(SIGINT, stopped);
    signal(SIGTERM, stopped);
    signal(SIGHUP, stopped);
    if (at) {
        if (range)
            fail("--at takes no diagram options", nullptr);
        atrows(argv + optind, argc - optind);
    } else {
        if (optind < argc) {
            char msg[96];
            snprintf(msg, sizeof msg, "unexpected argument '%.40s' (try --help)", argv[optind]);
            fail(msg, nullptr);
        }
        if (!(from < to))
            fail("--from must be below --to", nullptr);
        if (!png && !csv)
            png = "roessler-orbits.png";
        draw(from, to, n, png, csv);
    }
    if (fflush(stdout) != 0 || ferror(stdout))
        fail("standard output", strerror(errno));
    return 0;
}
