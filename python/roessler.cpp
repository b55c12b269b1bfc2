// The module roessler: the orbit core's answers as Python values and NumPy arrays, from
// the same functions the command roessler-orbits calls for --at, --cycle, the diagram
// and --plane. Each function checks its arguments with the command's sentences, then
// computes with the interpreter's lock released: the core keeps no state between calls
// and prints nothing. Start reading at the module's definition at the bottom.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/params.h"
#include "orbits/numbers/answer.h"
#include "orbits/numbers/cycle.h"
#include "orbits/numbers/diagram.h"
#include "orbits/numbers/doubling.h"
#include "orbits/numbers/grid.h"
#include "orbits/numbers/orbit.h"
#include "orbits/numbers/plane.h"
#include "orbits/numbers/section.h"
#include "orbits/numbers/threads.h"
#include "orbits/numbers/words.h"
#include "python/picture.h"

namespace py = pybind11;

namespace {

// Raises ValueError with the sentence "name: 'v' is not what": the command's, with the
// Python parameter in place of the option.
[[noreturn]] void refuse(const char *name, const std::string &v, const std::string &what)
{
    throw py::value_error(std::string(name) + ": '" + v + "' is not " + what);
}

std::string shown(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

std::string range(double lo, double hi)
{
    char text[64];
    snprintf(text, sizeof text, "from %g to %g", lo, hi);
    return text;
}

double checkc(const char *name, double c)
{
    if (!acceptc(c))
        refuse(name, shown(c), "a c " + range(cmin, cmax));
    return c;
}

double checkab(const char *name, double v, char which)
{
    if (!(v >= abmin && v <= abmax))
        refuse(name, shown(v), std::string("a value of ") + which + " " + range(abmin, abmax));
    return v;
}

int checkcount(const char *name, long v, int most, const char *noun = "count")
{
    if (v < 1 || v > most)
        refuse(name, std::to_string(v), std::string("a ") + noun + " " + range(1, most));
    return int(v);
}

// The threads a call runs on: as --threads, the processors this process may run on unless
// given.
int threadsof(const py::object &threads)
{
    if (threads.is_none())
        return threadcount();
    return checkcount("threads", threads.cast<long>(), maxthreads);
}

// What a row of --at takes from an answer.
struct atrow {
    int period;
    double l[3], dimension, time, m1;
};

struct atwork {
    double a, b;
    const std::vector<double> *c;
    std::vector<atrow> *rows;
    int threads;
};

void atthread(int t, void *arg)
{
    const atwork *w = static_cast<const atwork *>(arg);
    answer an{};
    for (size_t i = t; i < w->c->size(); i += w->threads) {
        double xm[periodmaxima];
        analyse(w->a, w->b, (*w->c)[i], xm, periodmaxima, 0, &an);
        (*w->rows)[i] =
            atrow{an.period, {an.l[0], an.l[1], an.l[2]}, an.dimension, an.cy.time, an.cy.m1};
    }
}

py::object periodvalue(int period)
{
    if (period > 0)
        return py::int_(period);
    return py::str(periodword(period));
}

// The row of --at as an Answer: its fields the values the CSV prints, None where it prints
// nothing.
py::object answerof(const py::object &type, double c, const atrow *r)
{
    py::object none = py::none();
    if (r->period == escapes)
        return type(c, periodvalue(r->period), none, none, none, none);
    py::tuple l = py::make_tuple(unsignedzero(r->l[0], 4), unsignedzero(r->l[1], 4),
                                 unsignedzero(r->l[2], 4));
    bool solved = r->period > 0; // a cycle's time and multiplier
    return type(c, periodvalue(r->period), l, r->dimension, solved ? py::float_(r->time) : none,
                solved ? py::float_(r->m1) : none);
}

py::object at(py::object cs, double a, double b, py::object threads)
{
    checkab("a", a, 'a'), checkab("b", b, 'b');
    int most = threadsof(threads);
    bool one = !py::isinstance<py::iterable>(cs) || // a number, NumPy's scalars too
               (py::isinstance<py::array>(cs) && py::array(cs).ndim() == 0);
    std::vector<double> c;
    if (one)
        c.push_back(cs.cast<double>());
    else
        for (py::handle v : cs)
            c.push_back(v.cast<double>());
    for (double v : c)
        checkc("c", v);
    std::vector<atrow> rows(c.size());
    atwork w{a, b, &c, &rows, most < int(c.size()) ? most : int(c.size())};
    if (!c.empty()) {
        py::gil_scoped_release free;
        onthreads(w.threads, atthread, &w);
    }
    py::object type = py::module_::import("roessler").attr("Answer");
    if (one)
        return answerof(type, c[0], &rows[0]);
    py::list out;
    for (size_t i = 0; i < c.size(); i++)
        out.append(answerof(type, c[i], &rows[i]));
    return out;
}

void pathpoint(double t, double x, double y, double z, void *arg)
{
    std::vector<double> *path = static_cast<std::vector<double> *>(arg);
    path->insert(path->end(), {t, x, y, z});
}

py::object cycleof(int p, double c, double a, double b, py::object threads)
{
    checkcount("p", p, maxcycle, "period");
    checkc("c", c), checkab("a", a, 'a'), checkab("b", b, 'b');
    threadsof(threads); // one c is one search
    cycle cy{};
    bool out, found = false;
    std::vector<double> path;
    {
        py::gil_scoped_release free;
        orbit o = startat(a, b, c, startx, 0, 0);
        settle(&o, firstsettle);
        out = escaped(o.x, o.y, o.z);
        found = !out && nearestcycle(a, b, c, p, o.x, o.y, o.z, &cy);
        if (found)
            pathof(a, b, c, cy.x, cy.z, cy.time, pathpoint, &path);
    }
    if (!found && !out)
        throw py::value_error("c = " + shown(c) + ": Newton's method finds no " +
                              std::to_string(p) + "-cycle");
    py::object type = py::module_::import("roessler").attr("Cycle");
    py::array_t<double> txyz({py::ssize_t(path.size() / 4), py::ssize_t(4)});
    std::copy(path.begin(), path.end(), txyz.mutable_data());
    py::object none = py::none();
    if (out)
        return type(none, none, none, none, none, txyz);
    double e[2];
    cycleexponents(&cy, e);
    return type(cy.time, cy.x, cy.z, py::make_tuple(cy.m1, cy.m2), e[0], txyz);
}

// Checks a range of c across n columns, as the diagram's and the plane's options are.
void checkacross(double from, double to, int n)
{
    checkc("start", from), checkc("stop", to);
    if (!(from < to))
        throw py::value_error("start must be below stop");
    if (!distinctcells(from, to, n))
        throw py::value_error("start and stop are too close for " + std::to_string(n) +
                              " columns of distinct c");
}

// The diagram's columns as they come, each in its own place.
struct columns {
    std::vector<std::vector<double>> xm; // by column: its maxima, NaN last for an escape
    std::vector<double> c;
};

void columndone(const column *col, int, void *arg)
{
    columns *cs = static_cast<columns *>(arg);
    std::vector<double> &xm = cs->xm[col->k];
    xm.assign(col->xm, col->xm + col->n);
    if (col->period == escapes)
        xm.push_back(NAN);
    cs->c[col->k] = col->c;
}

py::object diagramof(double from, double to, int n, int m, double a, double b, py::object threads)
{
    checkcount("columns", n, maxcolumns), checkcount("maxima", m, percolumn);
    checkab("a", a, 'a'), checkab("b", b, 'b');
    checkacross(from, to, n);
    int most = threadsof(threads);
    columns cs{std::vector<std::vector<double>>(n), std::vector<double>(n)};
    std::vector<columnend> ends(n);
    std::vector<double> dc(2 * n);
    std::vector<int> dp(2 * n);
    int found;
    {
        py::gil_scoped_release free;
        diagram(a, b, from, to, n, m, most, ends.data(), columndone, &cs);
        found = doublings(a, b, ends.data(), n, from, to, most, dc.data(), dp.data());
    }
    size_t rows = 0;
    for (const std::vector<double> &x : cs.xm)
        rows += x.size();
    py::array_t<double> c{py::ssize_t(rows)}, x{py::ssize_t(rows)};
    double *pc = c.mutable_data(), *px = x.mutable_data();
    for (int k = 0; k < n; k++)
        for (double v : cs.xm[k])
            *pc++ = cs.c[k], *px++ = v;
    py::list doubled;
    for (int i = 0; i < found; i++)
        doubled.append(py::make_tuple(dc[i], dp[i], 2 * dp[i]));
    return py::module_::import("roessler").attr("Diagram")(c, x, doubled);
}

// The plane's points as they come, row j's at j * columns.
struct points {
    int columns;
    int *period;
    double *lyap;
};

void pointdone(const planepoint *p, void *arg)
{
    points *ps = static_cast<points *>(arg);
    long i = long(p->j) * ps->columns + p->k;
    ps->period[i] = p->period;
    ps->lyap[i] = p->period == escapes ? NAN : unsignedzero(p->lyap, 4);
}

py::dict planeof(const std::string &axis, double from, double to, int columns, double bottom,
                 double top, int rows, double a, double b, long settle, long run,
                 py::object threads)
{
    if (axis != "a" && axis != "b")
        refuse("axis", axis, "a or b");
    char up = axis[0];
    checkcount("columns", columns, maxgrid), checkcount("rows", rows, maxgrid);
    checkcount("settle", settle, 100000), checkcount("run", run, 1000000);
    if (up == 'a')
        checkab("b", b, 'b');
    else
        checkab("a", a, 'a');
    checkacross(from, to, columns);
    checkab("bottom", bottom, up), checkab("top", top, up);
    if (!(bottom < top))
        throw py::value_error("bottom must be below top");
    if (!distinctcells(bottom, top, rows))
        throw py::value_error("bottom and top are too close for " + std::to_string(rows) +
                              " rows of distinct " + axis);
    int most = threadsof(threads);
    planegrid g{};
    g.axis = up, g.other = up == 'a' ? b : a, g.from = from, g.to = to, g.columns = columns;
    g.bottom = bottom, g.top = top, g.rows = rows, g.settle = double(settle), g.run = double(run);
    py::array_t<int> period({py::ssize_t(rows), py::ssize_t(columns)});
    py::array_t<double> lyap({py::ssize_t(rows), py::ssize_t(columns)});
    points ps{columns, period.mutable_data(), lyap.mutable_data()};
    {
        py::gil_scoped_release free;
        plane(&g, 0, rows * chainsofrow(&g), most, pointdone, &ps);
    }
    py::array_t<double> c(columns), v(rows);
    double pa, pb, pcv;
    for (int k = 0; k < columns; k++)
        planeparams(&g, k, 0, &pa, &pb, &pcv), c.mutable_data()[k] = pcv;
    for (int j = 0; j < rows; j++)
        planeparams(&g, 0, j, &pa, &pb, &pcv), v.mutable_data()[j] = up == 'a' ? pa : pb;
    py::dict out;
    out["c"] = c, out[axis.c_str()] = v, out["period"] = period, out["lyapunov"] = lyap;
    return out;
}

py::str periodwordof(int k)
{
    if (k > 0)
        return py::str(std::to_string(k));
    const char *w = periodword(k);
    if (!w)
        throw py::value_error("k: '" + std::to_string(k) + "' is not a period or its code");
    return py::str(w);
}

py::array_t<unsigned char> pictureof(double c, long r)
{
    checkc("c", c);
    if (r < 0 || r > 32767)
        refuse("r", std::to_string(r), "a start value from 0 to 32767");
    py::array_t<unsigned char> rgb({py::ssize_t(frameh), py::ssize_t(framew), py::ssize_t(3)});
    auto *to = reinterpret_cast<unsigned char(*)[framew][3]>(rgb.mutable_data());
    {
        py::gil_scoped_release free;
        drawpicture(c, int(r), to);
    }
    return rgb;
}

} // namespace

PYBIND11_MODULE(roessler, m)
{
    m.doc() = "The Roessler system's orbit core: each c's period, exponents and cycles, the "
              "orbit diagram and the parameter plane, as roessler-orbits computes them.";
    py::object tuple = py::module_::import("collections").attr("namedtuple");
    m.attr("Answer") = tuple("Answer", "c period lyapunov dimension time multiplier");
    m.attr("Cycle") = tuple("Cycle", "time x z multipliers exponent orbit");
    m.attr("Diagram") = tuple("Diagram", "c x doublings");
    m.attr("chaotic") = chaotic, m.attr("rest") = rest, m.attr("escapes") = escapes;
    m.attr("periodic") = periodic;
    using py::arg;
    double a = a0, b = b0; // the viewer's, at start
    m.def("at", &at, arg("c"), arg("a") = a, arg("b") = b, arg("threads") = py::none(),
          "What c does in the long run, as a row of roessler-orbits --at: an Answer, or a list "
          "of them for a sequence of c.");
    m.def("cycle", &cycleof, arg("p"), arg("c"), arg("a") = a, arg("b") = b,
          arg("threads") = py::none(),
          "The p-cycle nearest the settled orbit of c, as roessler-orbits --cycle: a Cycle "
          "with one period of it as an (n, 4) array of t, x, y, z.");
    m.def("diagram", &diagramof, arg("start") = clow, arg("stop") = chigh, arg("columns") = framew,
          arg("maxima") = percolumn, arg("a") = a, arg("b") = b, arg("threads") = py::none(),
          "The orbit diagram's maxima of x, as roessler-orbits --csv writes them, and its "
          "period doublings (c, period, doubled).");
    m.def("plane", &planeof, arg("axis"), arg("start") = planefrom, arg("stop") = planeto,
          arg("columns") = planecolumns, arg("bottom") = planebottom, arg("top") = planetop,
          arg("rows") = planerows, arg("a") = a, arg("b") = b, arg("settle") = long(planesettle),
          arg("run") = long(planerun), arg("threads") = py::none(),
          "The plane of c across and a or b up, as roessler-orbits --plane: a dict of c, the "
          "axis, period (rows, columns; row 0 the bottom) and lyapunov.");
    m.def("picture", &pictureof, arg("c"), arg("r"),
          "The viewer's frame after its whole pass of c from the start value r (0...32767, "
          "the page's &r=), as a (600, 800, 3) uint8 array of RGB, rows top to bottom.");
    m.def("periodword", &periodwordof, arg("k"),
          "The CSV's word for a period code, or the period as text.");
}
