// The module roessler: the orbit core's answers as Python values and NumPy arrays, from
// the same functions the command roessler-orbits calls for --at, --cycle, the diagram
// and --plane. Each function checks its arguments with the command's sentences, then
// computes with the interpreter's lock released, looking for Ctrl-C between the core's
// pieces of work: the core keeps no state between calls and prints nothing. Start reading
// at the module's definition at the bottom.

#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/params.h"
#include "orbits/command/values.h"
#include "orbits/numbers/continuation/branch.h"
#include "orbits/numbers/continuation/reach.h"
#include "orbits/numbers/continuation/switching.h"
#include "orbits/numbers/cycles/answer.h"
#include "orbits/numbers/cycles/cycle.h"
#include "orbits/numbers/lanes/threads.h"
#include "orbits/numbers/orbit/grid.h"
#include "orbits/numbers/orbit/orbit.h"
#include "orbits/numbers/orbit/section.h"
#include "orbits/numbers/orbit/words.h"
#include "orbits/numbers/proofs/chaos.h"
#include "orbits/numbers/proofs/prove.h"
#include "orbits/numbers/sweeps/diagram.h"
#include "orbits/numbers/sweeps/doubling.h"
#include "orbits/numbers/sweeps/plane.h"
#include "python/modulesource.h"
#include "python/picture.h"
#include "trajectory/pass.h"

namespace py = pybind11;

namespace {

// Raises ValueError with the command's sentence for the value v, as shown, that r refuses:
// "name: 'v' is not" what r takes, with the Python parameter in place of the option.
[[noreturn]] void refuse(const char *name, const std::string &v, const rule &r)
{
    throw py::value_error(refusal(name, v, r));
}

// Raises TypeError: "name must be what, not" the type of v.
[[noreturn]] void wrongtype(const std::string &name, const char *what, py::handle v)
{
    throw py::type_error(name + " must be " + what + ", not " + Py_TYPE(v.ptr())->tp_name);
}

std::string shown(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

// The repr of v, cut short where it is too long for a sentence (an int of 400 digits).
std::string shown(py::handle v)
{
    std::string r = py::repr(v).cast<std::string>();
    return r.size() > 24 ? r.substr(0, 20) + "..." : r;
}

// Returns whether v is one real number: a float, an int or what converts to a float as they
// do, NumPy's scalars and 0-d arrays too, but neither text nor a complex number.
bool isreal(py::handle v)
{
    PyObject *o = v.ptr();
    if (PyFloat_Check(o) || PyLong_Check(o))
        return true;
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o) || PyComplex_Check(o))
        return false;
    if (py::isinstance<py::array>(v)) {
        py::array a = py::reinterpret_borrow<py::array>(v);
        return a.ndim() == 0 && std::string("biuf").find(a.dtype().kind()) != std::string::npos;
    }
    py::module_ numbers = py::module_::import("numbers"); // NumPy's complex types are Complex
    if (py::isinstance(v, numbers.attr("Complex")) && !py::isinstance(v, numbers.attr("Real")))
        return false;
    PyNumberMethods *nb = Py_TYPE(o)->tp_as_number;
    return nb && (nb->nb_float || nb->nb_index);
}

// Returns the real number v as a double: raises TypeError for anything else, and ValueError
// with r's sentence when it is too large for a double.
double realof(const char *name, py::handle v, const rule &r)
{
    if (!isreal(v))
        wrongtype(name, "a number", v);
    double d = PyFloat_AsDouble(v.ptr());
    if (d == -1 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError))
            throw py::error_already_set();
        PyErr_Clear();
        refuse(name, shown(v), r);
    }
    return d;
}

// Returns d, a value that r takes, or raises ValueError with r's sentence.
double checked(const char *name, double d, const rule &r)
{
    if (!within(r, d))
        refuse(name, shown(d), r);
    return d;
}

// Returns v, a value of the parameter which ('a', 'b' or 'c'), as the command takes it.
double valueof(const char *name, py::handle v, char which)
{
    rule r = valuerule(which);
    return checked(name, realof(name, v, r), r);
}

double cof(const char *name, py::handle v) { return valueof(name, v, 'c'); }

// Returns the integer v in *n: raises TypeError for anything but an integer (a float too).
// Returns false, with the integer in *i, when it is too large for a long long.
bool integerof(const char *name, py::handle v, long long *n, py::object *i)
{
    if (!PyIndex_Check(v.ptr()))
        wrongtype(name, "an integer", v);
    *i = py::reinterpret_steal<py::object>(PyNumber_Index(v.ptr()));
    if (!*i)
        throw py::error_already_set();
    int over;
    *n = PyLong_AsLongLongAndOverflow(i->ptr(), &over);
    if (*n == -1 && PyErr_Occurred())
        throw py::error_already_set();
    return !over;
}

// Returns the integer v that r takes: raises TypeError for anything but an integer,
// ValueError with r's sentence for one it does not take.
long wholeof(const char *name, py::handle v, const rule &r)
{
    long long n;
    py::object i;
    if (!integerof(name, v, &n, &i) || !within(r, double(n)))
        refuse(name, shown(i), r);
    return long(n);
}

int countof(const char *name, py::handle v, int most, const char *noun = "a count")
{
    return int(wholeof(name, v, countrule(most, noun)));
}

// The threads a call runs on: as --threads, the processors this process may run on unless
// given.
int threadsof(const py::object &threads)
{
    if (threads.is_none())
        return threadcount();
    return countof("threads", threads, maxthreads);
}

// Asks Python whether a signal has come, its handler run: a KeyboardInterrupt that it
// raises stays set for computed to raise.
bool signalled(void *)
{
    py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
}

// Runs work(arg) without the interpreter's lock, on the core's threads, while this thread
// looks for a signal between its pieces; a signal whose handler raises (Ctrl-C) stops the
// work, and once its threads have returned, this raises what the handler raised.
void computed(void (*work)(void *), void *arg)
{
    bool stopped;
    {
        py::gil_scoped_release free;
        stopped = unlessstopped(work, arg, signalled, nullptr);
    }
    if (stopped)
        throw py::error_already_set();
}

// The values of c in cs: one number, or a sequence or iterator of them, at most maxat, of
// which no more than one past that is read. *one says which.
std::vector<double> csof(py::handle cs, bool *one)
{
    const char *what = "a number or a sequence of numbers";
    *one = isreal(cs);
    if (*one)
        return {cof("c", cs)};
    PyObject *o = cs.ptr();
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o) ||
        !py::isinstance<py::iterable>(cs))
        wrongtype("c", what, cs);
    std::vector<double> c;
    for (py::handle v : cs) {
        if (c.size() == size_t(maxat))
            throw py::value_error("too many values of c for at (at most " + std::to_string(maxat) +
                                  ")");
        if (!isreal(v))
            wrongtype("c[" + std::to_string(c.size()) + "]", "a number", v);
        c.push_back(realof("c", v, valuerule('c')));
    }
    for (double v : c)
        checked("c", v, valuerule('c'));
    return c;
}

struct atwork {
    double a, b;
    const std::vector<double> *c;
    std::vector<atrow> *rows;
    int threads;
};

void atall(void *arg)
{
    atwork *w = static_cast<atwork *>(arg);
    answers(w->a, w->b, w->c->data(), int(w->c->size()), w->threads, w->rows->data(), nullptr,
            nullptr);
}

// The period or code as a roessler.Period, the int that prints as the CSV's word.
py::object periodvalue(int period)
{
    return py::module_::import("roessler").attr("Period")(period);
}

// The row of --at as an Answer: its fields the values the CSV prints, None where it prints
// nothing.
py::object answerof(const py::object &type, double c, const atrow *r)
{
    py::object none = py::none();
    if (r->period == period::escapes)
        return type(c, periodvalue(r->period), none, none, none, none);
    py::tuple l = py::make_tuple(unsignedzero(r->l[0], 4), unsignedzero(r->l[1], 4),
                                 unsignedzero(r->l[2], 4));
    return type(c, periodvalue(r->period), l, r->dimension, r->solved ? py::float_(r->time) : none,
                r->solved ? py::float_(r->m1) : none);
}

py::object at(py::object cs, py::object pa, py::object pb, py::object threads)
{
    double a = valueof("a", pa, 'a'), b = valueof("b", pb, 'b');
    int most = threadsof(threads);
    bool one;
    std::vector<double> c = csof(cs, &one);
    std::vector<atrow> rows(c.size());
    atwork w{a, b, &c, &rows, most};
    if (!c.empty())
        computed(atall, &w);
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

// One search for a cycle, and one period of it.
struct cyclework {
    int p;
    double a, b, c;
    cycle cy;
    bool out, found;
    std::vector<double> path;
};

void cyclesearch(void *arg)
{
    cyclework *w = static_cast<cyclework *>(arg);
    w->found = settledcycle(w->a, w->b, w->c, w->p, &w->cy, &w->out);
    if (w->found)
        pathof(w->a, w->b, w->c, w->cy.x, w->cy.z, w->cy.time, pathpoint, &w->path);
}

py::object cycleof(py::object pp, py::object pc, py::object pa, py::object pb, py::object threads)
{
    cyclework w{};
    w.p = countof("p", pp, maxcycle, "a period");
    w.c = cof("c", pc), w.a = valueof("a", pa, 'a'), w.b = valueof("b", pb, 'b');
    threadsof(threads); // one c is one search
    computed(cyclesearch, &w);
    std::string at = "c = " + shown(w.c) + ": ";
    if (w.out) // the command's escapes row
        throw py::value_error(at + "the orbit escapes, so it has no " + std::to_string(w.p) +
                              "-cycle");
    if (!w.found)
        throw py::value_error(at + "Newton's method finds no " + std::to_string(w.p) + "-cycle");
    const cycle &cy = w.cy;
    py::object type = py::module_::import("roessler").attr("Cycle");
    py::array_t<double> txyz({py::ssize_t(w.path.size() / 4), py::ssize_t(4)});
    std::copy(w.path.begin(), w.path.end(), txyz.mutable_data());
    double e[2];
    cycleexponents(&cy, e);
    return type(cy.time, cy.x, cy.z, py::make_tuple(cy.m1, cy.m2), e[0], stable(&cy), txyz);
}

// One proof of a cycle: the search for it, as --cycle's, then --prove's proof.
struct proofwork {
    int p;
    double a, b, c;
    cycle cy;
    bool out, found;
    proof pf;
};

void provesearch(void *arg)
{
    proofwork *w = static_cast<proofwork *>(arg);
    w->found = settledcycle(w->a, w->b, w->c, w->p, &w->cy, &w->out);
    if (w->found)
        provecycle(w->a, w->b, w->c, &w->cy, &w->pf);
}

py::object bounds(ival v) { return py::make_tuple(v.lo, v.hi); }

py::object proveof(py::object pp, py::object pc, py::object pa, py::object pb)
{
    proofwork w{};
    w.p = countof("p", pp, maxcycle, "a period");
    w.c = cof("c", pc), w.a = valueof("a", pa, 'a'), w.b = valueof("b", pb, 'b');
    computed(provesearch, &w);
    std::string at = "c = " + shown(w.c) + ": ";
    if (w.out)
        throw py::value_error(at + "the orbit escapes, so it has no " + std::to_string(w.p) +
                              "-cycle");
    if (!w.found)
        throw py::value_error(at + "Newton's method finds no " + std::to_string(w.p) + "-cycle");
    const proof &pf = w.pf;
    py::object type = py::module_::import("roessler").attr("Proof");
    py::object none = py::none();
    if (!pf.proved)
        return type(false, stabilityword(verdict::undecided), none, none, none, none);
    return type(true, stabilityword(pf.stability), bounds(pf.time), bounds(pf.x), bounds(pf.z),
                pf.hasm1 ? bounds(pf.m1) : none);
}

// Checks a range of the parameter name, low to high, of n cells, as the command's options
// are, named lowname and highname.
void checkrange(const char *lowname, const char *highname, double low, double high, int n,
                const char *cells, char name)
{
    std::string why = rangerefusal(lowname, highname, low, high, n, cells, name);
    if (!why.empty())
        throw py::value_error(why);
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
    if (col->period == period::escapes)
        xm.push_back(NAN);
    cs->c[col->k] = col->c;
}

// A diagram and its period doublings.
struct diagramwork {
    double a, b, from, to;
    int n, m, threads;
    columns cs;
    std::vector<columnend> ends;
    std::vector<double> dc;
    std::vector<int> dp;
    std::unique_ptr<bool[]> halves;
    int found;
};

void diagramall(void *arg)
{
    diagramwork *w = static_cast<diagramwork *>(arg);
    diagram(w->a, w->b, w->from, w->to, w->n, w->m, w->threads, w->ends.data(), columndone, &w->cs);
    if (!stopping())
        w->found = doublings(w->a, w->b, w->ends.data(), w->n, w->from, w->to, w->threads,
                             w->dc.data(), w->dp.data(), w->halves.get());
}

py::object diagramof(py::object start, py::object stop, py::object columns_, py::object maxima,
                     py::object pa, py::object pb, py::object threads)
{
    int n = countof("columns", columns_, maxcolumns), m = countof("maxima", maxima, percolumn);
    double a = valueof("a", pa, 'a'), b = valueof("b", pb, 'b');
    double from = cof("start", start), to = cof("stop", stop);
    checkrange("start", "stop", from, to, n, "columns", 'c');
    int most = threadsof(threads);
    diagramwork w{a,
                  b,
                  from,
                  to,
                  n,
                  m,
                  most,
                  columns{std::vector<std::vector<double>>(n), std::vector<double>(n)},
                  std::vector<columnend>(n),
                  std::vector<double>(2 * n),
                  std::vector<int>(2 * n),
                  std::unique_ptr<bool[]>(new bool[2 * n]()),
                  0};
    computed(diagramall, &w);
    const columns &cs = w.cs;
    const std::vector<double> &dc = w.dc;
    const std::vector<int> &dp = w.dp;
    int found = w.found;
    size_t rows = 0;
    for (const std::vector<double> &x : cs.xm)
        rows += x.size();
    py::array_t<double> c{py::ssize_t(rows)}, x{py::ssize_t(rows)};
    double *pc = c.mutable_data(), *px = x.mutable_data();
    for (int k = 0; k < n; k++)
        for (double v : cs.xm[k])
            *pc++ = cs.c[k], *px++ = v;
    py::list doubled;
    for (int i = 0; i < found; i++) // read from the left: a halving's longer cycle first
        doubled.append(w.halves[i] ? py::make_tuple(dc[i], 2 * dp[i], dp[i])
                                   : py::make_tuple(dc[i], dp[i], 2 * dp[i]));
    // each column's maxima in a row of its own, NaN after its last or its escape
    py::array_t<double> at(n), xm({py::ssize_t(n), py::ssize_t(m)});
    std::fill(xm.mutable_data(), xm.mutable_data() + size_t(n) * m, NAN);
    for (int k = 0; k < n; k++) {
        at.mutable_data()[k] = cs.c[k];
        std::copy(cs.xm[k].begin(), cs.xm[k].begin() + std::min(cs.xm[k].size(), size_t(m)),
                  xm.mutable_data() + size_t(k) * m);
    }
    return py::module_::import("roessler").attr("Diagram")(c, x, doubled, at, xm);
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
    ps->lyap[i] = p->period == period::escapes ? NAN : unsignedzero(p->lyap, 4);
}

// A plane's chains.
struct planework {
    const planegrid *g;
    int threads;
    points *ps;
};

void planeall(void *arg)
{
    planework *w = static_cast<planework *>(arg);
    plane(w->g, 0, w->g->rows * chainsofrow(w->g), w->threads, pointdone, w->ps);
}

py::dict planeof(py::object paxis, py::object start, py::object stop, py::object pcolumns,
                 py::object pbottom, py::object ptop, py::object prows, py::object pa,
                 py::object pb, py::object psettle, py::object prun, py::object threads)
{
    if (!PyUnicode_Check(paxis.ptr()))
        wrongtype("axis", "'a' or 'b'", paxis);
    std::string axis = paxis.cast<std::string>();
    rule axes = wordrule("a|b");
    if (readword(axes, axis.c_str()) < 0 || axis.size() != strlen(axis.c_str()))
        refuse("axis", ::shown(axis), axes);
    char up = axis[0];
    int columns = countof("columns", pcolumns, maxgrid), rows = countof("rows", prows, maxgrid);
    long settle = wholeof("settle", psettle, unitsrule(maxsettle));
    long run = wholeof("run", prun, unitsrule(maxrun));
    double a = a0, b = b0; // the plane's parameter is the rows'
    if (up == 'a')
        b = valueof("b", pb, 'b');
    else
        a = valueof("a", pa, 'a');
    double from = cof("start", start), to = cof("stop", stop);
    checkrange("start", "stop", from, to, columns, "columns", 'c');
    double bottom = valueof("bottom", pbottom, up), top = valueof("top", ptop, up);
    checkrange("bottom", "top", bottom, top, rows, "rows", up);
    int most = threadsof(threads);
    planegrid g{};
    g.axis = up, g.other = up == 'a' ? b : a, g.from = from, g.to = to, g.columns = columns;
    g.bottom = bottom, g.top = top, g.rows = rows, g.settle = double(settle), g.run = double(run);
    py::array_t<int> period({py::ssize_t(rows), py::ssize_t(columns)});
    py::array_t<double> lyap({py::ssize_t(rows), py::ssize_t(columns)});
    points ps{columns, period.mutable_data(), lyap.mutable_data()};
    planework w{&g, most, &ps};
    computed(planeall, &w);
    py::array_t<double> c(columns), v(rows);
    double ka, kb, kc;
    for (int k = 0; k < columns; k++)
        planeparams(&g, k, 0, &ka, &kb, &kc), c.mutable_data()[k] = kc;
    for (int j = 0; j < rows; j++)
        planeparams(&g, 0, j, &ka, &kb, &kc), v.mutable_data()[j] = up == 'a' ? ka : kb;
    py::dict out;
    out["c"] = c, out[axis.c_str()] = v, out["period"] = period, out["lyapunov"] = lyap;
    return out;
}

// Returns which of the words of alternatives ("c|a|b") the str v is, 0 for the first: raises
// TypeError for anything but a str, ValueError with the command's sentence for another word.
int wordof(const char *name, py::handle v, const char *alternatives)
{
    if (!PyUnicode_Check(v.ptr()))
        wrongtype(name, "a str", v);
    std::string w = v.cast<std::string>();
    rule r = wordrule(alternatives);
    int i = readword(r, w.c_str());
    if (i < 0)
        refuse(name, w, r);
    return i;
}

// The marks: None, one value of along, or a sequence of them, at most maxmarks.
std::vector<double> marksof(py::handle v, char along)
{
    if (v.is_none())
        return {};
    if (isreal(v))
        return {valueof("mark", v, along)};
    if (PyUnicode_Check(v.ptr()) || !py::isinstance<py::iterable>(v))
        wrongtype("mark", "None, a number or a sequence of numbers", v);
    std::vector<double> marks;
    for (py::handle m : v) {
        if (marks.size() == size_t(maxmarks))
            throw py::value_error("mark: more than " + std::to_string(maxmarks) + " values");
        marks.push_back(valueof("mark", m, along));
    }
    return marks;
}

const char *stopword(stop why)
{
    switch (why) {
    case stop::reached:
        return "reached";
    case stop::cameback:
        return "came back";
    case stop::atedge:
        return "at the edge";
    case stop::lost:
        return "lost";
    case stop::toolong:
        return "too long";
    case stop::found:
        return "found";
    case stop::merged:
        return "merged";
    case stop::shrank:
        return "shrank";
    }
    return "";
}

// A branch, or a cascade of them, from its cycle.
struct followwork {
    double a, b, c, to;
    int p, depth;
    char along;
    bool switching;
    stepping how;
    bool found;
    cycle cy;
    double from;
    std::vector<switched> brs;
};

void followall(void *arg)
{
    followwork *w = static_cast<followwork *>(arg);
    w->found = reachcycle(w->a, w->b, w->c, w->p, &w->cy, &w->from);
    if (w->found)
        cascade(w->a, w->b, w->c, &w->cy, w->along, w->to, w->switching ? w->depth : 0, &w->brs,
                &w->how);
}

py::object followof(py::object pp, py::object pc, py::object pto, py::object palong,
                    py::object pswitch, py::object pmark, py::object pa, py::object pb)
{
    followwork w{};
    w.p = countof("p", pp, maxcycle, "a period");
    w.c = cof("c", pc), w.a = valueof("a", pa, 'a'), w.b = valueof("b", pb, 'b');
    w.along = "cab"[wordof("along", palong, "c|a|b")];
    w.to = valueof("to", pto, w.along);
    double start = w.along == 'a' ? w.a : w.along == 'b' ? w.b : w.c;
    if (w.to == start)
        throw py::value_error(std::string("to: ") + w.along + " = " + shown(w.to) +
                              " is the start's own");
    if (!PyBool_Check(pswitch.ptr()))
        wrongtype("switch", "a bool", pswitch);
    w.switching = pswitch.cast<bool>(), w.depth = switchdepth;
    std::vector<double> marks = marksof(pmark, w.along);
    w.how = stepping{marks.data(), int(marks.size()), 0};
    computed(followall, &w);
    std::string at = "c = " + shown(w.c) + ": ";
    if (!w.found)
        throw py::value_error(at + "Newton's method finds no " + std::to_string(w.p) + "-cycle");
    if (w.brs[0].br.points.empty())
        throw py::value_error(at + "Newton's method finds no start of the " + std::to_string(w.p) +
                              "-cycle's branch");
    size_t n = 0;
    for (const switched &sw : w.brs)
        n += sw.br.points.size();
    py::array_t<double> cols[8];
    for (py::array_t<double> &col : cols)
        col = py::array_t<double>(py::ssize_t(n));
    py::array_t<int> period{py::ssize_t(n)}, index{py::ssize_t(n)};
    py::array_t<bool> stable_{py::ssize_t(n)};
    py::list bifs, stops;
    py::object bif = py::module_::import("roessler").attr("Bifurcation");
    size_t i = 0;
    for (size_t k = 0; k < w.brs.size(); k++) {
        const branch &br = w.brs[k].br;
        for (const branchpoint &pt : br.points) {
            const cycle &y = pt.cy;
            double v[8] = {pt.c, pt.a, pt.b, y.time, y.x, y.z, y.m1, y.m2};
            for (int j = 0; j < 8; j++)
                cols[j].mutable_data()[i] = v[j];
            period.mutable_data()[i] = y.p, index.mutable_data()[i] = int(k);
            stable_.mutable_data()[i] = stable(&y);
            i++;
        }
        for (const bifurcation &bf : br.bifurcations)
            bifs.append(bif(bf.c, bf.a, bf.b, kindword(bf.mu), bf.p, int(k)));
        stops.append(py::str(stopword(br.why)));
    }
    return py::module_::import("roessler")
        .attr("Branch")(cols[0], cols[1], cols[2], period, cols[3], cols[4], cols[5], cols[6],
                        cols[7], stable_, index, bifs, stops, w.from);
}

// A bifurcation's curve, from the cycle's branch nearest its c.
struct curvework {
    double a, b, c, bottom, top;
    int p, mu;
    char plane;
    bool found, passes;
    cycle cy;
    double from;
    bifurcation bf;
    std::vector<curvepoint> points;
    std::vector<bifurcation> special;
    stop why[2];
};

void curveall(void *arg)
{
    curvework *w = static_cast<curvework *>(arg);
    w->found = reachcycle(w->a, w->b, w->c, w->p, &w->cy, &w->from);
    w->passes = w->found && nearestof(w->a, w->b, w->c, &w->cy, w->mu, &w->bf);
    if (w->passes)
        curve(&w->bf, w->plane, w->bottom, w->top, &w->points, w->why, nullptr, &w->special);
}

py::object curveof(py::object pkind, py::object pp, py::object pc, py::object pplane,
                   py::object pbottom, py::object ptop, py::object pa, py::object pb)
{
    curvework w{};
    int kind = wordof("kind", pkind, "doubling|fold");
    w.mu = kind == 0 ? -1 : 1;
    w.p = countof("p", pp, maxcycle, "a period");
    w.c = cof("c", pc), w.a = valueof("a", pa, 'a'), w.b = valueof("b", pb, 'b');
    w.plane = "ab"[wordof("plane", pplane, "a|b")];
    w.bottom = valueof("bottom", pbottom, w.plane), w.top = valueof("top", ptop, w.plane);
    if (!(w.bottom < w.top))
        throw py::value_error("bottom must be below top");
    double start = w.plane == 'a' ? w.a : w.b;
    if (!(start >= w.bottom && start <= w.top))
        throw py::value_error(std::string("the curve starts at ") + w.plane + " = " + shown(start) +
                              ", which is not within bottom " + shown(w.bottom) + " and top " +
                              shown(w.top));
    computed(curveall, &w);
    std::string at = "c = " + shown(w.c) + ": ";
    if (!w.found)
        throw py::value_error(at + "Newton's method finds no " + std::to_string(w.p) + "-cycle");
    if (!w.passes)
        throw py::value_error(at + "the " + std::to_string(w.p) +
                              "-cycle's branch in c passes no " + (w.mu < 0 ? "doubling" : "fold"));
    if (w.points.empty())
        throw py::value_error("c = " + shown(w.bf.c) + ": Newton's method finds no start of the " +
                              std::to_string(w.p) + "-cycle's branch");
    py::ssize_t n = py::ssize_t(w.points.size());
    py::array_t<double> c(n), a(n), b(n), time(n);
    for (py::ssize_t i = 0; i < n; i++) {
        const curvepoint &q = w.points[i];
        c.mutable_data()[i] = q.c, a.mutable_data()[i] = q.a, b.mutable_data()[i] = q.b;
        time.mutable_data()[i] = q.time;
    }
    py::list special;
    py::object bif = py::module_::import("roessler").attr("Bifurcation");
    for (const bifurcation &bf : w.special)
        special.append(bif(bf.c, bf.a, bf.b, kindword(bf.mu), bf.p, 0));
    return py::module_::import("roessler")
        .attr("Curve")(c, a, b, time, special,
                       py::make_tuple(stopword(w.why[0]), stopword(w.why[1])));
}

py::str periodwordof(py::object pk)
{
    long long k;
    py::object i;
    char text[16];
    const char *w = integerof("k", pk, &k, &i) && k >= INT_MIN && k <= INT_MAX
                        ? periodtext(int(k), text)
                        : nullptr;
    if (!w)
        throw py::value_error("k: '" + shown(i) + "' is not a period or its code");
    return py::str(w);
}

py::array_t<unsigned char> pictureof(py::object pc, py::object pr)
{
    double c = cof("c", pc);
    long r = wholeof("r", pr, startrule());
    py::array_t<unsigned char> rgb({py::ssize_t(frameh), py::ssize_t(framew), py::ssize_t(3)});
    auto *to = reinterpret_cast<unsigned char(*)[framew][3]>(rgb.mutable_data());
    {
        py::gil_scoped_release free;
        drawpicture(c, int(r), to);
    }
    return rgb;
}

// The states of the viewer's pass in a (n, 4) array of t, x, y, z, every every-th.
struct states {
    double *txyz;
    long every;
};

void statedone(int n, double t, double x, double y, double z, void *arg)
{
    states *s = static_cast<states *>(arg);
    if (n % s->every != 0)
        return;
    double *row = s->txyz + 4 * (n / s->every);
    row[0] = t, row[1] = x, row[2] = y, row[3] = z;
}

constexpr int longest = 100000;     // the longest trajectory, model time
constexpr int maxstates = 50000000; // and its states, a step of dt apart

py::array_t<double> statesof(py::object pc, py::object pr, py::object pa, py::object pb,
                             py::object pt, py::object pevery)
{
    double c = cof("c", pc), a = valueof("a", pa, 'a'), b = valueof("b", pb, 'b');
    double x = startx; // where the orbit work starts
    if (!pr.is_none())
        x = startof(int(wholeof("r", pr, startrule())));
    rule time{"a model time", 0, longest, false, nullptr};
    double t = checked("t", realof("t", pt, time), time);
    long every = wholeof("every", pevery, countrule(maxstates, "a count of states"));
    int n = statesto(t);
    py::array_t<double> txyz({py::ssize_t((n - 1) / every + 1), py::ssize_t(4)});
    states s{txyz.mutable_data(), every};
    {
        py::gil_scoped_release free;
        trajectoryof(a, b, c, x, t, statedone, &s);
    }
    return txyz;
}

// The intervals of c of chaos and their rows, shared among the threads.
struct chaoswork {
    double a, b;
    int n, threads;
    std::vector<double> ends;
    std::vector<chaosrow> rows;
};

void chaospart(int t, void *arg)
{
    chaoswork *w = static_cast<chaoswork *>(arg);
    for (int i = t; i < w->n && !stopping(); i += w->threads)
        provechaos(w->a, w->b, ival{down(w->ends[i]), up(w->ends[i + 1])}, defaultpieces,
                   &w->rows[i]);
}

void chaosall(void *arg)
{
    chaoswork *w = static_cast<chaoswork *>(arg);
    onthreads(w->threads, chaospart, w);
}

py::list chaosof(py::object pc, py::object pto, py::object pa, py::object pb, py::object threads)
{
    double c = cof("c", pc), to = pto.is_none() ? c : cof("to", pto);
    double a = valueof("a", pa, 'a'), b = valueof("b", pb, 'b');
    if (!pto.is_none() && !(c < to))
        throw py::value_error("to must be above c");
    chaoswork w{a, b, 0, threadsof(threads), std::vector<double>(maxchaosrows + 1), {}};
    w.n = chaosintervals(c, to, w.ends.data());
    if (w.n == 0)
        throw py::value_error("to is too far from c for " + std::to_string(maxchaosrows) +
                              " intervals of c");
    w.rows.resize(w.n);
    w.threads = std::min(w.threads, w.n);
    computed(chaosall, &w);
    py::object row = py::module_::import("roessler").attr("Chaos");
    py::list out;
    for (int i = 0; i < w.n; i++) {
        const chaosrow &r = w.rows[i];
        py::list strips;
        for (int k = 0; k < r.strips; k++)
            strips.append(py::make_tuple(r.n[k].lo, r.n[k].hi));
        py::object none = py::none();
        out.append(row(w.ends[i], w.ends[i + 1], r.trapping, r.horseshoe,
                       r.horseshoe ? py::object(py::float_(r.entropy)) : none,
                       r.iterate ? py::object(py::int_(r.iterate)) : none,
                       py::make_tuple(r.t.y.lo, r.t.y.hi), py::make_tuple(r.t.z.lo, r.t.z.hi),
                       strips, py::str(r.why)));
    }
    return out;
}

} // namespace

PYBIND11_MODULE(roessler, m)
{
    m.attr("__version__") = ROESSLER_VERSION; // the project's, as --version prints it
    m.attr("chaotic") = int(period::chaotic), m.attr("rest") = int(period::rest);
    m.attr("escapes") = int(period::escapes), m.attr("periodic") = int(period::periodic);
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
    m.def("follow", &followof, arg("p"), arg("c"), arg("to"), arg("along") = "c",
          arg("switch") = false, arg("mark") = py::none(), arg("a") = a, arg("b") = b,
          "The p-cycle's branch from c through along ('c', 'a' or 'b') to to, as "
          "roessler-orbits --cycle p --at c --follow to: a Branch of arrays by column, one "
          "point each, its bifurcations (Bifurcation: c, a, b, kind, period, branch), why each "
          "branch stopped, and the c the cycle was followed from to c (c itself when the "
          "settled orbit finds it); with switch, as --switch, the doubled cycles' branches too, "
          "to period p * 16; mark, one value or a sequence, as --mark.");
    m.def("curve", &curveof, arg("kind"), arg("p"), arg("c"), arg("plane") = "a",
          arg("bottom") = planebottom, arg("top") = planetop, arg("a") = a, arg("b") = b,
          "The curve of the doubling or fold (kind) of the p-cycle's branch nearest c through "
          "the plane of c and plane ('a' or 'b'), as roessler-orbits --curve: a Curve of arrays "
          "c, a, b, time, its cusps, turns and degenerate doublings (Bifurcation), and why each "
          "end stopped, towards bottom and towards top.");
    m.def("chaos", &chaosof, arg("c"), arg("to") = py::none(), arg("a") = a, arg("b") = b,
          arg("threads") = py::none(),
          "The proof of roessler-orbits --chaos for c, or every c from c to to: a list of "
          "Chaos rows, one an interval of c, with T's (lo, hi) in y and z, the strips' y "
          "extents, and what failed (empty when both were proved).");
    static const std::string picturedoc =
        "The viewer's frame after its whole pass of c from the start value r (0..." +
        std::to_string(maxstart) +
        ", the page's &r=), as a (600, 800, 3) uint8 array of RGB, rows top to bottom.";
    m.def("picture", &pictureof, arg("c"), arg("r"), picturedoc.c_str());
    m.def("periodword", &periodwordof, arg("k"),
          "The CSV's word for a period code, or the period as text.");
    m.def("prove", &proveof, arg("p"), arg("c"), arg("a") = a, arg("b") = b,
          "The proof of the p-cycle of c, as roessler-orbits --cycle --prove: a Proof.");
    m.def("trajectory", &statesof, arg("c"), arg("r") = py::none(), arg("a") = a, arg("b") = b,
          arg("t") = tmax, arg("every") = 1,
          "The viewer's trajectory of c as an (n, 4) array of t, x, y, z.");
    // the result types, and each function's signature and manual (python/module.py), which
    // writes the limits of the values from their owners
    py::dict limits;
    limits["cmin"] = cmin, limits["cmax"] = cmax, limits["abmin"] = abmin, limits["abmax"] = abmax;
    limits["maxthreads"] = maxthreads, limits["maxat"] = maxat, limits["maxcycle"] = maxcycle;
    limits["maxcolumns"] = maxcolumns, limits["percolumn"] = percolumn, limits["maxgrid"] = maxgrid;
    limits["maxsettle"] = maxsettle, limits["maxrun"] = maxrun, limits["maxstart"] = maxstart;
    limits["longest"] = longest, limits["maxstates"] = maxstates;
    limits["maxchaosrows"] = maxchaosrows, limits["switchdepth"] = switchdepth;
    m.attr("_limits") = limits;
    py::exec(modulesource, m.attr("__dict__"));
}
