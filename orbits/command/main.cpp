// roessler-orbits: what a, b and c do, on the viewer's own step.
//   roessler-orbits --at C [C ...]                 each c's period, exponents, dimension
//   roessler-orbits --cycle P --at C [C ...]       each c's P-cycle
//   roessler-orbits [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]
//   roessler-orbits --plane a|b [--bottom A] [--top B] [--rows N] ...
// The third form draws the orbit diagram, the fourth the parameter plane. Here the
// options are read and checked; each form is in orbits/command/command.h. The same main is
// roessler-orbits-mpi's, whose ranks share the diagram and the plane (orbits/command/ranks.h).

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/params.h"
#include "orbits/command/command.h"
#include "orbits/command/files.h"
#include "orbits/command/ranks.h"
#include "orbits/numbers/cycle.h"
#include "orbits/numbers/diagram.h"
#include "orbits/numbers/plane.h"
#include "orbits/numbers/simd.h"
#include "orbits/numbers/threads.h"

// Returns the whole number in text, 1...most, or fails naming the option and what it counts.
static int countfrom(const char *text, const char *what, int most, const char *noun)
{
    char *end;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (end == text || *end || errno || v < 1 || v > most) {
        char msg[128];
        snprintf(msg, sizeof msg, "%s '%.40s' is not a %s from 1 to %d", what, text, noun, most);
        fail(msg);
    }
    return int(v);
}

// Returns the value of a or b (name) in text, abmin...abmax, or fails naming the option.
static double abfrom(const char *text, const char *what, char name)
{
    char *end;
    double v = strtod(text, &end);
    if (end == text || *end || !(v >= abmin && v <= abmax)) {
        char msg[128];
        snprintf(msg, sizeof msg, "%s '%.40s' is not a value of %c from %g to %g", what, text, name,
                 abmin, abmax);
        fail(msg);
    }
    return v;
}

// Returns a model time in text, whole units from 1 to most, or fails naming the option.
static double timefrom(const char *text, const char *what, int most)
{
    return countfrom(text, what, most, "time in whole units");
}

int main(int argc, char **argv)
{
    startranks(&argc, &argv);
    static const option longs[] = {{"at", no_argument, nullptr, 'A'},
                                   {"cycle", required_argument, nullptr, 'y'},
                                   {"a", required_argument, nullptr, 'a'},
                                   {"b", required_argument, nullptr, 'b'},
                                   {"from", required_argument, nullptr, 'f'},
                                   {"to", required_argument, nullptr, 't'},
                                   {"columns", required_argument, nullptr, 'n'},
                                   {"maxima", required_argument, nullptr, 'm'},
                                   {"png", required_argument, nullptr, 'p'},
                                   {"csv", required_argument, nullptr, 'c'},
                                   {"plane", required_argument, nullptr, 'P'},
                                   {"bottom", required_argument, nullptr, 'B'},
                                   {"top", required_argument, nullptr, 'T'},
                                   {"rows", required_argument, nullptr, 'r'},
                                   {"settle", required_argument, nullptr, 'S'},
                                   {"run", required_argument, nullptr, 'R'},
                                   {"threads", required_argument, nullptr, 'j'},
                                   {"simd", required_argument, nullptr, 's'},
                                   {"resume", required_argument, nullptr, 'D'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {nullptr, 0, nullptr, 0}};
    int threads = threadshare(threadcount()); // the ranks of one machine share it
    options o{a0,  b0,        NAN,     NAN,     0,       percolumn,   0,        NAN,
              NAN, planerows, nullptr, nullptr, threads, planesettle, planerun, nullptr};
    bool at = false, range = false, seta = false, setb = false, setmaxima = false;
    bool planeonly = false; // --bottom, --top, --rows, --settle or --run
    const char *bottom = nullptr, *top = nullptr;
    int p = 0;
    char msg[128];
    opterr = 0; // our own one-line messages
    for (int c; (c = getopt_long(argc, argv, ":h", longs, nullptr)) != -1;) {
        switch (c) {
        case 'A':
            at = true;
            break;
        case 'y':
            p = countfrom(optarg, "--cycle:", maxcycle, "period");
            break;
        case 'a':
            o.a = abfrom(optarg, "--a:", 'a'), seta = true;
            break;
        case 'b':
            o.b = abfrom(optarg, "--b:", 'b'), setb = true;
            break;
        case 'f':
            o.from = cfrom(optarg, "--from:"), range = true;
            break;
        case 't':
            o.to = cfrom(optarg, "--to:"), range = true;
            break;
        case 'n':
            o.columns = countfrom(optarg, "--columns:", maxcolumns, "count"), range = true;
            break;
        case 'm':
            o.maxima = countfrom(optarg, "--maxima:", percolumn, "count");
            range = setmaxima = true;
            break;
        case 'p':
            o.png = optarg, range = true;
            break;
        case 'c':
            o.csv = optarg;
            break;
        case 'P':
            if (strcmp(optarg, "a") != 0 && strcmp(optarg, "b") != 0) {
                snprintf(msg, sizeof msg, "--plane: '%.40s' is not a or b", optarg);
                fail(msg);
            }
            o.plane = optarg[0];
            break;
        case 'B':
            bottom = optarg, planeonly = true;
            break;
        case 'T':
            top = optarg, planeonly = true;
            break;
        case 'r':
            o.rows = countfrom(optarg, "--rows:", maxgrid, "count"), planeonly = true;
            break;
        case 'S':
            o.settle = timefrom(optarg, "--settle:", 100000), planeonly = true;
            break;
        case 'R':
            o.run = timefrom(optarg, "--run:", 1000000), planeonly = true;
            break;
        case 'j':
            o.threads = countfrom(optarg, "--threads:", maxthreads, "count");
            break;
        case 's': {
            int s = simdnamed(optarg);
            if (s < 0 || !simdruns(s)) {
                snprintf(msg, sizeof msg, "--simd: '%.40s' is not an instruction set %s", optarg,
                         s < 0 ? "(scalar, sse2, avx2 or avx512)" : "this processor runs");
                fail(msg);
            }
            usesimd(s);
            break;
        }
        case 'D':
            o.resume = optarg;
            break;
        case 'h':
            if (rankof() == 0)
                help();
            fflush(stdout);
            endranks(0, true);
        case ':':
            snprintf(msg, sizeof msg, "option '%.40s' needs a value", argv[optind - 1]);
            fail(msg);
        default:
            snprintf(msg, sizeof msg, "unknown option '%.40s' (try --help)", argv[optind - 1]);
            fail(msg);
        }
    }
    cleanends();
    if (p && !at)
        fail("--cycle needs --at and the values of c");
    if (planeonly && !o.plane)
        fail("--bottom, --top, --rows, --settle and --run go with --plane");
    if (o.resume && !o.plane)
        fail("--resume goes with --plane");
    if (at && clustered())
        fail("--at and --cycle run on one machine: use roessler-orbits");
    if (o.png && o.csv && strcmp(o.png, "-") == 0 && strcmp(o.csv, "-") == 0)
        fail("--png and --csv cannot both be standard output");
    twofiles(o.png, o.csv);
    if (at) {
        if (range || o.plane || (o.csv && !p))
            fail(p ? "--cycle takes no diagram options but --csv"
                   : "--at takes no diagram options");
        if (p)
            cyclerows(&o, p, argv + optind, argc - optind);
        else
            atrows(&o, argv + optind, argc - optind);
    } else {
        if (optind < argc) {
            snprintf(msg, sizeof msg, "unexpected argument '%.40s' (try --help)", argv[optind]);
            fail(msg);
        }
        bool isplane = o.plane != 0;
        if (std::isnan(o.from))
            o.from = isplane ? planefrom : clow;
        if (std::isnan(o.to))
            o.to = isplane ? planeto : chigh;
        if (!o.columns)
            o.columns = isplane ? planecolumns : framew;
        if (!(o.from < o.to))
            fail("--from must be below --to");
        if (!o.png && !o.csv)
            o.png = isplane ? "roessler-plane.png" : "roessler-orbits.png";
        if (isplane) {
            if ((o.plane == 'a' && seta) || (o.plane == 'b' && setb)) {
                snprintf(msg, sizeof msg, "--plane %c runs over %c: give --%c for the other",
                         o.plane, o.plane, o.plane == 'a' ? 'b' : 'a');
                fail(msg);
            }
            if (setmaxima)
                fail("--maxima goes with the diagram, not the plane");
            o.bottom = bottom ? abfrom(bottom, "--bottom:", char(o.plane)) : planebottom;
            o.top = top ? abfrom(top, "--top:", char(o.plane)) : planetop;
            if (!(o.bottom < o.top))
                fail("--bottom must be below --top");
            failalike(false); // from here on, rank 0 alone writes files
            drawplane(&o);
        } else {
            failalike(false);
            drawdiagram(&o);
        }
    }
    // stdout complete before the files are put in place: a failure leaves none of them
    if (fflush(stdout) != 0 || ferror(stdout))
        fail("standard output", strerror(errno));
    putinplace();
    endranks(0, true);
}
