// The table of options, and the one reading of a command line against it: each option's
// argument is checked as it comes (orbits/command/values.h), then which form the options
// chose, that each of them goes with it and what the form needs besides (formrules).
// Start at optiontable; a new form is a bit in options.h, its head in usage.cpp, its bit
// in the rows that it takes and a row of formrules.

#include "orbits/command/options.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "orbits/command/fail.h"
#include "orbits/command/files.h"
#include "orbits/command/ranks.h"
#include "orbits/command/resume.h"
#include "orbits/numbers/continuation/branch.h"
#include "orbits/numbers/continuation/switching.h"
#include "orbits/numbers/cycles/answer.h"
#include "orbits/numbers/cycles/cycle.h"
#include "orbits/numbers/lanes/simd.h"
#include "orbits/numbers/lanes/threads.h"
#include "orbits/numbers/orbit/grid.h"
#include "orbits/numbers/proofs/chaos.h"
#include "orbits/pictures/strokes.h"

namespace {

// A row of the table; say begins with the range of a number, then the values of extra.
optionrow row(const char *name, const char *arg, unsigned forms, check how, rule value,
              const char *help, std::initializer_list<double> extra)
{
    optionrow r{name, arg, forms, how, value, nullptr, nullptr, nullptr, help, {}};
    int i = 0, room = int(sizeof r.say / sizeof r.say[0]);
    if (value.noun)
        r.say[i++] = value.least, r.say[i++] = value.most;
    for (double v : extra)
        if (i < room)
            r.say[i++] = v;
    return r;
}

optionrow count(const char *name, const char *arg, unsigned forms, int options::*to, int most,
                const char *noun, const char *help, std::initializer_list<double> extra = {})
{
    optionrow r = row(name, arg, forms, check::number, countrule(most, noun), help, extra);
    r.whole = to;
    return r;
}

optionrow units(const char *name, const char *arg, unsigned forms, double options::*to, int most,
                const char *help, std::initializer_list<double> extra = {})
{
    optionrow r = row(name, arg, forms, check::number, unitsrule(most), help, extra);
    r.real = to;
    return r;
}

// A value of the parameter name ('a', 'b' or 'c'), or with name 0 of the form's parameter.
optionrow value(const char *name, const char *arg, unsigned forms, double options::*to, char param,
                const char *help, std::initializer_list<double> extra = {})
{
    rule v = valuerule(param ? param : 'a'); // a and b, and the plane's, have one range
    optionrow r = row(name, arg, forms, param ? check::number : check::param, v, help, extra);
    r.real = to;
    return r;
}

// The end of a walk in the form's parameter, whose range --help leaves to that parameter.
optionrow towards(const char *name, const char *arg, unsigned forms, double options::*to,
                  const char *help, std::initializer_list<double> extra = {})
{
    optionrow r = row(name, arg, forms, check::param, rule{}, help, extra);
    r.real = to;
    return r;
}

// A cap on a walk's step, stepleast...largeststep.
optionrow step(const char *name, const char *arg, unsigned forms, double options::*to,
               const char *help, std::initializer_list<double> extra = {})
{
    rule v{"a step", stepleast, largeststep, false, nullptr};
    optionrow r = row(name, arg, forms, check::number, v, help, extra);
    r.real = to;
    return r;
}

// One of words, "a|b", as the synopsis names them; each begins with a letter of its own.
optionrow word(const char *name, const char *words, unsigned forms, int options::*to,
               const char *help)
{
    optionrow r = row(name, words, forms, check::word, wordrule(words), help, {});
    r.whole = to;
    return r;
}

optionrow text(const char *name, const char *arg, unsigned forms, const char *options::*to,
               const char *help, std::initializer_list<double> extra = {})
{
    optionrow r = row(name, arg, forms, check::text, rule{}, help, extra);
    r.path = to;
    return r;
}

optionrow other(const char *name, const char *arg, unsigned forms, check how, const char *help,
                std::initializer_list<double> range = {})
{
    return row(name, arg, forms, how, rule{}, help, range);
}

constexpr unsigned bothforms = diagramform | planeform; // the diagram's and the plane's

} // namespace

// The options, in --help's order. Each help text is a printf format of the row's values:
// a number's least and most first, then the extra values after the text.
const optionrow optiontable[] = {
    value("a", "A", everyform, &options::a, 'a',
          "the parameter a, %g to %g (default %g); with --plane b, the one held fixed", {a0}),
    value("b", "B", everyform, &options::b, 'b',
          "the parameter b, %g to %g (default %g); with --plane a, the one held fixed", {b0}),
    other("at", "C [C ...]", atform | cycleform | followform | curveform | chaosform, check::at,
          "for each c, %g to %g, in the order given, a CSV row on stdout: "
          "c,period,lyapunov,lyapunov2,lyapunov3,dimension,time,multiplier. "
          "period: maxima of x per repeat of its attracting cycle, solved by Newton's method, "
          "or 'chaotic', 'periodic', 'rest' or 'escapes'; the three Lyapunov exponents, "
          "largest first (a cycle's: 0 along it, then log|multiplier|/time of its two "
          "multipliers); their "
          "Kaplan-Yorke dimension; for a cycle its time and larger multiplier",
          {cmin, cmax}),
    count("cycle", "P", cycleform | followform | curveform, &options::p, maxcycle, "a period",
          "with --at: for each c the P-cycle, P from %g to %g, nearest its orbit, stable or "
          "not, as c,p,time,x,z,multiplier1,multiplier2,exponent,stable: its period, its point "
          "on the section of x maxima (where y = -z), its multipliers, log|multiplier1|/time "
          "and whether it is stable (yes or no); with --csv FILE and one c, one period of it "
          "as t,x,y,z"),
    other("prove", nullptr, cycleform, check::flag,
          "with --cycle: prove that the flow itself (not its steps) has the cycle, by the "
          "Krawczyk test of its return map in interval arithmetic; each row adds proved (yes "
          "or no), stability (stable, unstable or unknown) and the proved bounds time_lo, "
          "time_hi, x_lo, x_hi, z_lo, z_hi, multiplier1_lo, multiplier1_hi"),
    other("chaos", nullptr, chaosform, check::flag,
          "with --at C: prove, for the flow in interval arithmetic, that the Poincare map P of "
          "the plane x = 0 (crossed with x' > 0) maps a box T of (y, z) into its interior and "
          "that strips of T cover each other under P^k, so that P's topological entropy is at "
          "least log(strips)/k; with --to B for every c from C to B, in intervals of at most "
          "2^-10; one CSV row an interval: c_lo,c_hi,trapping,horseshoe,entropy,iterate, "
          "t_lo_y,t_hi_y,t_lo_z,t_hi_z,n0_lo,n0_hi,n1_lo,n1_hi,n2_lo,n2_hi,n3_lo,n3_hi"),
    count("pieces", "N", chaosform, &options::pieces, maxpieces, "a count",
          "with --chaos: cut each box into at most N pieces, %.0f to %.0f (default %.0f)",
          {defaultpieces}),
    towards("follow", "V", followform, &options::follow,
            "with --cycle P --at C: that cycle's branch, followed through c (or --along's "
            "parameter) from its start to V, round the folds where it turns back, one row a point "
            "on stdout (or --csv FILE): c,a,b,p,time,x,z,multiplier1,multiplier2,stable; the "
            "folds, period doublings and grazings (p the new count of maxima) it passes as "
            "c,a,b,kind,period on stderr (on stdout with --csv FILE), and why it stopped: at V, "
            "back at its start after a fold, where it was born "
            "from a cycle of half its period, lost, or after %g steps",
            {maxsteps}),
    text("start", "X,Z", cycleform | followform | curveform, &options::starttext,
         "with --cycle: Newton's method from the point (X, -Z, Z) of the section alone, not "
         "from the orbit settled from (-3, 0, 0); without it a cycle the settled orbit does "
         "not come near is followed along its branch in c from the nearest c where it does, "
         "as a line on stderr says"),
    word("along", "c|a|b", followform, &options::along,
         "the parameter --follow moves (default c); --a and --b start it"),
    other("switch", nullptr, followform, check::flag,
          "with --follow: at each period doubling the branch passes, the branch of the cycle "
          "of twice its period born there too, followed on the same way, and so on to "
          "--depth's doublings; each row and each bifurcation adds the column branch (0 the "
          "first, then in the order they start), a line says why each stopped, and one the "
          "ratios of the gaps between the first chain's doublings"),
    count("depth", "K", followform, &options::depth, maxdepth, "a count",
          "--switch's doublings from the first branch, %g to %g (default %g)", {switchdepth}),
    text("mark", "V[,V...]", followform | curveform, &options::marktext,
         "a row exactly at each of these values of the parameter the branch moves (of a or b "
         "with --curve) each time it passes one, up to %g of them",
         {maxmarks}),
    step("step-max", "S", followform | curveform, &options::stepmax,
         "the longest step along the branch or curve, in its unknowns (x, z and the "
         "parameters), %g to %g (default %g)",
         {largeststep}),
    count("digits", "N", followform | curveform, &options::digits, 17, "a count",
          "write each number of the rows and bifurcations to N significant digits, %g to %g "
          "(17 reads back as the same double; default: c, a, b and the multipliers to 8 "
          "decimals, the time, x and z to 10)"),
    word("curve", "doubling|fold", curveform, &options::curve,
         "with --cycle P --at C --plane a|b: the curve in the plane of c and a (or b) of the "
         "doubling, or the fold, of that cycle's branch nearest C in c, from --bottom to --top, "
         "as c,a,b,time; where it has any, its points of kind cusp (a fold curve's tangent in "
         "the plane through 0), turn (its c turning back) and degenerate-doubling (a doubling "
         "curve's normal form's cubic coefficient through 0) as c,a,b,kind,period after"),
    value("from", "A", bothforms, &options::from, 'c',
          "the orbit diagram from c = A, %g to %g (default %g; the plane's %g)", {clow, planefrom}),
    value("to", "B", bothforms | chaosform, &options::to, 'c',
          "to c = B, %g to %g, above A (default %g; the plane's %g); with --chaos, above C",
          {chigh, planeto}),
    count("columns", "N", bothforms, &options::columns, maxcolumns, "a count",
          "in N columns, %g to %g (default %g; the plane's %g)", {framew, planecolumns}),
    text("png", "FILE", bothforms | followform, &options::png,
         "the diagram, or the plane, as an %gx%g PNG (with neither --png nor --csv: "
         "roessler-orbits.png, or roessler-plane.png); with --follow along c, the diagram of "
         "the branch's range with its cycles' maxima of x over it, stable and unstable in two "
         "colours",
         {framew, frameh}),
    text("csv", "FILE", cycleform | bothforms | followform | curveform | chaosform, &options::csv,
         "the diagram's maxima of x, c,x (c,escapes for an orbit that escapes); the plane's "
         "points, c,a,b,period,lyapunov, row by row from the bottom; - is standard output"),
    other("xrange", "LO,HI", diagramform | followform, check::range,
          "the diagram's axis of x from LO to HI, %g to %g, LO below HI (default: its maxima, "
          "rounded out to its ticks)",
          {-1000, 1000}),
    other("size", "WxH", bothforms | followform, check::size,
          "every picture W by H pixels, W %g to %g, H %g to %g (default %gx%g), its text and "
          "lines scaled with it",
          {minpicturew, maxpicturew, minpictureh, maxpictureh, framew, frameh}),
    count("maxima", "M", diagramform, &options::maxima, percolumn, "a count",
          "the diagram's maxima in each column, %g to %g (default %g)", {percolumn}),
    word("plane", "a|b", planeform | curveform, &options::axis,
         "the plane of c across and a (or b) up, each point's period, solved as --at solves "
         "it, and largest Lyapunov exponent"),
    value("bottom", "A", planeform | curveform, &options::bottom, 0,
          "the plane from a (or b) = A, %g to %g (default %g)", {planebottom}),
    value("top", "B", planeform | curveform, &options::top, 0,
          "to B, %g to %g, above A (default %g)", {planetop}),
    count("rows", "N", planeform, &options::rows, maxgrid, "a count",
          "in N rows, %g to %g (default %g)", {planerows}),
    units("settle", "T", planeform | atform, &options::settle, maxsettle,
          "the model time each point of the plane settles for, from its left neighbour's "
          "orbit, in whole units, %.0f to %.0f (default %g; the first of a chain: %g); with "
          "--at, each c from its start (default %g)",
          {planesettle, firstsettle, firstsettle}),
    units("run", "T", planeform | atform, &options::run, maxrun,
          "the model time of its exponent and its maxima, %.0f to %.0f (default %g); with "
          "--at, of each c's exponents (default %g)",
          {planerun, lyaptime}),
    text("resume", "DIR", planeform, &options::resume,
         "keep each finished block of %g rows of the plane in DIR, and take those DIR has from "
         "an earlier run of the same plane: a run that was stopped computes only what is "
         "missing, to the same bytes",
         {blockrows}),
    count("curves", "N", planeform, &options::curves, maxcycle, "a period",
          "over the plane's picture, and in its legend, the curves of the doublings and folds "
          "of the cycles of period %g to N, N up to %g, that its middle row meets, each "
          "followed through the plane from where its period's stretch of the row ends, with "
          "their cusps, turns and degenerate doublings as discs; the CSV is the same"),
    count("threads", "N", everyform, &options::threads, maxthreads, "a count",
          "on N threads, %g to %g (default: the processors it may run on, or a rank's share of "
          "them)"),
    other("simd", "NAME", everyform, check::simd,
          "step with this instruction set: scalar, sse2, avx2 or avx512 (default: the best "
          "this processor runs); every one gives the same numbers, bit for bit"),
    other("help", nullptr, everyform, check::help, "this text"),
    other("version", nullptr, everyform, check::version, "the command's name and version"),
};

// A row's index is its identity throughout: it gives the key that getopt_long returns and the
// place of the option's text in got.
const int optioncount = int(sizeof optiontable / sizeof optiontable[0]);

namespace {

// What a form needs beyond the options it takes, and its sentences. A form whose options
// the table's rows do not say, or that needs more than one of them, adds its row here.
struct formrule {
    unsigned form;
    const char *head;        // the option that names it in sentences, or null
    const char *needs[2][2]; // options ("cycle at") each given, or the sentence that fails
    int least, most;         // the values of c after --at it takes
    const char *fewer;       // the sentence for fewer, or null when it takes none
    const char *more;        // for more: a printf format of most, or of the first when none
    const char *others;      // for an option it does not take, or null for the option's own
    const char *alone;       // on ranks, or null where they share the work
};

const char onemachine[] = "--at and --cycle run on one machine: use roessler-orbits";
const char onemachinetoo[] = "--follow and --curve run on one machine: use roessler-orbits";

// clang-format off
const formrule formrules[] = {
    {atform, "at", {}, 1, maxat,
     "--at needs at least one c", "too many values of c for --at (at most %d)",
     "--at takes no diagram options", onemachine},
    {diagramform, nullptr, {}, 0, 0,
     nullptr, "unexpected argument '%s' (try --help)",
     nullptr, nullptr},
    {cycleform, "cycle", {}, 1, maxat,
     "--cycle needs at least one c", "too many values of c for --cycle (at most %d)",
     "--cycle takes no diagram options but --csv", onemachine},
    {planeform, "plane", {}, 0, 0,
     nullptr, "unexpected argument '%s' (try --help)",
     nullptr, nullptr},
    {followform, "follow", {{"follow", "--along goes with --follow"},
                            {"cycle at", "--follow needs --cycle P and --at C"}}, 1, 1,
     "--follow needs one c after --at", "--follow needs one c after --at",
     "--follow takes no diagram or plane options but --csv and --png", onemachinetoo},
    {curveform, "curve", {{"cycle at", "--curve needs --cycle P and --at C"},
                          {"plane", "--curve needs --plane a|b"}}, 1, 1,
     "--curve needs one c after --at", "--curve needs one c after --at",
     "--curve takes no diagram or plane options but --plane, --bottom, --top and --csv",
     onemachinetoo},
    {chaosform, "chaos", {{"at", "--chaos needs --at and a value of c"}}, 1, 1,
     "--chaos needs a value of c after --at",
     "--chaos takes one value of c (and --to for an interval)",
     "--chaos takes --at C, --to, --pieces and --csv",
     "--chaos runs on one machine: use roessler-orbits"},
};
// clang-format on

constexpr int firstkey = 1000; // getopt_long's value of row i is firstkey + i

[[noreturn]] void failwith(const std::string &sentence) { fail(sentence.c_str()); }

// Checks the argument arg of option r and stores it in o; a value of the form's parameter
// waits until that is known.
void take(options *o, const optionrow *r, const char *arg)
{
    std::string name = std::string("--") + r->name;
    double v;
    switch (r->how) {
    case check::number:
        if (!readvalue(r->value, arg, &v))
            failwith(refusal(name.c_str(), shown(arg), r->value));
        if (r->whole)
            o->*r->whole = int(v);
        else
            o->*r->real = v;
        break;
    case check::word:
        if (readword(r->value, arg) < 0)
            failwith(refusal(name.c_str(), shown(arg), r->value));
        o->*r->whole = arg[0];
        break;
    case check::simd: {
        int s = simdnamed(arg);
        if (s < 0 || !simdruns(s)) {
            char msg[256];
            snprintf(msg, sizeof msg, "%s: '%s' is not an instruction set %s", name.c_str(),
                     shown(arg).c_str(),
                     s < 0 ? "(scalar, sse2, avx2 or avx512)" : "this processor runs");
            fail(msg);
        }
        usesimd(s);
        break;
    }
    case check::range: { // LO,HI: two values of x, each as any number is read
        const char *comma = strchr(arg, ',');
        const rule x{"a value of x", r->say[0], r->say[1], false, nullptr};
        double v[2];
        if (!comma || !readvalue(x, std::string(arg, comma).c_str(), &v[0]) ||
            !readvalue(x, comma + 1, &v[1]) || !(v[0] < v[1])) {
            char msg[256];
            snprintf(msg, sizeof msg, "%s: '%s' is not LO,HI with LO below HI, from %g to %g",
                     name.c_str(), shown(arg).c_str(), r->say[0], r->say[1]);
            fail(msg);
        }
        o->xrange[0] = v[0], o->xrange[1] = v[1];
        break;
    }
    case check::size: { // WxH: two whole numbers, each as a count is read
        const char *x = strchr(arg, 'x');
        const rule across{"a width", r->say[0], r->say[1], true, nullptr},
            down{"a height", r->say[2], r->say[3], true, nullptr};
        double w, h;
        if (!x || !readvalue(across, std::string(arg, x).c_str(), &w) ||
            !readvalue(down, x + 1, &h)) {
            char msg[256];
            snprintf(msg, sizeof msg, "%s: '%s' is not WxH, W from %g to %g, H from %g to %g",
                     name.c_str(), shown(arg).c_str(), r->say[0], r->say[1], r->say[2], r->say[3]);
            fail(msg);
        }
        o->width = int(w), o->height = int(h);
        break;
    }
    case check::text:
        o->*r->path = arg;
        break;
    case check::at:
        if (arg) // --at=C
            o->cs.push_back(arg);
        break;
    case check::help:
    case check::version:
        if (rankof() == 0 && r->how == check::help)
            help();
        else if (rankof() == 0)
            printf("%s %s\n", me, ROESSLER_VERSION);
        fflush(stdout);
        endranks(0, true);
    case check::param:
    case check::flag:
        break;
    }
}

// The refusal of option r in the form whose rule is f: an option that one form of its own
// sentences alone takes goes with that form, a form with a sentence of its own says that,
// else what r goes with.
void refuse(const formrule *f, const optionrow *r)
{
    char msg[96];
    for (const formrule &g : formrules)
        if (r->forms == g.form && g.others && strcmp(g.head, r->name) != 0) {
            snprintf(msg, sizeof msg, "--%s goes with --%s", r->name, g.head);
            fail(msg);
        }
    if (f->others)
        fail(f->others);
    if (!(r->forms & bothforms))
        snprintf(msg, sizeof msg, "--%s needs --at and the values of c", r->name);
    else if (r->forms & planeform)
        snprintf(msg, sizeof msg, "--%s goes with --plane%s", r->name,
                 r->forms & atform ? " or --at" : "");
    else
        snprintf(msg, sizeof msg, "--%s goes with the diagram, not the plane", r->name);
    fail(msg);
}

// Returns the text that option name was given with (empty for one that takes none), or
// null when it was not given.
const char *given(const std::vector<const char *> &got, const char *name)
{
    // got runs parallel to optiontable. A name that is not in the table gives null, just like an
    // option that was not given, so callers must spell it as its row does.
    for (int i = 0; i < optioncount; i++)
        if (strcmp(optiontable[i].name, name) == 0)
            return got[i];
    return nullptr;
}

// Returns whether every option that names lists, "cycle at", was given.
bool allgiven(const std::vector<const char *> &got, const char *names)
{
    std::string all = names;
    for (size_t i = 0; i < all.size();) {
        size_t end = all.find(' ', i);
        if (end == std::string::npos)
            end = all.size();
        if (!given(got, all.substr(i, end - i).c_str()))
            return false;
        i = end + 1;
    }
    return true;
}

// Reads the values of the form's parameter name that wait for it (--bottom, --top, --follow).
void takeparams(options *o, const std::vector<const char *> &got, char name)
{
    for (int i = 0; i < optioncount; i++) {
        const optionrow *r = &optiontable[i];
        if (r->how != check::param || !got[i])
            continue;
        std::string option = std::string("--") + r->name;
        rule v = valuerule(name);
        if (!readvalue(v, got[i], &(o->*r->real)))
            failwith(refusal(option.c_str(), shown(got[i]), v));
    }
}

// Returns the value of the parameter name at (a, b, c).
double pick(char name, double a, double b, double c)
{
    return name == 'a' ? a : name == 'b' ? b : c;
}

// The diagram's and the plane's own rules: their defaults, their ranges, the plane's
// parameter.
void acrossrules(options *o, const std::vector<const char *> &got)
{
    bool isplane = o->form == planeform;
    if (o->png && o->csv && strcmp(o->png, "-") == 0 && strcmp(o->csv, "-") == 0)
        fail("--png and --csv cannot both be standard output");
    if (std::isnan(o->from))
        o->from = isplane ? planefrom : clow;
    if (std::isnan(o->to))
        o->to = isplane ? planeto : chigh;
    if (!o->columns)
        o->columns = isplane ? planecolumns : framew;
    std::string why = rangerefusal("--from", "--to", o->from, o->to, o->columns, "columns", 'c');
    if (!why.empty())
        failwith(why);
    if (!o->png && !o->csv)
        o->png = isplane ? "roessler-plane.png" : "roessler-orbits.png";
    if (!isplane)
        return;
    o->settle = std::isnan(o->settle) ? planesettle : o->settle;
    o->run = std::isnan(o->run) ? planerun : o->run;
    char axis = char(o->axis), other = axis == 'a' ? 'b' : 'a';
    const char name[2] = {axis, 0};
    if (given(got, name)) {
        char msg[96];
        snprintf(msg, sizeof msg, "--plane %c runs over %c: give --%c for the other", axis, axis,
                 other);
        fail(msg);
    }
    takeparams(o, got, axis);
    why = rangerefusal("--bottom", "--top", o->bottom, o->top, o->rows, "rows", axis);
    if (!why.empty())
        failwith(why);
}

// Reads --mark's values of the parameter name, when it was given.
void takemarks(options *o, char name)
{
    if (!o->marktext)
        return;
    std::string all = o->marktext;
    rule v = valuerule(name);
    for (size_t at = 0;;) {
        size_t comma = all.find(',', at);
        std::string one = all.substr(at, comma == std::string::npos ? comma : comma - at);
        if (int(o->marks.size()) == maxmarks) {
            char msg[64];
            snprintf(msg, sizeof msg, "--mark: more than %d values", maxmarks);
            fail(msg);
        }
        double m;
        if (!readvalue(v, one.c_str(), &m))
            failwith(refusal("--mark", shown(one), v));
        o->marks.push_back(m);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
}

// Reads --start's point of the section, "X,Z": two finite numbers and a comma between them.
void takestart(options *o)
{
    const char *text = o->starttext, *comma = strchr(text, ',');
    rule any{"a number", -1.7976931348623157e308, 1.7976931348623157e308, false, nullptr};
    if (!comma || !readvalue(any, std::string(text, comma - text).c_str(), &o->startx) ||
        !readvalue(any, comma + 1, &o->startz)) {
        char msg[160];
        snprintf(msg, sizeof msg, "--start: '%s' is not a point X,Z of the section",
                 shown(text).c_str());
        fail(msg);
    }
}

// --follow's own rules: an end that is not its start, and where its picture may go.
void followrules(options *o, const std::vector<const char *> &got)
{
    char name = char(o->along);
    takeparams(o, got, name);
    takemarks(o, name);
    if (o->depth && !o->switching)
        fail("--depth goes with --switch");
    if (o->switching && o->png)
        fail("--png draws one branch: give --switch or --png");
    if (o->follow == pick(name, o->a, o->b, o->c[0])) {
        char msg[96];
        snprintf(msg, sizeof msg, "--follow: %c = %s is the start's own", name,
                 shown(given(got, "follow")).c_str());
        fail(msg);
    }
    if (o->png && name != 'c')
        fail("--png draws the branch over the diagram of c: --follow along c only");
    if (o->png && strcmp(o->png, "-") == 0 && (!o->csv || strcmp(o->csv, "-") == 0))
        fail("--png - needs --csv FILE: the branch and the picture cannot both be standard "
             "output");
}

// --curve's own rules: its range in the plane's parameter, about its start.
void curverules(options *o, const std::vector<const char *> &got)
{
    char name = char(o->axis);
    takeparams(o, got, name);
    takemarks(o, name);
    std::string why = rangerefusal("--bottom", "--top", o->bottom, o->top, 0, "", name);
    if (!why.empty())
        failwith(why);
    double from = pick(name, o->a, o->b, o->c[0]);
    if (!(from >= o->bottom && from <= o->top)) {
        char msg[128];
        snprintf(msg, sizeof msg,
                 "--curve starts at %c = %g, which is not within --bottom %g and --top %g", name,
                 from, o->bottom, o->top);
        fail(msg);
    }
}

// Checks --chaos's interval: --to, when given, above its c, and few enough intervals.
void chaosrules(options *o)
{
    double c = o->c[0];
    if (!std::isnan(o->to) && !(c < o->to))
        fail("--to must be above --at's c");
    std::vector<double> ends(maxchaosrows + 1);
    if (!chaosintervals(c, std::isnan(o->to) ? c : o->to, ends.data())) {
        char msg[96];
        snprintf(msg, sizeof msg, "--to is too far from --at for %d intervals of c", maxchaosrows);
        fail(msg);
    }
}

// Returns the options as the command line gives them, checked.
options fromline(int argc, char **argv)
{
    options o;
    o.threads = threadshare(threadcount()); // the ranks of one machine share it
    std::vector<option> longs;
    for (int i = 0; i < optioncount; i++) {
        const optionrow *r = &optiontable[i];
        bool none = r->how == check::flag || r->how == check::help || r->how == check::version;
        int has = r->how == check::at ? optional_argument : none ? no_argument : required_argument;
        longs.push_back(option{r->name, has, nullptr, firstkey + i});
    }
    longs.push_back(option{nullptr, 0, nullptr, 0});
    std::vector<const char *> got(optioncount, nullptr); // each option's text, as given
    char msg[256];
    opterr = 0; // our own one-line messages
    for (int c; (c = getopt_long(argc, argv, ":h", longs.data(), nullptr)) != -1;) {
        for (int i = 0; c == 'h' && i < optioncount; i++) // -h is --help
            if (optiontable[i].how == check::help)
                c = firstkey + i;
        if (c == ':') {
            snprintf(msg, sizeof msg, "option '%s' needs a value", shown(argv[optind - 1]).c_str());
            fail(msg);
        }
        if (c == '?' && optopt >= firstkey) { // --name=value for one that takes none
            snprintf(msg, sizeof msg, "option '--%s' takes no value",
                     optiontable[optopt - firstkey].name);
            fail(msg);
        }
        if (c < firstkey) {
            snprintf(msg, sizeof msg, "unknown option '%s' (try --help)",
                     shown(argv[optind - 1]).c_str());
            fail(msg);
        }
        got[c - firstkey] = optarg ? optarg : "";
        take(&o, &optiontable[c - firstkey], optarg);
    }
    for (int i = optind; i < argc; i++)
        o.cs.push_back(argv[i]);

    o.form = given(got, "chaos")   ? chaosform
             : !given(got, "at")   ? (given(got, "plane") ? planeform : diagramform)
             : given(got, "cycle") ? cycleform
                                   : atform;
    if (given(got, "follow") || given(got, "along") || given(got, "curve"))
        o.form = given(got, "curve") ? curveform : followform;
    const formrule *f = formrules;
    while (f->form != o.form)
        f++;
    o.prove = given(got, "prove") != nullptr;
    o.switching = given(got, "switch") != nullptr;
    if (o.starttext)
        takestart(&o);
    twofiles(o.png, o.csv); // the same file twice, however it is named, in every form
    if (f->alone && clustered())
        fail(f->alone);
    if (o.form == curveform && given(got, "follow"))
        fail("--follow and --curve are two forms: give one");
    for (const auto &need : f->needs)
        if (need[0] && !allgiven(got, need[0]))
            fail(need[1]);
    for (int i = 0; i < optioncount; i++)
        if (got[i] && !(optiontable[i].forms & o.form))
            refuse(f, &optiontable[i]);
    int n = int(o.cs.size());
    if (n < f->least)
        fail(f->fewer);
    if (n > f->most) {
        if (f->most)
            snprintf(msg, sizeof msg, f->more, f->most);
        else // none: the first that is there
            snprintf(msg, sizeof msg, f->more, shown(o.cs[0]).c_str());
        fail(msg);
    }
    for (const char *text : o.cs) {
        double c;
        if (!readvalue(valuerule('c'), text, &c))
            failwith(refusal("--at", shown(text), valuerule('c')));
        o.c.push_back(c);
    }
    switch (o.form) {
    case atform:
        o.settle = std::isnan(o.settle) ? firstsettle : o.settle;
        o.run = std::isnan(o.run) ? lyaptime : o.run;
        break;
    case cycleform:
        if (o.csv && n != 1)
            fail("--csv with --cycle writes one cycle: give one c");
        break;
    case followform:
        followrules(&o, got);
        break;
    case curveform:
        curverules(&o, got);
        break;
    case chaosform:
        chaosrules(&o);
        break;
    default:
        acrossrules(&o, got);
    }
    return o;
}

// Adds a line to s: name and a value, a number exactly, a text with its length first.
void putwhole(std::string *s, const char *name, long v)
{
    *s += name, *s += ' ', *s += std::to_string(v), *s += '\n';
}

void putreal(std::string *s, const char *name, double v)
{
    char hex[64];
    snprintf(hex, sizeof hex, " %a\n", v);
    *s += name, *s += hex;
}

void puttext(std::string *s, const char *name, const char *t)
{
    putwhole(s, name, t ? long(strlen(t)) : -1); // -1: not given
    if (t)
        *s += t, *s += '\n';
}

// Returns what the options decide: the work, what is written and where, all but --threads
// and --simd, which may be each rank's own (each machine's processors give their defaults)
// as the numbers are the same bit for bit on any.
std::string decided(const options *o)
{
    std::string s;
    putwhole(&s, "form", long(o->form));
    putreal(&s, "a", o->a), putreal(&s, "b", o->b);
    putreal(&s, "from", o->from), putreal(&s, "to", o->to);
    putwhole(&s, "columns", o->columns), putwhole(&s, "maxima", o->maxima);
    putwhole(&s, "plane", o->axis);
    putreal(&s, "bottom", o->bottom), putreal(&s, "top", o->top);
    putwhole(&s, "rows", o->rows);
    puttext(&s, "png", o->png), puttext(&s, "csv", o->csv);
    putreal(&s, "settle", o->settle), putreal(&s, "run", o->run);
    puttext(&s, "resume", o->resume);
    putwhole(&s, "curves", o->curves), putwhole(&s, "p", o->p), putwhole(&s, "prove", o->prove);
    putreal(&s, "xlo", o->xrange[0]), putreal(&s, "xhi", o->xrange[1]);
    putwhole(&s, "width", o->width), putwhole(&s, "height", o->height);
    putreal(&s, "follow", o->follow), putwhole(&s, "along", o->along);
    putwhole(&s, "curve", o->curve);
    putwhole(&s, "switch", o->switching), putwhole(&s, "depth", o->depth);
    puttext(&s, "start", o->starttext), puttext(&s, "mark", o->marktext);
    putreal(&s, "stepmax", o->stepmax), putwhole(&s, "digits", o->digits);
    putwhole(&s, "at", long(o->cs.size()));
    for (const char *c : o->cs)
        puttext(&s, "c", c);
    return s;
}

} // namespace

options readoptions(int argc, char **argv)
{
    options o = fromline(argc, argv);
    std::string s = decided(&o);
    agree(s.data(), long(s.size())); // every rank's work is rank 0's
    return o;
}
