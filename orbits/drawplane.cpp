// The plane as the command writes it: the CSV of every point, row by row from the bottom,
// each row as soon as the rows before it are complete, and the picture. The rows are
// computed a block at a time, so that memory stays flat however many points there are.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "orbits/command.h"
#include "orbits/files.h"
#include "orbits/plane.h"
#include "orbits/planeplot.h"
#include "orbits/png.h"
#include "orbits/progress.h"

constexpr int blockrows = 32; // rows computed together

// What the points' callback writes to.
static struct {
    std::mutex lock;
    FILE *csv;
    bool png;
    int columns, j0;     // the block's first row
    int done[blockrows]; // points done of each of its rows
    int next;            // the next row to write
    planepoint point[blockrows][maxgrid];
} out;

// Writes a period as the CSV has it.
static void period(FILE *f, int p)
{
    if (p > 0)
        fprintf(f, "%d", p);
    else
        fputs(p == chaotic ? "chaotic" : p == rest ? "rest" : "escapes", f);
}

// Writes and paints the rows of the block that are complete, in order.
static void writerows()
{
    for (; out.next - out.j0 < blockrows && out.done[out.next - out.j0] == out.columns; out.next++)
        for (int k = 0; k < out.columns; k++) {
            const planepoint *p = &out.point[out.next - out.j0][k];
            if (out.csv) {
                fprintf(out.csv, "%.10g,%.10g,%.10g,", p->c, p->a, p->b);
                period(out.csv, p->period);
                if (p->period == escapes)
                    fputs(",\n", out.csv);
                else
                    fprintf(out.csv, ",%.4f\n", std::fabs(p->lyap) < 0.00005 ? 0.0 : p->lyap);
            }
            if (out.png)
                planepaint(p);
        }
}

static void pointdone(const planepoint *p, void *)
{
    std::lock_guard<std::mutex> g(out.lock);
    out.point[p->j - out.j0][p->k] = *p;
    out.done[p->j - out.j0]++;
    writerows();
    tick();
}

void drawplane(const options *o)
{
    planegrid g{char(o->plane), o->plane == 'a' ? o->b : o->a,
                o->from,        o->to,
                o->columns,     o->bottom,
                o->top,         o->rows,
                o->settle,      o->run};
    FILE *pf = o->png ? outfile(o->png) : nullptr;
    out.csv = o->csv ? outfile(o->csv) : nullptr;
    out.png = pf, out.columns = g.columns, out.next = 0;
    if (out.csv)
        fprintf(out.csv, "c,a,b,period,lyapunov\n");
    planebegin(&g);
    startprogress(g.rows * g.columns, "points");
    int chains = chainsofrow(&g);
    for (int j0 = 0; j0 < g.rows; j0 += blockrows) {
        int j1 = j0 + blockrows < g.rows ? j0 + blockrows : g.rows;
        out.j0 = j0;
        memset(out.done, 0, sizeof out.done);
        plane(&g, j0 * chains, j1 * chains, o->threads, pointdone, nullptr);
    }
    endprogress();
    if (out.csv)
        closeout(out.csv);
    if (pf) {
        planeend();
        // how the picture was made, so that a file found later says what it shows
        char how[512];
        snprintf(how, sizeof how,
                 "roessler-orbits --plane %c --%c %.10g --from %.10g --to %.10g --columns %d "
                 "--bottom %.10g --top %.10g --rows %d --settle %g --run %g",
                 g.axis, g.axis == 'a' ? 'b' : 'a', g.other, g.from, g.to, g.columns, g.bottom,
                 g.top, g.rows, g.settle, g.run);
        const char *texts[] = {"Software", "roessler-orbits " ROESSLER_VERSION, "Comment", how,
                               nullptr};
        if (!writepng(pf, &picture[0][0][0], framew, frameh, texts))
            fail(o->png, errno ? strerror(errno) : "PNG error");
        closeout(pf);
    }
}
