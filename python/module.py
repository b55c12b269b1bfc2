# The module's Python side, which the module runs in its own namespace at import, once its
# C++ functions are defined: the result types (named tuples of the module, so that they
# pickle as roessler.Answer, roessler.Cycle, ... and travel to a process pool and back),
# the period that prints as its word, and each function's signature and manual. The C++
# functions take their arguments by the names and defaults given here in their bindings;
# each is wrapped in a Python function of that signature, with its types and manual.
#
# Units throughout: model time for times, the model's units for x, y, z, natural log per
# unit of model time for exponents; multipliers and dimensions have none.

__doc__ = """The Roessler system's orbit core and viewer, as roessler-orbits and roessler compute
them, with the same numbers:

    dx/dt = -y - z,  dy/dt = x + a y,  dz/dt = b + z (x - c)

on the viewer's classic fourth-order Runge-Kutta step of 0.002 units of model time.

Each form of the command is a function: at (--at: the period, exponents and dimension of
each c), cycle (--cycle), prove (--cycle --prove), follow (--follow), curve (--curve),
chaos (--chaos), diagram (the orbit diagram and its period doublings), plane (--plane);
trajectory is the viewer's pass as numbers, picture its picture. Each checks its arguments
as the command does (ValueError with the command's sentence, TypeError naming the
parameter and the type it wants), computes without the interpreter's lock on as many
threads as asked, and stops at Ctrl-C.

The results are named tuples of this module (Answer, Cycle, Proof, Chaos, Diagram, Branch,
Bifurcation, Curve): they pickle, so they travel through a multiprocessing pool. A period
is a Period, an int that prints as the command's word for its code (chaotic, rest,
escapes, periodic, constants here too).
Units: model time for times, the model's units for x, y, z, natural log per unit of model
time for exponents; multipliers and dimensions have none.
"""

import ast
import collections
import inspect
import typing

import numpy


class Period(int):
    """A period of the orbit work: a number of turns, 1 or more, or a code for what else the
    orbit does. Codes and periods are ints (an Answer's period and an entry of a plane's
    period array compare equal); a code prints as the command's word for it:

    chaotic (0)   an orbit that does not repeat
    rest (-1)     one that comes to rest at a fixed point
    escapes (-2)  one that grows without bound
    periodic (-3) one on a cycle too long to solve, by its exponents
    """

    __slots__ = ()

    def __new__(cls, k):
        period = super().__new__(cls, k)
        periodword(period)  # noqa: F821 (the C++ side's, as below): ValueError for no code
        return period

    def __repr__(self):
        return periodword(int(self))  # noqa: F821

    __str__ = __repr__

    def __format__(self, how):  # a number's format as a number's, any other as the text's
        if how and how[-1] in "bcdoxXneEfFgG%":
            return int.__format__(self, how)
        return format(str(self), how)


_codes = (chaotic, rest, escapes, periodic)  # noqa: F821
chaotic, rest, escapes, periodic = (Period(k) for k in _codes)


def _result(name, doc, fields):
    """A named tuple of the module, its docstring doc and each field's the text in fields."""
    tuple_ = collections.namedtuple(name, list(fields), module=__name__)
    tuple_.__doc__ = doc
    for field, text in fields.items():
        getattr(tuple_, field).__doc__ = text
    return tuple_


def _same(u, v):
    if isinstance(u, numpy.ndarray) or isinstance(v, numpy.ndarray):
        return (
            isinstance(u, numpy.ndarray)
            and isinstance(v, numpy.ndarray)
            and u.dtype == v.dtype
            and numpy.array_equal(u, v, equal_nan=u.dtype.kind == "f")
        )
    return u == v


def _witharrays(tuple_):
    """tuple_ compared field by field, its arrays by shape, type and value (NaN alike)."""

    def equal(self, other):
        if type(other) is not type(self):
            return NotImplemented
        return all(_same(u, v) for u, v in zip(self, other))

    def unequal(self, other):
        same = equal(self, other)
        return same if same is NotImplemented else not same

    tuple_.__eq__, tuple_.__ne__, tuple_.__hash__ = equal, unequal, None
    return tuple_


Answer = _result(
    "Answer",
    "What one c does in the long run: a row of roessler-orbits --at.",
    {
        "c": "The parameter c, as given.",
        "period": "The Period: the cycle's turns, or chaotic, rest, escapes or periodic.",
        "lyapunov": "The three Lyapunov exponents, largest first, natural log per unit of model"
        " time (exactly 0 where one rounds to 0.0000); None for an orbit that escapes.",
        "dimension": "The Kaplan-Yorke dimension of the attractor, from 1 to 3; None for an"
        " orbit that escapes.",
        "time": "The solved cycle's period, model time; None unless the period was solved.",
        "multiplier": "The solved cycle's larger multiplier on the section of x maxima, no unit;"
        " None unless the period was solved.",
    },
)

Cycle = _witharrays(
    _result(
        "Cycle",
        "A p-cycle on the section of x maxima (x' = -y - z = 0): a row of roessler-orbits"
        " --cycle, with one period of its orbit.",
        {
            "time": "Its period, model time: the time of p returns to the section.",
            "x": "The x of its point on the section, model units.",
            "z": "The z of its point on the section, model units; y there is -z.",
            "multipliers": "Its two multipliers (m1, m2), the eigenvalues of the p-th return"
            " map's Jacobian, no unit, |m1| >= |m2|.",
            "exponent": "log|m1| / time, natural log per unit of model time.",
            "stable": "Whether it attracts: both multipliers inside the unit circle.",
            "orbit": "One period of it from its point on the section: an (n, 4) float64 array of"
            " t (model time from 0), x, y, z (model units), one row a step.",
        },
    )
)

Proof = _result(
    "Proof",
    "What the proof of a cycle for the differential equations themselves established: the"
    " columns of roessler-orbits --cycle --prove. Each bound is a (lo, hi) pair of floats"
    " that encloses the true value; the command prints them rounded outward.",
    {
        "proved": "Whether exactly one p-cycle of the flow crosses the section in the box (x, z).",
        "stability": "'stable' (proved to attract), 'unstable' (to repel) or 'unknown'.",
        "time": "Bounds on its period, model time; None unless proved.",
        "x": "Bounds on the x of its point on the section, model units; None unless proved.",
        "z": "Bounds on the z of its point on the section, model units; None unless proved.",
        "multiplier": "Bounds on its larger multiplier, no unit; None unless proved with the"
        " multipliers real and told apart.",
    },
)

Diagram = _witharrays(
    _result(
        "Diagram",
        "The orbit diagram: the maxima of x that each column's orbit reaches once settled, as"
        " roessler-orbits --csv writes them, and the period doublings it found.",
        {
            "c": "The c of each maximum's column (the CSV's first column): float64, one entry a"
            " maximum.",
            "x": "Each maximum of x, model units, in the order each orbit reached them; NaN once"
            " for a column whose orbit escapes (the CSV's 'escapes').",
            "doublings": "The period doublings, a list of (c, period, doubled), read from the"
            " left: where a cycle of that period turns into one of twice it, one multiplier"
            " passing -1; where the period halves instead (the CSV's 'halving'), doubled is"
            " half of period.",
            "column": "The c at the centre of each column: float64, shape (columns,).",
            "maxima": "The maxima again, column by column: float64, shape (columns, maxima), row"
            " k for column[k]; NaN where a column has fewer maxima or its orbit escapes.",
        },
    )
)

Chaos = _result(
    "Chaos",
    "What the proof of chaos established for one interval of c: a row of roessler-orbits"
    " --chaos, on the section x = 0 crossed upwards, its points (y, z) in model units, for the"
    " flow itself. P is the return map to it.",
    {
        "c_lo": "The interval's lower end of c (c itself for one c).",
        "c_hi": "Its upper end.",
        "trapping": "Whether P(T) is proved inside T's interior, T the box t_y by t_z: T holds"
        " an attractor of P.",
        "horseshoe": "Whether each strip is proved to cover every strip under P to the power"
        " iterate: P has symbolic dynamics on as many symbols as strips.",
        "entropy": "The proved lower bound on P's topological entropy, log(strips) / iterate,"
        " natural log per return; None unless horseshoe.",
        "iterate": "The power k of P whose covering relations are tried; None where no strips"
        " were found.",
        "t_y": "T's extent in y, (lo, hi), model units.",
        "t_z": "T's extent in z, (lo, hi), model units.",
        "strips": "Each strip's extent in y, a list of (lo, hi), model units; in z each is T's.",
        "failed": "What was not proved, as the command's line on stderr says it; '' when both"
        " were.",
    },
)

Bifurcation = _result(
    "Bifurcation",
    "A bifurcation on a branch or a curve, where a multiplier of the cycle passes 1 or -1 (or"
    " two curves meet): a row of roessler-orbits --follow's or --curve's bifurcations.",
    {
        "c": "The c where it lies.",
        "a": "The a where it lies.",
        "b": "The b where it lies.",
        "kind": "'fold' (a multiplier passes 1), 'doubling' (one passes -1), 'grazing', or on a"
        " curve 'cusp', 'turn' or 'degenerate-doubling' (the cubic coefficient of the"
        " doubling's normal form passes 0).",
        "period": "For a fold the cycle's period; for a doubling the period of the cycle born"
        " there, twice the branch's; for a grazing the cycle's new count of maxima of x; for a"
        " cusp, a turn or a degenerate doubling the fold's or the doubling's.",
        "branch": "The branch it lies on: its index in the Branch's stops, 0 the first.",
    },
)

Branch = _witharrays(
    _result(
        "Branch",
        "A cycle's branch, and with switch the branches of the doubled cycles too: the rows of"
        " roessler-orbits --follow, one NumPy array a column, one entry a point of a branch.",
        {
            "c": "Each point's c: float64.",
            "a": "Each point's a: float64.",
            "b": "Each point's b: float64.",
            "p": "Each point's period, the cycle's returns to the section: int32.",
            "time": "Each point's cycle's period, model time: float64.",
            "x": "The x of each point's cycle on the section of x maxima, model units: float64.",
            "z": "Its z there, model units (y is -z): float64.",
            "multiplier1": "Each point's larger multiplier, no unit: float64.",
            "multiplier2": "Each point's smaller multiplier, no unit: float64.",
            "stable": "Whether each point's cycle attracts, both multipliers inside the unit"
            " circle: bool.",
            "branch": "The branch each point lies on, 0 the first, in the order they start: int32.",
            "bifurcations": "The folds and doublings the branches pass, a list of Bifurcation.",
            "stops": "Why each branch stopped, by branch: 'reached', 'came back', 'at the edge',"
            " 'lost', 'too long', 'merged' or 'shrank'.",
            "start": "The c that the cycle was followed from to c (c itself where the settled"
            " orbit finds it).",
        },
    )
)

Curve = _witharrays(
    _result(
        "Curve",
        "The curve of a doubling or a fold in the plane of c and a or b: the rows of"
        " roessler-orbits --curve, one NumPy array a column, one entry a point.",
        {
            "c": "Each point's c: float64.",
            "a": "Each point's a: float64.",
            "b": "Each point's b: float64.",
            "time": "The period of the cycle at each point, model time: float64.",
            "points": "Its cusps, turns and degenerate doublings, a list of Bifurcation.",
            "stops": "Why each end stopped, (towards bottom, towards top), as Branch's stops.",
        },
    )
)


# The limits of the values that the functions take, each from its owner on the C++ side, as
# the manual writes them.
_L = {k: str(v) if isinstance(v, int) else format(v, "g") for k, v in _limits.items()}  # noqa: F821

# Each function's types and manual. The manual names each parameter, its meaning, range and
# unit, and what the function returns.
_Reals = typing.Union[float, typing.Iterable[float]]
_A = f"""    a : float
        The parameter a, {_L['abmin']} to {_L['abmax']}."""
_B = f"""    b : float
        The parameter b, {_L['abmin']} to {_L['abmax']}."""
_C = f"""    c : float
        The parameter c, {_L['cmin']} to {_L['cmax']}."""
_THREADS = f"""    threads : int or None
        The threads to compute on, 1 to {_L['maxthreads']}; None for as many as the processors this
        process may run on (as roessler-orbits --threads)."""
_P = f"""    p : int
        The period sought: the cycle's returns to the section of x maxima, 1 to {_L['maxcycle']}."""
_MANUALS = {
    "at": (
        {"c": _Reals, "a": float, "b": float, "threads": typing.Optional[int]},
        typing.Union[Answer, typing.List[Answer]],
        f"""What c does in the long run: the period, solved by Newton's method, the Lyapunov
exponents and the dimension, as roessler-orbits --at computes them. The orbit starts
at (-3, 0, 0) and settles for 1000 units of model time.

Parameters
----------
    c : float or iterable of float
        The parameter c, {_L['cmin']} to {_L['cmax']}; or a sequence or iterator of at
        most {_L['maxat']} of them, computed at once.
{_A}
{_B}
{_THREADS}

Returns
-------
    An Answer for one c; a list of them, in order, for several.
""",
    ),
    "cycle": (
        {"p": int, "c": float, "a": float, "b": float, "threads": typing.Optional[int]},
        Cycle,
        f"""The p-cycle nearest the settled orbit of c, on the viewer's step, as
roessler-orbits --cycle P --at C finds it: Newton's method on the p-th return map to the
section of x maxima, from where the orbit that starts at (-3, 0, 0) settles; stable or not.

Parameters
----------
{_P}
{_C}
{_A}
{_B}
    threads : int or None
        Taken as at's, but one c is one search, on one thread.

Returns
-------
    A Cycle. Raises ValueError when the orbit escapes or Newton's method finds no
    p-cycle.
""",
    ),
    "prove": (
        {"p": int, "c": float, "a": float, "b": float},
        Proof,
        f"""The proof of the p-cycle of c for the differential equations themselves (not the
viewer's step of them), as roessler-orbits --cycle P --at C --prove: the Krawczyk test of
the flow's p-th return map on a small box about the cycle that cycle(p, c) finds, for the
reals that a, b and c were rounded from.

Parameters
----------
{_P}
{_C}
{_A}
{_B}

Returns
-------
    A Proof. Raises ValueError when there is no cycle to prove: the orbit escapes or
    Newton's method finds no p-cycle.
""",
    ),
    "diagram": (
        {
            "start": float,
            "stop": float,
            "columns": int,
            "maxima": int,
            "a": float,
            "b": float,
            "threads": typing.Optional[int],
        },
        Diagram,
        f"""The orbit diagram across c, as roessler-orbits draws it and writes with --csv:
each column one c, its orbit continued from its left neighbour's end, and its maxima of x
once settled; and the exact period doublings between the columns.

Parameters
----------
    start, stop : float
        The range of c, {_L['cmin']} to {_L['cmax']}, start below stop (as --from and --to).
    columns : int
        The columns, 1 to {_L['maxcolumns']}, each of a distinct c.
    maxima : int
        The maxima of x kept for each column, 1 to {_L['percolumn']}.
{_A}
{_B}
{_THREADS}

Returns
-------
    A Diagram.
""",
    ),
    "plane": (
        {
            "axis": str,
            "start": float,
            "stop": float,
            "columns": int,
            "bottom": float,
            "top": float,
            "rows": int,
            "a": float,
            "b": float,
            "settle": int,
            "run": int,
            "threads": typing.Optional[int],
        },
        typing.Dict[str, numpy.ndarray],
        f"""The parameter plane of c across and a or b up, as roessler-orbits --plane: the
period and largest Lyapunov exponent of each point.

Parameters
----------
    axis : str
        'a' or 'b': the parameter of the rows.
    start, stop : float
        The range of c across, {_L['cmin']} to {_L['cmax']}, start below stop.
    columns : int
        The columns, 1 to {_L['maxgrid']}.
    bottom, top : float
        The range of the axis's parameter up, {_L['abmin']} to {_L['abmax']}, bottom below top.
    rows : int
        The rows, 1 to {_L['maxgrid']}.
    a : float
        The parameter a, {_L['abmin']} to {_L['abmax']}, where the rows are b's (axis 'b').
    b : float
        The parameter b, {_L['abmin']} to {_L['abmax']}, where the rows are a's (axis 'a').
    settle : int
        Each point's transient from its neighbour's end, model time, 1 to {_L['maxsettle']}.
    run : int
        The run of each point's exponent and maxima after it, model time, 1 to {_L['maxrun']}.
{_THREADS}

Returns
-------
    A dict: 'c', the c of each column (float64, (columns,)); the axis's name ('a' or
    'b'), its value in each row (float64, (rows,)); 'period', each point's Period code
    (int32, (rows, columns), row 0 the bottom: roessler.Period(v) prints its word); and
    'lyapunov', each point's largest exponent, natural log per unit of model time
    (float64, (rows, columns); NaN where the orbit escapes).
""",
    ),
    "follow": (
        {
            "p": int,
            "c": float,
            "to": float,
            "along": str,
            "switch": bool,
            "mark": typing.Union[None, float, typing.Iterable[float]],
            "a": float,
            "b": float,
        },
        Branch,
        f"""The branch of the p-cycle from c as one parameter moves to to, by pseudo-arclength
continuation, as roessler-orbits --cycle P --at C --follow TO: stable or not, through its
folds, with the doublings and folds it passes.

Parameters
----------
{_P}
{_C}
    to : float
        Where the parameter along ends, in its range (c's, or a's and b's), not its start.
    along : str
        The parameter that moves: 'c', 'a' or 'b'.
    switch : bool
        At each doubling the branch passes, follow the branch of the cycle of twice its
        period born there too, to {_L['switchdepth']} doublings from the first (as
        --switch).
    mark : float, iterable of float or None
        Values of the parameter along at which a point lies exactly, each time the branch
        passes one (as --mark); None for none.
{_A}
{_B}

Returns
-------
    A Branch. Raises ValueError where Newton's method finds no p-cycle or no start of its
    branch.
""",
    ),
    "curve": (
        {
            "kind": str,
            "p": int,
            "c": float,
            "plane": str,
            "bottom": float,
            "top": float,
            "a": float,
            "b": float,
        },
        Curve,
        f"""The curve of the doubling or fold of the p-cycle's branch in c nearest c, in the plane
of c and a or b, as roessler-orbits --curve: followed from that bifurcation towards
bottom and towards top of the plane's parameter.

Parameters
----------
    kind : str
        'doubling' or 'fold'.
{_P}
{_C}
    plane : str
        'a' or 'b': the parameter the curve moves in beside c.
    bottom, top : float
        The range of the plane's parameter, {_L['abmin']} to {_L['abmax']}, bottom below
        top, about its value given (a or b).
{_A}
{_B}

Returns
-------
    A Curve. Raises ValueError where there is no cycle, or its branch passes no such
    bifurcation.
""",
    ),
    "chaos": (
        {
            "c": float,
            "to": typing.Optional[float],
            "a": float,
            "b": float,
            "threads": typing.Optional[int],
        },
        typing.List[Chaos],
        f"""The proof of chaos for the differential equations themselves, as roessler-orbits
--chaos --at C [--to TO]: a trapping box T of the return map P to the section x = 0 and a
horseshoe of strips in it, proved for every real c of each interval.

Parameters
----------
{_C}
    to : float or None
        The interval's other end, above c, {_L['cmin']} to {_L['cmax']}: every c from c to
        to, in intervals of at most 2**-10, at most {_L['maxchaosrows']} of them; None for
        c alone.
{_A}
{_B}
{_THREADS}

Returns
-------
    A list of Chaos rows, one an interval of c, in order.
""",
    ),
    "picture": (
        {"c": float, "r": int},
        numpy.ndarray,
        f"""The viewer's picture of c: its frame once its whole pass from the start value r is
drawn, exactly as the window shows it.

Parameters
----------
{_C}
    r : int
        The pass's start value, 0 to {_L['maxstart']} (the page's &r=): the start is (x, 0, 0) with
        x = -3 + (r / 32768 - 0.5) / 1000, model units.

Returns
-------
    A (600, 800, 3) uint8 array of RGB, rows top to bottom.
""",
    ),
    "trajectory": (
        {
            "c": float,
            "r": typing.Optional[int],
            "a": float,
            "b": float,
            "t": float,
            "every": int,
        },
        numpy.ndarray,
        f"""The viewer's trajectory as numbers: its own Runge-Kutta pass, with its step of 0.002
units of model time, from (x, 0, 0). With a, b, t and every as they are by default the
states are those that picture(c, r) plots, bit for bit.

Parameters
----------
{_C}
    r : int or None
        The start value, 0 to {_L['maxstart']}, that picture takes: the start's x is
        -3 + (r / 32768 - 0.5) / 1000, model units. None starts at (-3, 0, 0), where
        roessler-orbits starts.
{_A}
{_B}
    t : float
        The model time to follow it for, 0 to {_L['longest']}: the last state is the first past
        t - 0.001, so 1000 gives the viewer's 500,001 states.
    every : int
        Keep every every-th state, from the first: 1 to {_L['maxstates']}.

Returns
-------
    An (n, 4) float64 array of t (model time), x, y, z (model units), one row a kept
    state.
""",
    ),
    "periodword": (
        {"k": int},
        str,
        """The command's word for a period code, or a period as its number.

Parameters
----------
    k : int
        A period, 1 or more, or a code: chaotic, rest, escapes or periodic.

Returns
-------
    'chaotic', 'rest', 'escapes' or 'periodic' for a code; the period as text otherwise.
""",
    ),
}


def _signatureof(f):
    """The signature that pybind11 gives f on its docstring's first line, with its defaults."""
    first = (f.__doc__ or "").split("\n", 1)[0]
    tree = ast.parse("def " + first + ": pass").body[0].args
    names = [a.arg for a in tree.args]
    defaults = [ast.literal_eval(d) for d in tree.defaults]
    empty = [inspect.Parameter.empty] * (len(names) - len(defaults))
    return [
        inspect.Parameter(name, inspect.Parameter.POSITIONAL_OR_KEYWORD, default=default)
        for name, default in zip(names, empty + defaults)
    ]


def _signed(name, f):
    """f, a function of the C++ side, as a Python function of its signature and manual."""
    annotations, returns, manual = _MANUALS.get(name, ({}, inspect.Signature.empty, None))
    parameters = [
        p.replace(annotation=annotations.get(p.name, inspect.Parameter.empty))
        for p in _signatureof(f)
    ]

    signature = inspect.Signature(parameters, return_annotation=returns)

    def call(*args, **kwargs):
        signature.bind(*args, **kwargs)  # a TypeError that names a missing or unknown argument
        return f(*args, **kwargs)

    call.__name__ = call.__qualname__ = name
    call.__module__ = __name__
    call.__signature__ = signature
    call.__doc__ = manual or (f.__doc__ or "").split("\n", 1)[-1].strip()
    return call


for _name, _f in list(globals().items()):
    if type(_f).__name__ == "builtin_function_or_method" and not _name.startswith("_"):
        globals()[_name] = _signed(_name, _f)
del _name, _f
