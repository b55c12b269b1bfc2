// The plane as the command writes it: the CSV of every point, row by row from the bottom,
// each row as soon as the rows before it are complete, and the picture. The rows are
// computed in rounds of as many blocks of blockrows rows as there are ranks
// (orbits/command/ranks.h), row i of a round on rank i mod ranks, so that memory stays flat however
// many points there are and rows of about the same cost go to each rank. Rank 0 collects each
// round, keeps its blocks in the checkpoint (--resume) and writes its rows; a block the checkpoint
// has is read from it instead (orbits/command/resume.h plans which).

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "orbits/command/command.h"
#include "orbits/command/fail.h"
#include "orbits/command/files.h"
#include "orbits/command/gridtext.h"
#include "orbits/command/picturefile.h"
#include "orbits/command/progress.h"
#include "orbits/command/ranks.h"
#include "orbits/command/resume.h"
#include "orbits/numbers/continuation/planecurves.h"
#include "orbits/numbers/orbit/words.h"
#include "orbits/numbers/sweeps/plane.h"
#include "orbits/pictures/planeplot.h"

namespace {

// The plane being drawn, its round, and what its points' callback writes to.
struct planeout {
    std::mutex lock;
    const planegrid *g = nullptr;
    FILE *csv = nullptr;                  // or null
    planepicture *pp = nullptr;           // or null
    progress pr;                          // the points done, rank 0's
    int j0 = 0, rows = 0, ranks = 1;      // the round's first row, its rows, the ranks sharing it
    std::vector<long> at;                 // rank 0: where each rank's rows begin in values
    std::vector<planevalue> values;       // rank 0: the round's; other ranks: their own rows
    std::vector<int> done;                // points done of each row of the round
    int next = 0;                         // the next row of the round to write
    std::vector<int> middle;              // with --curves: the periods of the middle row
    bool exactc = false, exactup = false; // the CSV's c, and its a or b up, in exact text
};

// Returns the values of row i of the round: the i / ranks-th row of rank i mod ranks.
planevalue *rowof(planeout *out, int i)
{
    long k = (i / out->ranks) * long(out->g->columns);
    return &out->values[(rankof() == 0 ? out->at[i % out->ranks] : 0) + k];
}

// Writes and paints row j of the plane.
void writerow(planeout *out, int j, const planevalue *v)
{
    for (int k = 0; k < out->g->columns; k++) {
        planepoint p{k, j, 0, 0, 0, v[k].period, v[k].lyap};
        planeparams(out->g, k, j, &p.a, &p.b, &p.c);
        if (out->csv) {
            bool upa = out->g->axis == 'a';
            putgridvalue(out->csv, p.c, out->exactc);
            fputc(',', out->csv);
            putgridvalue(out->csv, p.a, upa && out->exactup);
            fputc(',', out->csv);
            putgridvalue(out->csv, p.b, !upa && out->exactup);
            fputc(',', out->csv);
            char text[16];
            fputs(periodtext(p.period, text), out->csv);
            if (p.period == period::escapes)
                fputs(",\n", out->csv);
            else
                fprintf(out->csv, ",%.4f\n", unsignedzero(p.lyap, 4));
        }
        if (out->pp)
            planepaint(out->pp, &p);
        if (!out->middle.empty() && j == out->g->rows / 2)
            out->middle[k] = p.period;
    }
}

// Completes the picture pp: with most, the curves through the plane's middle row, of
// periods 1...most, over it.
void finishplane(planepicture *pp, const planegrid *g, const std::vector<int> &middle, int most,
                 int threads)
{
    std::vector<rowcurve> curves;
    if (most)
        rowcurves(g, g->rows / 2, middle.data(), most, threads, &curves);
    std::vector<drawnline> drawn;
    for (const rowcurve &pc : curves)
        drawnlines(&pc, g->axis, &drawn);
    std::vector<planeline> lines;
    for (const drawnline &l : drawn)
        lines.push_back(planeline{l.p, curvekindof(l.mu), l.c.data(), l.v.data(), int(l.c.size())});
    planefinish(pp, lines.data(), int(lines.size()));
}

// Writes the rows of the round that are complete, in order; rank 0's.
void writerows(planeout *out)
{
    for (; out->next < out->rows && out->done[out->next] == out->g->columns; out->next++)
        writerow(out, out->j0 + out->next, rowof(out, out->next));
}

void pointdone(const planepoint *p, void *arg)
{
    planeout *out = static_cast<planeout *>(arg);
    std::lock_guard<std::mutex> g(out->lock);
    int i = p->j - out->j0;
    rowof(out, i)[p->k] = planevalue{p->lyap, p->period, 0};
    out->done[i]++;
    if (rankof() == 0)
        writerows(out);
    tick(&out->pr);
}

// Computes rows j0...j1-1 on every rank, and on rank 0 keeps their blocks in dir (unless
// null) and writes them.
void computerows(planeout *out, int j0, int j1, int threads, const char *dir)
{
    const int n = out->g->columns, rank = rankof();
    out->j0 = j0, out->rows = j1 - j0, out->ranks = rankcount(), out->next = 0;
    std::vector<long> sizes(out->ranks);
    long all = 0;
    for (int q = 0; q < out->ranks; q++) {
        long rows = q < out->rows ? (out->rows - q + out->ranks - 1) / out->ranks : 0;
        out->at[q] = all, sizes[q] = rows * n * long(sizeof(planevalue)), all += rows * n;
    }
    out->values.assign(rank == 0 ? all : sizes[rank] / long(sizeof(planevalue)), planevalue{});
    out->done.assign(out->rows, 0);
    planeshare(out->g, j0 + rank, j1, out->ranks, threads, pointdone, out);
    gather(out->values.data(), sizes.data());
    if (rank != 0)
        return;
    for (int i = 0; i < out->rows; i++)
        if (i % out->ranks != 0) {
            out->done[i] = n;
            ticks(&out->pr, n);
        }
    if (dir) {
        std::vector<const planevalue *> rows;
        for (int i = 0; i < out->rows; i++)
            rows.push_back(rowof(out, i));
        resumekeep(dir, j0, j1, n, rows.data());
    }
    writerows(out);
}

// The options that fix every point of g, as the words of a command line.
void optionsof(const planegrid *g, char *text, int size)
{
    snprintf(text, size,
             "--plane %c --%c %s --from %s --to %s --columns %d --bottom %s --top %s --rows %d "
             "--settle %g --run %g",
             g->axis, g->axis == 'a' ? 'b' : 'a', exact(g->other).c_str(), exact(g->from).c_str(),
             exact(g->to).c_str(), g->columns, exact(g->bottom).c_str(), exact(g->top).c_str(),
             g->rows, g->settle, g->run);
}

} // namespace

void drawplane(const options *o)
{
    planegrid g{char(o->axis), o->axis == 'a' ? o->b : o->a,
                o->from,       o->to,
                o->columns,    o->bottom,
                o->top,        o->rows,
                o->settle,     o->run};
    bool writer = rankof() == 0;
    FILE *pf = writer && o->png ? outfile(o->png) : nullptr;
    std::unique_ptr<planepicture> pp(pf ? new planepicture : nullptr);
    planeout out;
    out.g = &g, out.csv = writer && o->csv ? outfile(o->csv) : nullptr, out.pp = pp.get();
    out.at.resize(rankcount());
    out.exactc = gridmerges(g.from, g.to, g.columns);
    out.exactup = gridmerges(g.bottom, g.top, g.rows);
    if (pf && o->curves)
        out.middle.assign(g.columns, 0);
    char how[512];
    optionsof(&g, how, sizeof how);

    const int blocks = blocksof(&g);
    std::vector<char> kept(blocks, 0); // the blocks the checkpoint has
    if (o->resume)
        resumeplan(o->resume, &g, kept.data());

    if (out.csv)
        fprintf(out.csv, "c,a,b,period,lyapunov\n");
    if (writer) {
        if (pp)
            planebegin(pp.get(), &g, o->width, o->height);
        startprogress(&out.pr, g.rows * g.columns, "points");
    }
    std::vector<planevalue> block;
    for (int b = 0; b < blocks;) {
        int j0 = blockstart(&g, b);
        if (kept[b]) {
            int j1 = blockstart(&g, b + 1);
            if (writer) {
                block.resize(long(j1 - j0) * g.columns);
                resumeload(o->resume, j0, long(block.size()), block.data());
                for (int j = j0; j < j1; j++)
                    writerow(&out, j, &block[long(j - j0) * g.columns]);
                ticks(&out.pr, int(block.size()));
            }
            b++;
            continue;
        }
        int e = roundend(kept.data(), blocks, b, rankcount());
        computerows(&out, j0, blockstart(&g, e), o->threads, o->resume);
        b = e;
    }
    if (!writer)
        return;
    endprogress(&out.pr);
    if (out.csv)
        closeout(out.csv);
    if (pf) {
        finishplane(pp.get(), &g, out.middle, o->curves, o->threads);
        // how the picture was made, so that a file found later says what it shows
        char made[600];
        snprintf(made, sizeof made, o->curves ? "%s --curves %d" : "%s", how, o->curves);
        writepicture(pf, o->png, &pp->pic, commandline(o, made));
    }
}
