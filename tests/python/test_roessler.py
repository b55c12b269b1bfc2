# The module roessler against the command roessler-orbits (ROESSLER_ORBITS): each function's
# values, written as the command's CSV writes them, are its text; the errors are its
# sentences; and the core computes without the interpreter's lock.

import csv
import io
import math
import os
import subprocess
import sys
import threading
import time

import numpy
import pytest

import roessler

# the independent model of the viewer's window, which its end-to-end tests hold it to
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import picture  # noqa: E402

ORBITS = os.environ["ROESSLER_ORBITS"]


def rows(*args, stdout=True):
    """The CSV rows that roessler-orbits writes to stdout with args, header first."""
    done = subprocess.run([ORBITS, *args], capture_output=True, text=True, check=True)
    return list(csv.reader(io.StringIO(done.stdout if stdout else done.stderr)))


def word(period):
    return roessler.periodword(period) if isinstance(period, int) else period


def atrow(text, an):
    """An Answer as --at writes it, with the c it was given as text."""
    if an.period == "escapes":
        return [text, "escapes"] + [""] * 6
    l = ["%.4f" % v for v in an.lyapunov]
    tm = ["%.6f" % an.time, "%.6f" % an.multiplier] if an.time is not None else ["", ""]
    return [text, str(an.period)] + l + ["%.3f" % an.dimension] + tm


@pytest.mark.parametrize(
    "cs, a",
    [
        (["2.5", "3.5", "4", "5.7", "9"], 0.2),  # periods 1, 2, 4 and chaos
        (["3", "10"], 0.4),  # escapes
    ],
)
def test_at_rows_are_the_commands(cs, a):
    want = rows("--a", str(a), "--at", *cs)[1:]
    got = roessler.at([float(c) for c in cs], a=a)
    assert [atrow(t, an) for t, an in zip(cs, got)] == want
    assert roessler.at(numpy.array([float(c) for c in cs]), a=a, threads=1) == got
    c0 = float(cs[0])
    for one in [c0, numpy.float32(c0), numpy.array(c0)]:  # one c, one Answer
        assert roessler.at(one, a=a) == got[0]
    assert roessler.at(numpy.int64(3), a=a) == roessler.at(3, a=a)


def test_at_fields():
    an = roessler.at(2.5)
    assert an.period == 1 and an.lyapunov[0] == 0 and len(an.lyapunov) == 3
    out = roessler.at(3, a=0.4)
    assert out.period == "escapes" and out.lyapunov is None and out.dimension is None


@pytest.mark.parametrize("p", [1, 2, 3])
def test_cycle_rows_are_the_commands(p, tmp_path):
    path = tmp_path / "path.csv"
    want = rows("--cycle", str(p), "--at", "5.7", "--csv", str(path))[1]
    cy = roessler.cycle(p, 5.7)
    m2 = float(want[6])
    got = ["5.7", str(p), "%.6f" % cy.time, "%.6f" % cy.x, "%.6f" % cy.z]
    got += ["%.6f" % cy.multipliers[0], want[6], "%.6f" % cy.exponent]
    assert got == want
    assert cy.multipliers[1] == pytest.approx(m2, rel=1e-6)
    orbit = list(csv.reader(path.open()))[1:]
    assert cy.orbit.dtype == numpy.float64 and cy.orbit.shape == (len(orbit), 4)
    assert [["%.6f" % t] + ["%.9f" % v for v in r] for t, *r in cy.orbit] == orbit


def test_diagram_is_the_commands(tmp_path):
    path = tmp_path / "d.csv"
    args = ["--from", "2.5", "--to", "6", "--columns", "40", "--maxima", "20"]
    doubled = rows(*args, "--csv", str(path))[1:]
    want = list(csv.reader(path.open()))[1:]
    d = roessler.diagram(2.5, 6, columns=40, maxima=20)
    assert d.c.dtype == numpy.float64 and d.x.shape == d.c.shape
    got = [["%.10g" % c, "escapes" if math.isnan(x) else "%.6f" % x] for c, x in zip(d.c, d.x)]
    assert got == want
    assert [["%.4f" % c, str(p), str(q)] for c, p, q in d.doublings] == doubled
    assert len(d.doublings) >= 2  # 1 to 2 and 2 to 4 lie in 2.5...6


@pytest.mark.parametrize("axis, other, escape", [("a", "b", True), ("b", "a", False)])
def test_plane_is_the_commands(axis, other, escape):
    args = ["--columns", "8", "--rows", "6", "--top", "0.45", "--from", "3", "--to", "12"]
    want = rows("--plane", axis, *args, "--csv", "-")[1:]
    pl = roessler.plane(axis, 3, 12, columns=8, top=0.45, rows=6)
    assert pl["period"].shape == (6, 8) and pl["lyapunov"].shape == (6, 8)
    got = []
    for j, v in enumerate(pl[axis]):
        for k, c in enumerate(pl["c"]):
            ab = {axis: v, other: 0.2}
            p, l = int(pl["period"][j, k]), pl["lyapunov"][j, k]
            last = "" if math.isnan(l) else "%.4f" % l
            got.append(["%.10g" % c, "%.10g" % ab["a"], "%.10g" % ab["b"], word(p), last])
    assert got == want
    assert any(r[3] == "escapes" for r in want) == escape  # a above 0.4 escapes


def test_periodword():
    codes = {5: "5", roessler.chaotic: "chaotic", roessler.rest: "rest"}
    codes.update({roessler.escapes: "escapes", roessler.periodic: "periodic"})
    assert {k: roessler.periodword(k) for k in codes} == codes
    assert (roessler.chaotic, roessler.rest, roessler.escapes) == (0, -1, -2)


@pytest.mark.parametrize(
    "call, sentence",
    [
        (lambda: roessler.at(30), "c: '30.0' is not a c from 1.999 to 20.01"),
        (lambda: roessler.at([5.7, math.nan]), "c: 'nan' is not a c from 1.999 to 20.01"),
        (lambda: roessler.at(5.7, a=0.7), "a: '0.7' is not a value of a from 0.01 to 0.5"),
        (lambda: roessler.at(5.7, threads=0), "threads: '0' is not a count from 1 to 64"),
        (lambda: roessler.cycle(33, 5.7), "p: '33' is not a period from 1 to 32"),
        (lambda: roessler.cycle(0, 5.7), "p: '0' is not a period from 1 to 32"),
        (lambda: roessler.cycle(1, 5.7, b=0), "b: '0.0' is not a value of b from 0.01 to 0.5"),
        (lambda: roessler.cycle(5, 2.5), "c = 2.5: Newton's method finds no 5-cycle"),
        (lambda: roessler.diagram(6, 4), "start must be below stop"),
        (lambda: roessler.diagram(4, 4 + 1e-15), "start and stop are too close for 800 columns"),
        (lambda: roessler.diagram(columns=0), "columns: '0' is not a count from 1 to 4096"),
        (lambda: roessler.plane("x"), "axis: 'x' is not a or b"),
        (lambda: roessler.plane("a", rows=0), "rows: '0' is not a count from 1 to 4096"),
        (lambda: roessler.plane("b", bottom=0.3, top=0.2), "bottom must be below top"),
        (lambda: roessler.plane("a", top=0.6), "top: '0.6' is not a value of a from 0.01"),
        (lambda: roessler.picture(5.7, -1), "r: '-1' is not a start value from 0 to 32767"),
        (lambda: roessler.picture(5.7, 32768), "r: '32768' is not a start value from 0 to 32767"),
        (lambda: roessler.picture(1.5, 0), "c: '1.5' is not a c from 1.999 to 20.01"),
        (lambda: roessler.periodword(-9), "k: '-9' is not a period or its code"),
    ],
)
def test_bad_input_raises_the_commands_sentence(call, sentence):
    with pytest.raises(ValueError) as e:
        call()
    assert str(e.value).startswith(sentence)


def test_cycle_of_an_escape_has_no_numbers():
    cy = roessler.cycle(1, 3, a=0.4)
    assert cy.time is None and cy.multipliers is None and cy.orbit.shape == (0, 4)


def test_calls_compute_at_once_without_the_lock():
    work = [
        lambda: roessler.at([5.7, 9], threads=1),
        lambda: roessler.diagram(2.5, 6, columns=80, maxima=20, threads=1),
    ]
    alone = [w() for w in work]
    seen, stop = [], threading.Event()

    def counter():  # a Python thread: it runs only while no call holds the lock
        while not stop.is_set():
            seen.append(time.monotonic())
            time.sleep(0.001)

    got, spans = [None, None], [None, None]

    def run(i):
        start = time.monotonic()
        got[i] = work[i]()
        spans[i] = (start, time.monotonic())

    tick = threading.Thread(target=counter)
    tick.start()
    both = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in both:
        t.start()
    for t in both:
        t.join()
    stop.set()
    tick.join()
    a, d = got
    assert a == alone[0]
    assert numpy.array_equal(d.c, alone[1].c) and d.doublings == alone[1].doublings
    assert numpy.array_equal(d.x, alone[1].x, equal_nan=True)
    # the calls overlapped, and the counter went on in the middle of the longer one
    (s0, e0), (s1, e1) = spans
    assert max(s0, s1) < min(e0, e1)
    assert sum(s0 + 0.1 < t < e0 - 0.1 for t in seen) > 10


@pytest.mark.parametrize("c, r", [(2, 0), (20, 32767), (5.7, 24684)])
def test_picture_is_the_viewers(c, r, capfd):
    rgb = roessler.picture(c, r)
    assert rgb.dtype == numpy.uint8 and rgb.shape == (600, 800, 3)
    count, examples = picture.diff_count(rgb.tobytes(), c, r)
    assert count == 0, examples
    assert capfd.readouterr() == ("", "")  # no stamps


def test_pictures_on_two_threads_take_turns():
    alone = [roessler.picture(2, 0), roessler.picture(9, 100)]
    got = [None, None]

    def draw(i, c, r):
        got[i] = roessler.picture(c, r)

    both = [threading.Thread(target=draw, args=a) for a in [(0, 2, 0), (1, 9, 100)]]
    for t in both:
        t.start()
    for t in both:
        t.join()
    assert all(numpy.array_equal(g, a) for g, a in zip(got, alone))


def test_picture_beside_a_loaded_libgl():
    # a process that has loaded libGL for itself (a plotting library may) draws the same
    here = roessler.picture(5.7, 24684)
    script = (
        "import ctypes, ctypes.util, sys\n"
        "ctypes.CDLL(ctypes.util.find_library('GL'), mode=ctypes.RTLD_GLOBAL)\n"
        "import roessler\n"
        "sys.stdout.buffer.write(roessler.picture(5.7, 24684).tobytes())\n"
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, check=True)
    assert done.stdout == here.tobytes()


def test_threads_that_cannot_start_leave_their_work_to_the_caller():
    # with no room for another thread's stack, the calling thread computes it all
    script = (
        "import resource, roessler\n"
        "cs = [2.5, 3.5, 4, 9]\n"
        "alone = roessler.at(cs, threads=1)\n"
        "size = int(open('/proc/self/statm').read().split()[0]) * resource.getpagesize()\n"
        "resource.setrlimit(resource.RLIMIT_AS, (size + (4 << 20), resource.RLIM_INFINITY))\n"
        "print(roessler.at(cs, threads=4) == alone)\n"
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert (done.returncode, done.stdout) == (0, "True\n"), done.stderr
