// The orbit diagram as the command writes it: the picture, the CSV of every maximum, and
// the period doublings on stdout. Each chain's rows go to a piece of their own, joined in
// order once every column is done.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orbits/command.h"
#include "orbits/diagram.h"
#include "orbits/doubling.h"
#include "orbits/files.h"
#include "orbits/pieces.h"
#include "orbits/plot.h"
#include "orbits/png.h"
#include "orbits/progress.h"
#include "orbits/threads.h"

// The diagram: what the columns' callback writes to.
static struct {
    bool png; // count the maxima for the picture
    bool csv; // write each chain's CSV rows to its piece
    int m;    // maxima a column records
    columnend ends[maxcolumns];
    double c[2 * maxcolumns]; // the period doublings
    int p[2 * maxcolumns];
} out;

static void columndone(const column *col, int chain, void *)
{
    if (out.png)
        plotmaxima(col->c, col->xm, col->n);
    if (out.csv) {
        for (int i = 0; i < col->n; i++)
            fprintf(piece(chain), "%.10g,%.6f\n", col->c, col->xm[i]);
        if (col->period == escapes) // said, rather than a column with no maxima
            fprintf(piece(chain), "%.10g,escapes\n", col->c);
    }
    tick();
}

void drawdiagram(const options *o)
{
    double from = o->from, to = o->to;
    int n = o->columns, m = o->maxima, threads = o->threads;
    FILE *pf = o->png ? outfile(o->png) : nullptr;
    FILE *cf = o->csv ? outfile(o->csv) : nullptr;
    out.png = pf, out.csv = cf, out.m = m;
    if (cf)
        openpieces(chainsof(n));
    if (pf)
        plotrange(from, to, m);
    startprogress(n, "columns");
    diagram(o->a, o->b, from, to, n, m, threads, out.ends, columndone, nullptr);
    endprogress();

    int found = doublings(o->a, o->b, out.ends, n, from, to, threads, out.c, out.p);
    if (cf) {
        fprintf(cf, "c,x\n");
        joinpieces(cf);
        closeout(cf);
    }
    if (pf) {
        plotdraw(out.c, found);
        if (!writepng(pf, &picture[0][0][0], framew, frameh))
            fail(o->png, errno ? strerror(errno) : "PNG error");
        closeout(pf);
    }
    FILE *list = cf == stdout || pf == stdout ? stderr : stdout; // stdout holds a file
    fprintf(list, "c,period,doubled\n");
    for (int i = 0; i < found; i++)
        fprintf(list, "%.4f,%d,%d\n", out.c[i], out.p[i], 2 * out.p[i]);
}
