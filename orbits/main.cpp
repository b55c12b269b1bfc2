// roessler-orbits: what c does, across its range, on the viewer's own step.
//   roessler-orbits --at C [C ...]                 each c's period, exponents, dimension
//   roessler-orbits --cycle P --at C [C ...]       each c's P-cycle
//   roessler-orbits [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]
// The last form draws the orbit diagram; on stdout it lists the period doublings it
// found. Here the options are read and checked; each form is in orbits/command.h.

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/params.h"
#include "orbits/command.h"
#include "orbits/cycle.h"
#include "orbits/diagram.h"
#include "orbits/files.h"
#include "orbits/simd.h"
#include "orbits/threads.h"

// Prints the synopsis and what each option does.
static void help()
{
    printf("Usage: roessler-orbits --at C [C ...]\n"
           "       roessler-orbits [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]\n"
           "       roessler-orbits --cycle P --at C [C ...] [--csv FILE]\n"
           "\n"
           "The long-run behaviour of the Roessler system (a = b = %g) for c from %g to %g.\n"
           "\n"
           "  --at C ...     for each c, in the order given, a CSV row on stdout:\n"
           "                 c,period,lyapunov,lyapunov2,lyapunov3,dimension,time,multiplier\n"
           "                 period: maxima of x per repeat of its attracting cycle, solved by\n"
           "                 Newton's method, or 'chaotic', 'rest' or 'escapes'; the three\n"
           "                 Lyapunov exponents, largest first (a cycle's: 0 along it, then\n"
           "                 log|multiplier|/time of its two multipliers); their Kaplan-Yorke\n"
           "                 dimension; for a cycle its time and larger multiplier\n"
           "  --cycle P      with --at: for each c the P-cycle (P from 1 to %d) nearest its\n"
           "                 orbit, stable or not, as c,p,time,x,z,multiplier1,multiplier2,\n"
           "                 exponent: its period, its point on the section of x maxima (where\n"
           "                 y = -z), its multipliers and log|multiplier1|/time; with --csv\n"
           "                 FILE and one c, one period of it as t,x,y,z\n"
           "  --from A       the orbit diagram from c = A (default %g)\n"
           "  --to B         to c = B (default %g), above A\n"
           "  --columns N    in N columns, 1 to %d (default %d)\n"
           "  --png FILE     the diagram as an %dx%d PNG (default roessler-orbits.png when\n"
           "                 there is no --csv)\n"
           "  --csv FILE     every maximum of x it recorded, c,x, as CSV\n"
           "  --maxima M     the diagram's maxima in each column, 1 to %d (default %d)\n"
           "  --threads N    on N threads, 1 to %d (default: the processors it may run on)\n"
           "  --simd NAME    step with this instruction set: scalar, sse2, avx2 or avx512\n"
           "                 (default: the best this processor runs); every one gives the\n"
           "                 same numbers, bit for bit\n"
           "  -h, --help     this text\n"
           "\n"
           "The diagram lists the period doublings it found on stdout (c,period,doubled).\n"
           "Exit status: 0 done, 2 a usage error, a file that cannot be written or a cycle\n"
           "that Newton's method does not find.\n",
           a0, cmin, cmax, maxcycle, clow, chigh, maxcolumns, framew, framew, frameh, percolumn,
           percolumn, maxthreads);
}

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

int main(int argc, char **argv)
{
    static const option longs[] = {{"at", no_argument, nullptr, 'a'},
                                   {"cycle", required_argument, nullptr, 'y'},
                                   {"from", required_argument, nullptr, 'f'},
                                   {"to", required_argument, nullptr, 't'},
                                   {"columns", required_argument, nullptr, 'n'},
                                   {"maxima", required_argument, nullptr, 'm'},
                                   {"png", required_argument, nullptr, 'p'},
                                   {"csv", required_argument, nullptr, 'c'},
                                   {"threads", required_argument, nullptr, 'j'},
                                   {"simd", required_argument, nullptr, 's'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {nullptr, 0, nullptr, 0}};
    bool at = false, range = false; // range: an option of the diagram but --csv
    double from = clow, to = chigh;
    int n = framew, p = 0, m = percolumn, threads = threadcount();
    const char *png = nullptr, *csv = nullptr;
    char msg[128];
    opterr = 0; // our own one-line messages
    for (int o; (o = getopt_long(argc, argv, ":h", longs, nullptr)) != -1;) {
        switch (o) {
        case 'a':
            at = true;
            break;
        case 'y':
            p = countfrom(optarg, "--cycle:", maxcycle, "period");
            break;
        case 'f':
            from = cfrom(optarg, "--from:"), range = true;
            break;
        case 't':
            to = cfrom(optarg, "--to:"), range = true;
            break;
        case 'n':
            n = countfrom(optarg, "--columns:", maxcolumns, "count"), range = true;
            break;
        case 'p':
            png = optarg, range = true;
            break;
        case 'c':
            csv = optarg;
            break;
        case 'm':
            m = countfrom(optarg, "--maxima:", percolumn, "count"), range = true;
            break;
        case 'j':
            threads = countfrom(optarg, "--threads:", maxthreads, "count");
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
    if (p && !at)
        fail("--cycle needs --at and the values of c");
    if (at) {
        if (range || (csv && !p))
            fail(p ? "--cycle takes no diagram options but --csv"
                   : "--at takes no diagram options");
        if (p)
            cyclerows(p, argv + optind, argc - optind, csv, threads);
        else
            atrows(argv + optind, argc - optind, threads);
    } else {
        if (optind < argc) {
            snprintf(msg, sizeof msg, "unexpected argument '%.40s' (try --help)", argv[optind]);
            fail(msg);
        }
        if (!(from < to))
            fail("--from must be below --to");
        if (!png && !csv)
            png = "roessler-orbits.png";
        drawdiagram(from, to, n, m, threads, png, csv);
    }
    // stdout complete before the files are put in place: a failure leaves none of them
    if (fflush(stdout) != 0 || ferror(stdout))
        fail("standard output", strerror(errno));
    putinplace();
    return 0;
}
