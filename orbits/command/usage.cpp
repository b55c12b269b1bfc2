// --help: the synopsis, which the man pages begin with, and what each option does, for
// roessler-orbits and for roessler-orbits-mpi, which has no --at.

#include <cstdio>

#include "app/params.h"
#include "orbits/command/command.h"
#include "orbits/command/files.h"
#include "orbits/command/ranks.h"
#include "orbits/command/resume.h"
#include "orbits/numbers/branch.h"
#include "orbits/numbers/cycle.h"
#include "orbits/numbers/diagram.h"
#include "orbits/numbers/plane.h"
#include "orbits/numbers/threads.h"

void help()
{
    if (clustered())
        printf("Usage: mpirun -np N %s [--from A] [--to B] [--columns N] [--png FILE]\n"
               "                           [--csv FILE]\n"
               "       mpirun -np N %s --plane a|b [--bottom A] [--top B] [--rows N]\n"
               "                           [--from A] [--to B] [--columns N] [--resume DIR] ...\n"
               "\n"
               "The orbit diagram and the parameter plane of roessler-orbits, the same bytes,\n"
               "computed by the ranks of an MPI job (mpirun, or a batch scheduler's srun), each\n"
               "on --threads threads; rank 0 writes the files.\n",
               me, me);
    else
        printf("Usage: %s --at C [C ...]\n"
               "       %s [--from A] [--to B] [--columns N] [--png FILE] [--csv FILE]\n"
               "       %s --cycle P --at C [C ...] [--csv FILE]\n"
               "       %s --plane a|b [--bottom A] [--top B] [--rows N] [--from A] [--to B]\n"
               "                       [--columns N] [--png FILE] [--csv FILE] [--resume DIR]\n",
               me, me, me, me);
    if (!clustered())
        printf("       %s --cycle P --at C --follow V [--along c|a|b] [--csv FILE]\n"
               "       %s --curve doubling|fold --cycle P --at C --plane a|b [--bottom A]\n"
               "                       [--top B] [--csv FILE]\n",
               me, me);
    printf("\n"
           "The long-run behaviour of the Roessler system for c from %g to %g, with a and b\n"
           "from %g to %g (default %g each).\n"
           "\n"
           "  --a A, --b B   the parameters a and b, held fixed (the plane's other one)\n",
           cmin, cmax, abmin, abmax, a0);
    if (!clustered())
        printf(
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
            "                 FILE and one c, one period of it as t,x,y,z\n",
            maxcycle);
    if (!clustered())
        printf(
            "  --follow V     with --cycle P --at C: that cycle's branch, followed through c\n"
            "                 (or --along's parameter) from its start to V, round the folds\n"
            "                 where it turns back, one row a point on stdout (or --csv FILE):\n"
            "                 c,a,b,p,time,x,z,multiplier1,multiplier2,stable; the folds and\n"
            "                 period doublings it passes as c,a,b,kind,period on stderr (on\n"
            "                 stdout with --csv FILE), and why it stopped: at V, back at its\n"
            "                 start after a fold, where it was born from a cycle of half its\n"
            "                 period, lost, or after %d steps\n"
            "  --along c|a|b  the parameter --follow moves (default c); --a and --b start it\n"
            "  --curve KIND   with --cycle P --at C --plane a|b: the curve in the plane of c\n"
            "                 and a (or b) of the doubling, or the fold, of that cycle's branch\n"
            "                 nearest C in c, from --bottom to --top, as c,a,b,time\n",
            maxsteps);
    printf("  --from A       the orbit diagram from c = A (default %g; the plane's %g)\n"
           "  --to B         to c = B (default %g; the plane's %g), above A\n"
           "  --columns N    in N columns, 1 to %d (default %d; the plane's %d)\n"
           "  --png FILE     the diagram, or the plane, as an %dx%d PNG (when there is no\n"
           "                 --csv: roessler-orbits.png, or roessler-plane.png)\n"
           "  --csv FILE     the diagram's maxima of x, c,x (c,escapes for an orbit that\n"
           "                 escapes); the plane's points, c,a,b,period,lyapunov, row by row\n"
           "                 from the bottom; - is standard output\n"
           "  --maxima M     the diagram's maxima in each column, 1 to %d (default %d)\n"
           "  --plane a|b    the plane of c across and a (or b) up, each point's period, solved\n"
           "                 as --at solves it, and largest Lyapunov exponent\n"
           "  --bottom A     the plane from a (or b) = A (default %g)\n"
           "  --top B        to B (default %g), above A\n"
           "  --rows N       in N rows, 1 to %d (default %d)\n"
           "  --settle T     the model time each point of the plane settles for, from its left\n"
           "                 neighbour's orbit (default %g; the first of a chain: %g)\n"
           "  --run T        the model time of its exponent and its maxima (default %g)\n"
           "  --resume DIR   keep each finished block of %d rows of the plane in DIR, and take\n"
           "                 those DIR has from an earlier run of the same plane: a run that\n"
           "                 was stopped computes only what is missing, to the same bytes\n"
           "  --threads N    on N threads, 1 to %d (default: the processors it may run on%s)\n"
           "  --simd NAME    step with this instruction set: scalar, sse2, avx2 or avx512\n"
           "                 (default: the best this processor runs); every one gives the\n"
           "                 same numbers, bit for bit\n"
           "  -h, --help     this text\n"
           "\n",
           clow, planefrom, chigh, planeto, maxcolumns, framew, planecolumns, framew, frameh,
           percolumn, percolumn, planebottom, planetop, maxgrid, planerows, planesettle,
           firstsettle, planerun, blockrows, maxthreads,
           clustered()
               ? ",\n                 shared with the ranks of this machine that may run on them"
               : "");
    if (!clustered())
        printf("The diagram lists the period doublings it found on stdout (c,period,doubled);\n"
               "that list, and --cycle's rows, go to stderr when a file goes to stdout.\n");
    else
        printf("The diagram lists the period doublings it found on stdout (c,period,doubled);\n"
               "that list goes to stderr when a file goes to stdout.\n");
    if (clustered())
        printf("Exit status: 0 done, 2 a usage error, a file that cannot be written or a\n"
               "checkpoint of other options; another when a rank fails.\n");
    else
        printf("Exit status: 0 done, 2 a usage error, a file that cannot be written, a\n"
               "checkpoint of other options or a cycle that Newton's method does not find.\n");
}
