// The orbit diagram as the command writes it: the picture, the CSV of every maximum, and
// the period doublings on stdout. Each chain's rows go to a piece of their own, joined in
// order once every column is done. With several ranks (orbits/command/ranks.h) chain j is rank
// j mod ranks's: each keeps its columns, and rank 0 collects them and takes them in the
// order of the chains, as one process takes them as they come.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "orbits/command/command.h"
#include "orbits/command/files.h"
#include "orbits/command/pieces.h"
#include "orbits/command/progress.h"
#include "orbits/command/ranks.h"
#include "orbits/numbers/diagram.h"
#include "orbits/numbers/doubling.h"
#include "orbits/numbers/threads.h"
#include "orbits/pictures/plot.h"
#include "orbits/pictures/png.h"

// The diagram: what the columns' callback writes to.
static struct {
    bool png; // count the maxima for the picture
    bool csv; // write each chain's CSV rows to its piece
    int m;    // maxima a column records
    columnend ends[maxcolumns];
    double c[2 * maxcolumns]; // the period doublings
    int p[2 * maxcolumns];
} out;

// A column as a rank keeps it for rank 0.
struct kept {
    column col;
    columnend end;
};

// With several ranks: this rank's columns, chain by chain, and where each column goes.
static struct {
    std::vector<kept> columns;
    std::vector<int> at; // by column
} mine;

// Paints, writes and counts a column of chain chain; rank 0's.
static void use(const column *col, int chain)
{
    if (out.png)
        plotmaxima(col->c, col->xm, col->n);
    if (out.csv) {
        for (int i = 0; i < col->n; i++)
            fprintf(piece(chain), "%.10g,%.6f\n", col->c, col->xm[i]);
        if (col->period == escapes) // said, rather than a column with no maxima
            fprintf(piece(chain), "%.10g,escapes\n", col->c);
    }
}

static void columndone(const column *col, int chain, void *)
{
    if (rankcount() > 1)
        mine.columns[mine.at[col->k]] = kept{*col, out.ends[col->k]};
    else
        use(col, chain);
    tick();
}

// Computes this rank's chains of n columns; on rank 0, uses every rank's columns in order.
static void computechains(const options *o, int n)
{
    const int ranks = rankcount(), rank = rankof(), chains = chainsof(n);
    if (ranks == 1) {
        diagram(o->a, o->b, o->from, o->to, n, o->maxima, o->threads, out.ends, columndone,
                nullptr);
        return;
    }
    // this rank's columns, chain by chain, and the size of every rank's part
    std::vector<long> sizes(ranks, 0);
    mine.at.assign(n, -1);
    int count = 0;
    for (int j = 0; j < chains; j++) {
        int k0 = chainstart(n, chains, j), k1 = chainstart(n, chains, j + 1);
        sizes[j % ranks] += (k1 - k0) * long(sizeof(kept));
        for (int k = k0; k < k1 && j % ranks == rank; k++)
            mine.at[k] = count++;
    }
    mine.columns.assign(rank == 0 ? n : count, kept{});
    diagramshare(o->a, o->b, o->from, o->to, n, o->maxima, rank, ranks, o->threads, out.ends,
                 columndone, nullptr);
    gather(mine.columns.data(), sizes.data());
    if (rank != 0)
        return;
    std::vector<long> next(ranks, 0); // the next column of each rank's part
    for (int q = 1; q < ranks; q++)
        next[q] = next[q - 1] + sizes[q - 1] / long(sizeof(kept));
    for (int j = 0; j < chains; j++)
        for (int k = chainstart(n, chains, j); k < chainstart(n, chains, j + 1); k++) {
            const kept *c = &mine.columns[next[j % ranks]++];
            out.ends[k] = c->end;
            use(&c->col, j);
            if (j % ranks != 0)
                tick();
        }
}

void drawdiagram(const options *o)
{
    double from = o->from, to = o->to;
    int n = o->columns, m = o->maxima, threads = o->threads;
    bool writer = rankof() == 0;
    FILE *pf = writer && o->png ? outfile(o->png) : nullptr;
    FILE *cf = writer && o->csv ? outfile(o->csv) : nullptr;
    out.png = pf, out.csv = cf, out.m = m;
    if (cf)
        openpieces(chainsof(n));
    if (pf)
        plotrange(from, to, m);
    if (writer)
        startprogress(n, "columns");
    computechains(o, n);
    if (!writer)
        return;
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
