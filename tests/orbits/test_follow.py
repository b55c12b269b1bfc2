"""roessler-orbits --follow and --curve as a user meets them: a cycle's branch through a
parameter, the folds and doublings it passes, and a doubling's curve in the plane, against
SciPy (reference.py, its values for fixed inputs stored in references.json, and here the
variational equations for any a and b); their streams, files and errors. ROESSLER_ORBITS
names the built command (CTest sets it), and ROESSLER_ORBITS_MPI the command for MPI ranks
where it is built."""

import math
import os
import re
import subprocess
import tempfile
import unittest

import numpy as np
from scipy.integrate import solve_ivp
from scipy.optimize import brentq

import reference
import refdata
from test_orbits import ME, readpng, run, said, wrote

HEADER = "c,a,b,p,time,x,z,multiplier1,multiplier2,stable"
BIFURCATIONS = "c,a,b,kind,period"


def table(text, header):
    """The rows of a CSV text under its header, each a dict of strings."""
    lines = text.splitlines()
    assert lines and lines[0] == header, "want header %r, got %r" % (header, lines[:1])
    keys = header.split(",")
    return [dict(zip(keys, line.split(","))) for line in lines[1:]]


def branchof(args):
    """--follow's rows (from stdout), bifurcations and the line saying why it stopped."""
    p = run(args)
    assert p.returncode == 0, said(p)
    err = p.stderr.splitlines()
    return table(p.stdout, HEADER), table("\n".join(err[:-1]), BIFURCATIONS), err[-1]


def _peak(t, w, *_):
    return -w[1] - w[2]


_peak.direction = -1


def _returnmap(c, a, b, x, z):
    """The first return to x' = 0 from (x, -z, z) for any a and b, and the map's Jacobian
    in (x, z), the flow's direction projected out along the section."""
    w = np.concatenate(([x, -z, z], np.eye(3).ravel()))
    s = solve_ivp(
        reference.variational, (0, 50), w, events=_peak, args=(c, a, b), **reference.TIGHT
    )
    hits = [i for i, t in enumerate(s.t_events[0]) if t > 1e-6]
    if not hits:
        raise ArithmeticError(
            "no return to the section in 50 units from (x, z) = (%r, %r), "
            "c, a, b = %r, %r, %r: the orbit ended at %s" % (x, z, c, a, b, list(s.y[:3, -1]))
        )
    w = s.y_events[0][hits[0]]
    u, m = w[:3].tolist(), w[3:].reshape(3, 3).tolist()
    flow = [-u[1] - u[2], u[0] + a * u[1], b + u[2] * (u[0] - c)]
    across = -flow[1] - flow[2]  # along the gradient (0, -1, -1) of the section's -y - z
    cols = []
    for v in ([m[i][0] for i in range(3)], [m[i][2] - m[i][1] for i in range(3)]):
        shift = (-v[1] - v[2]) / across
        cols.append([v[0] - flow[0] * shift, v[2] - flow[2] * shift])
    return u, [[cols[0][0], cols[1][0]], [cols[0][1], cols[1][1]]]


def doubling1(a, b, lo, hi, guess):
    """The c in lo...hi where the 1-cycle of (a, b) near the section point guess has a
    multiplier at -1: brentq on (1 + m1)(1 + m2), each cycle by Newton's method; the
    bracket checked first."""

    def atminus1(c):
        x, z = guess
        for _ in range(30):
            u, jac = _returnmap(c, a, b, x, z)
            r = [u[0] - x, u[2] - z]
            if abs(r[0]) + abs(r[1]) < 1e-11:
                return reference.atminus1(jac)
            d = reference.solve2(
                [[jac[0][0] - 1, jac[0][1]], [jac[1][0], jac[1][1] - 1]], [-r[0], -r[1]]
            )
            x, z = x + d[0], z + d[1]
        raise ArithmeticError(
            "Newton's method finds no 1-cycle of c, a, b = %r, %r, %r from "
            "%s: at (%r, %r), residual %s" % (c, a, b, guess, x, z, r)
        )

    ends = [atminus1(lo), atminus1(hi)]
    if not ends[0] * ends[1] < 0:
        raise ValueError(
            "no doubling of the 1-cycle of a, b = %r, %r in %r...%r: "
            "(1 + m1)(1 + m2) is %r and %r there" % (a, b, lo, hi, *ends)
        )
    return brentq(
        lambda c: ends[0] if c == lo else ends[1] if c == hi else atminus1(c), lo, hi, xtol=1e-9
    )


# the 1-cycle's first doubling followed in the plane of c and a from a = 0.1 to 0.3
DOUBLINGCURVE = "--curve doubling --cycle 1 --at 2.5 --plane a --bottom 0.1 --top 0.3".split()


class Branch(unittest.TestCase):
    """The branch and its bifurcations against SciPy's flow. The RK4 step h = 0.002 moves
    these cycles from the flow's by about 1e-9 in c and 1e-10 in time, far below what is
    checked."""

    @classmethod
    def setUpClass(cls):
        cls.rows, cls.bifs, cls.why = branchof(["--cycle", "1", "--at", "2.5", "--follow", "5.7"])

    def test_the_first_doubling(self):
        self.assertEqual(
            [(b["kind"], b["period"], b["a"], b["b"]) for b in self.bifs],
            [("doubling", "2", "0.20000000", "0.20000000")],
        )
        c = float(self.bifs[0]["c"])
        self.assertAlmostEqual(c, 2.832445, delta=1e-6)
        ref = refdata.get("doubling", 1, 2.80, 2.86, 1e-7, "TIGHT")  # 2.832445026
        self.assertAlmostEqual(c, ref, delta=1e-7, msg="SciPy: %.9f" % ref)
        # stable up to it, and not beyond
        for r in self.rows:
            self.assertEqual(r["stable"], "yes" if float(r["c"]) < c else "no", r)

    def test_followed_to_the_classic_c(self):
        last = self.rows[-1]
        self.assertEqual(self.why, "%s: the branch reached c = 5.7" % ME)
        self.assertEqual(
            (last["c"], last["a"], last["b"], last["p"]),
            ("5.70000000", "0.20000000", "0.20000000", "1"),
        )
        # the step's cycle, as --cycle 1 --at 5.7 finds it: time 5.8810884556, multiplier
        # -2.40395353 (that command prints six decimals of each)
        self.assertAlmostEqual(float(last["time"]), 5.8810884556, delta=1e-8)
        self.assertAlmostEqual(float(last["multiplier1"]), -2.40395353, delta=1e-6)
        p = run(["--cycle", "1", "--at", "5.7"])
        _, _, time_, x, z, m1 = p.stdout.splitlines()[1].split(",")[:6]
        for key, want in (("time", time_), ("x", x), ("z", z), ("multiplier1", m1)):
            self.assertAlmostEqual(float(last[key]), float(want), delta=5e-7, msg=key)
        self.assertRegex(last["multiplier2"], r"^-\d\.\d{8}e-14$")
        ref = refdata.get("cycle", 5.7, 1)
        self.assertAlmostEqual(float(last["time"]), ref["time"], delta=1e-8, msg=ref)
        self.assertAlmostEqual(float(last["multiplier1"]), ref["m1"], delta=1e-6, msg=ref)
        cs = [float(r["c"]) for r in self.rows]
        self.assertEqual(cs[0], 2.5)
        self.assertEqual(cs, sorted(cs))

    def test_a_fold_of_the_window(self):
        # the period-3 window's cycle followed down in c turns back where a multiplier
        # passes +1, and comes back to 5.25 as the window's repelling 3-cycle
        rows, bifs, why = branchof(["--cycle", "3", "--at", "5.25", "--follow", "5"])
        self.assertEqual(why, "%s: the branch came back to c = 5.25 after a fold" % ME)
        self.assertEqual([(b["kind"], b["period"]) for b in bifs], [("fold", "3")])
        fold = float(bifs[0]["c"])
        cs = [float(r["c"]) for r in rows]
        self.assertLessEqual(fold, min(cs))
        self.assertEqual((rows[0]["stable"], rows[-1]["stable"]), ("yes", "no"))
        self.assertEqual(cs[-1], 5.25)
        # SciPy: its 3-cycle just above the fold, on the attracting side; there the distance
        # of the multiplier from 1 grows as the square root of that of c, so its square
        # is about linear in c, and the secant through two of them meets 0 at the fold
        near = min((r for r in rows if float(r["multiplier1"]) < 1), key=lambda r: float(r["c"]))
        guess = (float(near["x"]), float(near["z"]))
        squares = []
        for c in (fold + 1e-4, fold + 2e-4):
            ref = reference.cycle(c, 3, guess)
            self.assertIsNotNone(ref, "SciPy finds no 3-cycle at %.7f" % c)
            self.assertLess(ref["m1"], 1, ref)
            squares.append((c, (ref["m1"] - 1) ** 2))
        (c1, s1), (c2, s2) = squares
        ref = c1 - s1 * (c2 - c1) / (s2 - s1)
        self.assertAlmostEqual(fold, ref, delta=1e-6, msg="SciPy: %.9f" % ref)

    def test_along_a_and_b(self):
        for along, to in (("a", "0.25"), ("b", "0.1")):
            with self.subTest(along=along):
                rows, bifs, why = branchof(
                    ["--cycle", "1", "--at", "4", "--follow", to, "--along", along]
                )
                self.assertEqual(why, "%s: the branch reached %s = %s" % (ME, along, to))
                self.assertEqual(float(rows[-1][along]), float(to))
                self.assertEqual({r["c"] for r in rows}, {"4.00000000"})
                self.assertEqual(bifs, [])

    def test_shrinks_into_the_fixed_point(self):
        # the 1-cycle of c = 2.5 followed down in a shrinks onto the state at rest near the
        # origin, where a pair of its eigenvalues crosses the imaginary axis: no fold there,
        # though the cycle's multiplier goes to +1 and the branch flattens out in a
        rows, bifs, why = branchof(
            ["--cycle", "1", "--at", "2.5", "--follow", "0.01", "--along", "a"]
        )
        self.assertEqual(bifs, [])
        self.assertRegex(why, r"^%s: the branch met the fixed point at a = 0\.0\d{6,7}[1-9]$" % ME)
        end = float(why.rsplit(" ", 1)[1])  # to 8 digits, the row's a to 8 decimals
        self.assertAlmostEqual(end, float(rows[-1]["a"]), delta=5e-9)

        def fromrest(r):
            a, b, c = float(r["a"]), float(r["b"]), float(r["c"])
            x = (c - math.sqrt(c * c - 4 * a * b)) / 2
            return abs(float(r["x"]) - x) + abs(float(r["z"]) - x / a)

        # the section point closes in on the state at rest's, to none at the end
        gaps = [fromrest(r) for r in rows]
        self.assertGreater(gaps[0], 1, gaps[0])
        self.assertEqual(gaps, sorted(gaps, reverse=True), gaps)
        self.assertLess(gaps[-1], 1e-3, gaps)

        # where the state's Jacobian has a pair on the imaginary axis: of its characteristic
        # polynomial l^3 + k1 l^2 + k2 l + k3, k1 k2 = k3 (Routh and Hurwitz)
        def hurwitz(a, b=0.2, c=2.5):
            x = (c - math.sqrt(c * c - 4 * a * b)) / 2
            k1, k2, k3 = c - a - x, 1 + x / a + a * (x - c), c - 2 * x
            return k1 * k2 - k3

        ref = brentq(hurwitz, 0.01, 0.1, xtol=1e-12)  # 0.02789729
        self.assertAlmostEqual(end, ref, delta=2e-8, msg="the pair crosses at a = %.10f" % ref)


class Grazing(unittest.TestCase):
    """The 3-cycle of the window near 5.25 followed up to 20: at c = 18.0964 an extremum
    of x' on it passes 0, just after its highest maximum, and it gains a fourth maximum of
    x; the branch goes on as the same orbit, through the fold beyond and back."""

    @classmethod
    def setUpClass(cls):
        cls.rows, cls.bifs, cls.why = branchof(["--cycle", "3", "--at", "5.25", "--follow", "20"])

    def test_on_past_the_grazing(self):
        self.assertEqual(self.why, "%s: the branch reached c = 20" % ME)
        self.assertEqual(
            [(b["kind"], b["period"]) for b in self.bifs],
            [
                ("doubling", "6"),
                ("doubling", "6"),
                ("grazing", "4"),
                ("fold", "4"),
                ("fold", "4"),
                ("doubling", "8"),
            ],
        )
        graze, fold = float(self.bifs[2]["c"]), float(self.bifs[3]["c"])
        self.assertAlmostEqual(graze, 18.0964066, delta=1e-6)
        self.assertAlmostEqual(fold, 18.0986287, delta=1e-7)
        # the 4-cycle's doubling on the way back down, as SciPy has it (11.3888563)
        ref = refdata.get("doubling", 4, 11.384, 11.394, 1e-6, "FAIR")
        self.assertAlmostEqual(float(self.bifs[5]["c"]), ref, delta=1e-6)
        # p is the count of maxima: 3 up to the grazing, 4 from it on
        at = next(i for i, r in enumerate(self.rows) if r["p"] == "4")
        self.assertEqual({r["p"] for r in self.rows[:at]}, {"3"})
        self.assertEqual({r["p"] for r in self.rows[at:]}, {"4"})
        self.assertLess(float(self.rows[at - 1]["c"]), graze)
        self.assertGreater(float(self.rows[at]["c"]), graze)
        self.assertEqual(self.rows[-1]["c"], "20.00000000")

    def test_the_same_orbit_either_side(self):
        # no jump in the cycle across the grazing, which the 3rd return would make; and the
        # flow's own cycle there, by SciPy, of 3 returns before it and 4 after, the same
        at = next(i for i, r in enumerate(self.rows) if r["p"] == "4")
        for r in self.rows[at - 1 : at + 1]:
            with self.subTest(c=r["c"], p=r["p"]):
                ref = reference.cycle(float(r["c"]), int(r["p"]), (float(r["x"]), float(r["z"])))
                self.assertIsNotNone(ref)
                self.assertAlmostEqual(ref["time"], float(r["time"]), delta=1e-5)
                self.assertAlmostEqual(ref["x"], float(r["x"]), delta=1e-5)
        before, after = self.rows[at - 1], self.rows[at]
        self.assertLess(abs(float(after["time"]) - float(before["time"])), 0.1)
        self.assertLess(abs(float(after["x"]) - float(before["x"])), 0.1)


class Elsewhere(unittest.TestCase):
    """Cycles that the settled orbit of their own c does not come near: followed along
    their branch from the nearest c where it does, or found from --start's point."""

    def test_the_repelling_one_cycle_of_8(self):
        p = run(["--cycle", "1", "--at", "8"])
        self.assertEqual(p.returncode, 0, said(p))
        m = re.fullmatch(
            r"%s: c = 8: the 1-cycle followed from c = (\S+), where Newton's "
            r"method finds it from the settled orbit\n" % ME,
            p.stderr,
        )
        self.assertTrue(m, said(p))
        self.assertLess(abs(float(m.group(1)) - 8), 0.2)
        _, _, time_, x, z, m1 = p.stdout.splitlines()[1].split(",")[:6]
        # the 1-cycle that --follow 8 from 2.5 reaches, the same cycle of c = 8 exactly
        last = branchof(["--cycle", "1", "--at", "2.5", "--follow", "8"])[0][-1]
        for key, got in (("time", time_), ("x", x), ("z", z), ("multiplier1", m1)):
            self.assertEqual("%.6f" % float(last[key]), got, key)
        # and --follow from 8 starts there too, saying so
        f = run(["--cycle", "1", "--at", "8", "--follow", "8.5"])
        self.assertEqual(f.returncode, 0, said(f))
        rows = table(f.stdout, HEADER)
        self.assertEqual((rows[0]["x"], rows[0]["stable"]), (last["x"], "no"))
        self.assertEqual(f.stderr.splitlines()[0], p.stderr.rstrip("\n"))
        # from --start's point, Newton's method alone: the same, and no line
        q = run(["--cycle", "1", "--at", "8", "--start", "%s,%s" % (x, z)])
        self.assertEqual((q.returncode, q.stdout, q.stderr), (0, p.stdout, ""), said(q))

    def test_from_a_start_that_finds_none(self):
        p = run(["--cycle", "1", "--at", "8", "--start", "1,1"])
        self.assertEqual(
            (p.returncode, p.stderr),
            (1, "%s: c = 8: Newton's method finds no 1-cycle from --start's " "point\n" % ME),
            said(p),
        )


class Asked(unittest.TestCase):
    """--mark, --step-max and --digits: rows exactly where asked, steps no longer than
    asked, numbers to as many digits as asked; the branch the same branch."""

    F = ["--cycle", "3", "--at", "5.25", "--follow", "5"]  # down round the window's fold

    def test_marks_exactly_each_time_passed(self):
        marks = ["5.2", "5.19", "5.3", "5.24", "6"]
        rows, bifs, why = branchof(self.F + ["--mark", ",".join(marks), "--digits", "17"])
        plain, pbifs, pwhy = branchof(self.F)
        self.assertEqual(why, pwhy)
        self.assertEqual(len(bifs), len(pbifs))
        cs = [float(r["c"]) for r in rows]
        # 5.3 and 6 lie beyond the branch; the others are passed twice, on each side of
        # the fold at 5.1850858, and have a row there each time, on the cycle there
        for m in marks:
            with self.subTest(mark=m):
                at = [r for r in rows if float(r["c"]) == float(m)]
                self.assertEqual(len(at), 0 if float(m) > 5.25 else 2, [r["c"] for r in at])
                for r in at:
                    ref = reference.cycle(float(m), 3, (float(r["x"]), float(r["z"])))
                    self.assertAlmostEqual(ref["x"], float(r["x"]), delta=1e-6)
                if at:
                    self.assertEqual({r["stable"] for r in at}, {"yes", "no"})
        # the others are the branch's own points, as without --mark, to their 8 decimals
        ours = ["%.8f" % c for c in cs if c not in (5.2, 5.19, 5.24)]
        self.assertEqual(ours, [r["c"] for r in plain])
        # %.17g, which reads back as the double itself
        for r in rows[:5]:
            self.assertEqual(
                [r[k] for k in ("c", "time", "x")],
                ["%.17g" % float(r[k]) for k in ("c", "time", "x")],
            )
        self.assertRegex(rows[3]["multiplier2"], r"^-?\d\.\d{16}e[-+]\d\d$")

    def test_mark_on_a_curve(self):
        p = run(DOUBLINGCURVE + ["--mark", "0.15,0.25"])
        self.assertEqual(p.returncode, 0, said(p))
        a = [r["a"] for r in table(p.stdout, "c,a,b,time")]
        self.assertEqual((a.count("0.15000000"), a.count("0.25000000")), (1, 1))

    def test_step_max(self):
        for cap in ("0.01", "0.003"):
            with self.subTest(cap=cap):
                rows, bifs, why = branchof(
                    ["--cycle", "1", "--at", "2.5", "--follow", "3", "--step-max", cap]
                )
                self.assertEqual(why, "%s: the branch reached c = 3" % ME)
                steps = [
                    math.dist(
                        [float(r[k]) for k in ("x", "z", "c")],
                        [float(q[k]) for k in ("x", "z", "c")],
                    )
                    for r, q in zip(rows, rows[1:])
                ]
                self.assertLess(max(steps), float(cap) * 1.001)
                self.assertEqual([b["kind"] for b in bifs], ["doubling"])
        many = branchof(["--cycle", "1", "--at", "2.5", "--follow", "3", "--step-max", "0.003"])
        few = branchof(["--cycle", "1", "--at", "2.5", "--follow", "3"])
        self.assertGreater(len(many[0]), 5 * len(few[0]))
        self.assertAlmostEqual(float(many[1][0]["c"]), float(few[1][0]["c"]), delta=1e-8)

    def test_digits(self):
        rows, bifs, _ = branchof(["--cycle", "1", "--at", "2.5", "--follow", "3", "--digits", "4"])
        self.assertEqual((rows[0]["c"], rows[0]["time"], rows[-1]["c"]), ("2.5", "5.749", "3"))
        self.assertRegex(rows[0]["multiplier2"], r"^-5\.174e-06$")
        self.assertEqual(bifs[0]["c"], "2.832")


class Switch(unittest.TestCase):
    """--switch: the 1-cycle's cascade in one run, each doubled cycle's branch started at
    its doubling, against SciPy's doublings of each period solved afresh."""

    @classmethod
    def setUpClass(cls):
        p = run(["--cycle", "1", "--at", "2.5", "--follow", "4.3", "--switch"])
        assert p.returncode == 0, said(p)
        cls.rows = table(p.stdout, HEADER + ",branch")
        err = p.stderr.splitlines()
        ends = [i for i, line in enumerate(err) if line.startswith(ME + ":")]
        cls.bifs = table("\n".join(err[: ends[0]]), BIFURCATIONS + ",branch")
        cls.said = err[ends[0] :]

    def test_the_cascade_against_scipy(self):
        self.assertEqual(
            [(b["kind"], b["period"], b["branch"]) for b in self.bifs],
            [("doubling", str(2 ** (k + 1)), str(k)) for k in range(5)],
        )
        issue = [2.8324450, 3.8373582, 4.1242147, 4.1869970]
        for k, (lo, hi) in enumerate(
            [(2.80, 2.86), (3.80, 3.86), (4.119, 4.129), (4.182, 4.192), (4.198, 4.203)]
        ):
            with self.subTest(period=2**k):
                c = float(self.bifs[k]["c"])
                ref = reference.doubling(2**k, lo, hi, xtol=1e-9)
                self.assertAlmostEqual(c, ref, delta=1e-7, msg="SciPy: %.10f" % ref)
                if k < len(issue):
                    self.assertAlmostEqual(c, issue[k], delta=1e-7)

    def test_each_branch_starts_at_its_doubling(self):
        by = {}
        for r in self.rows:
            by.setdefault(int(r["branch"]), []).append(r)
        self.assertEqual(sorted(by), [0, 1, 2, 3, 4])
        for k, rows in by.items():
            with self.subTest(branch=k):
                self.assertEqual({r["p"] for r in rows}, {str(2**k)})
                cs = [float(r["c"]) for r in rows]
                self.assertEqual(cs, sorted(cs))
                self.assertEqual(cs[-1], 4.3)
                if k:  # born stable, just past its parent's doubling
                    born = float(self.bifs[k - 1]["c"])
                    self.assertGreater(cs[0], born)
                    self.assertLess(cs[0] - born, 1e-3)
                    # the doubled cycle, not its parent twice, whose multiplier is the
                    # parent's squared, above 1: the new one's comes down from +1
                    self.assertEqual(rows[0]["stable"], "yes")
                    self.assertGreater(float(rows[0]["multiplier1"]), 0.9)

    def test_the_lines_after(self):
        ratios, *why = self.said
        self.assertEqual(
            why,
            ["%s: branch %d (the %d-cycle's) reached c = 4.3" % (ME, k, 2**k) for k in range(5)],
        )
        self.assertRegex(
            ratios, r"^%s: the ratios of the gaps between the doublings:" r"( \d\.\d{6}){3}$" % ME
        )
        cs = [float(b["c"]) for b in self.bifs]
        got = [float(v) for v in ratios.split(":")[-1].split()]
        for k, r in enumerate(got):
            self.assertAlmostEqual(r, (cs[k + 1] - cs[k]) / (cs[k + 2] - cs[k + 1]), delta=1e-5)
        self.assertAlmostEqual(got[-1], 4.669, delta=0.1)  # Feigenbaum's delta, nearly

    def test_depth_and_without(self):
        p = run(["--cycle", "1", "--at", "2.5", "--follow", "4", "--switch", "--depth", "1"])
        self.assertEqual(p.returncode, 0, said(p))
        self.assertEqual({r["branch"] for r in table(p.stdout, HEADER + ",branch")}, {"0", "1"})
        # without --switch, the rows and lines of one branch, as before
        plain = run(["--cycle", "1", "--at", "2.5", "--follow", "4"])
        self.assertEqual(plain.stdout.splitlines()[0], HEADER)
        self.assertEqual(plain.stderr.splitlines()[0], BIFURCATIONS)


class Curve(unittest.TestCase):
    """The first doubling's curve in the plane of c and a, against SciPy's doubling at the
    curve's own a."""

    def test_points_on_the_doubling_curve(self):
        p = run(DOUBLINGCURVE)
        self.assertEqual(p.returncode, 0, said(p))
        self.assertEqual(
            p.stderr,
            "%s: towards a = 0.1 the curve reached a = 0.1\n"
            "%s: towards a = 0.3 the curve reached a = 0.3\n" % (ME, ME),
            said(p),
        )
        rows = table(p.stdout, "c,a,b,time")
        a = [float(r["a"]) for r in rows]
        self.assertEqual((a[0], a[-1]), (0.1, 0.3))
        self.assertEqual(a, sorted(a))
        self.assertEqual({r["b"] for r in rows}, {"0.20000000"})
        for r in (rows[len(rows) // 4], rows[3 * len(rows) // 4], rows[-1]):
            with self.subTest(a=r["a"]):
                c, at = float(r["c"]), float(r["a"])
                u = reference.settled(c - 0.02, ab=(at, 0.2))
                s = solve_ivp(
                    reference.rhs,
                    (0, 20),
                    u,
                    events=reference.xpeak,
                    args=(c - 0.02, at, 0.2),
                    **reference.TIGHT,
                )
                guess = (s.y_events[0][0][0], s.y_events[0][0][2])
                ref = doubling1(at, 0.2, c - 0.02, c + 0.02, guess)
                self.assertAlmostEqual(c, ref, delta=1e-6, msg="SciPy: %.9f" % ref)

    def test_a_cycles_own_doubling(self):
        # from the 2-cycle, its own doubling to 4, not the 1-cycle's where it was born
        p = run(["--curve", "doubling", "--cycle", "2", "--at", "3", "--plane", "a"])
        self.assertEqual(p.returncode, 0, said(p))
        rows = table(p.stdout, "c,a,b,time")
        start = [float(r["c"]) for r in rows if (r["a"], r["b"]) == ("0.20000000", "0.20000000")]
        self.assertEqual(len(start), 1, rows)
        ref = refdata.get("doubling", 2, 3.80, 3.86, 1e-7, "TIGHT")  # 3.8374
        self.assertAlmostEqual(start[0], ref, delta=1e-6, msg="SciPy: %.9f" % ref)

    def test_an_edge_of_c(self):
        # above a = 0.3 the doubling moves below the smallest c accepted
        with tempfile.TemporaryDirectory() as d:
            p = run(
                [
                    "--curve",
                    "doubling",
                    "--cycle",
                    "1",
                    "--at",
                    "2.5",
                    "--plane",
                    "a",
                    "--bottom",
                    "0.2",
                    "--csv",
                    "curve.csv",
                ],
                cwd=d,
            )
            self.assertEqual(p.returncode, 0, said(p))
            self.assertEqual(p.stdout, "")
            self.assertRegex(
                p.stderr,
                r"towards a = 0.35 the curve reached the edge c = 1.999 "
                r"at a = 0\.30\d{6}\n%s$" % wrote("curve.csv"),
            )
            with open(os.path.join(d, "curve.csv")) as f:
                rows = table(f.read(), "c,a,b,time")
            self.assertEqual((rows[0]["a"], rows[-1]["c"]), ("0.20000000", "1.99900000"))


class Turn(unittest.TestCase):
    """The fold curve of the 3-cycle turns back in c near (4.6638, 0.2383): reported, solved
    where the curve's tangent has no c, against the folds that --follow finds at fixed a
    about there, whose c is least at the turn. No cusp: the curve's tangent in the plane
    does not vanish there (c goes as the square of a's distance, not its 3/2 power). The
    4-cycle's fold curve has one, against the folds likewise."""

    def test_the_three_cycles_fold_curve(self):
        p = run(
            ["--curve", "fold", "--cycle", "3", "--at", "5.25", "--plane", "a", "--digits", "17"]
        )
        self.assertEqual(p.returncode, 0, said(p))
        err = p.stderr.splitlines()
        self.assertEqual(len(err), 4, said(p))
        (turn,) = table("\n".join(err[:2]), BIFURCATIONS)
        self.assertEqual((turn["kind"], turn["period"]), ("turn", "3"))
        c, a = float(turn["c"]), float(turn["a"])
        self.assertAlmostEqual(c, 4.6638090, delta=1e-7)
        self.assertAlmostEqual(a, 0.2382766, delta=1e-7)
        # the folds in c at five values of a about it, a quartic through them, its least c
        at, h = round(a, 7), 5e-4
        folds = []
        for k in (-2, -1, 0, 1, 2):
            rows, bifs, _ = branchof(
                [
                    "--a",
                    repr(at + k * h),
                    "--cycle",
                    "3",
                    "--at",
                    "5.25",
                    "--follow",
                    "4.6",
                    "--digits",
                    "17",
                ]
            )
            (fold,) = [b for b in bifs if b["kind"] == "fold"]
            folds.append(float(fold["c"]))
        fit = np.polyfit([k * h for k in (-2, -1, 0, 1, 2)], folds, 4)
        (x,) = [r.real for r in np.roots(np.polyder(fit)) if abs(r.imag) < 1e-9 and abs(r) < h]
        self.assertAlmostEqual(a, at + x, delta=1e-8)
        self.assertAlmostEqual(c, np.polyval(fit, x), delta=1e-10)
        self.assertLess(c, min(folds) + 1e-10)
        # the curve's rows go past it, down in c to it and up again
        cs = [float(r["c"]) for r in table(p.stdout, "c,a,b,time")]
        i = cs.index(min(cs))
        self.assertTrue(0 < i < len(cs) - 1 and abs(cs[i] - c) < 1e-2)

    def test_a_cusp_of_a_fold_curve(self):
        # the fold of the 4-cycle at 11.3167795 (the 3-cycle's after its grazing), followed
        # up in a, comes to a cusp and goes back: beyond it in a a branch in c passes two
        # folds, whose half gap goes as the 3/2 power of a's distance from it; five of them,
        # a quadratic through that gap to the 2/3 power and one through their middle, meet it
        p = run(
            ["--curve", "fold", "--cycle", "4", "--at", "16", "--plane", "a"]
            + ["--bottom", "0.01", "--top", "0.5", "--digits", "17"]
        )
        self.assertEqual(p.returncode, 0, said(p))
        (cusp,) = table("\n".join(p.stderr.splitlines()[:-2]), BIFURCATIONS)
        self.assertEqual((cusp["kind"], cusp["period"]), ("cusp", "4"))
        c, a = float(cusp["c"]), float(cusp["a"])
        self.assertAlmostEqual(c, 6.8787673, delta=1e-7)
        self.assertAlmostEqual(a, 0.2129937, delta=1e-7)
        at, lo, hi = [], [], []
        for d in (4e-6, 8e-6, 1.6e-5, 3.2e-5, 6.4e-5):
            _, bifs, _ = branchof(
                ["--a", repr(a + d), "--cycle", "4", "--at", "6.95", "--follow", "6.8"]
                + ["--step-max", "0.002", "--digits", "17"]
            )
            folds = sorted(float(b["c"]) for b in bifs if b["kind"] == "fold")
            self.assertEqual(len(folds), 2, bifs)
            at.append(a + d), lo.append(folds[0]), hi.append(folds[1])
        half, middle = (np.array(hi) - np.array(lo)) / 2, (np.array(hi) + np.array(lo)) / 2
        roots = np.roots(np.polyfit(at, half ** (2 / 3), 2))
        ac = min((r.real for r in roots if abs(r.imag) < 1e-12), key=lambda r: abs(r - a))
        self.assertAlmostEqual(a, ac, delta=1e-8)
        self.assertAlmostEqual(c, np.polyval(np.polyfit(at, middle, 2), ac), delta=3e-8)
        # the curve's rows go in to it and out again, c and a both turning back there
        rows = table(p.stdout, "c,a,b,time")
        i = min(range(len(rows)), key=lambda k: abs(float(rows[k]["c"]) - c))
        for k in ("c", "a"):
            before, there, after = (float(rows[j][k]) for j in (i - 1, i, i + 1))
            self.assertGreater(min(before, after), there - 1e-4, k)

    def test_none_on_a_doubling_curve_that_does_not_turn(self):
        p = run(["--curve", "doubling", "--cycle", "1", "--at", "2.5", "--plane", "a"])
        self.assertEqual(p.returncode, 0, said(p))
        self.assertEqual(len(p.stderr.splitlines()), 2, said(p))

    def test_no_degenerate_doubling_on_the_first_doubling_curves(self):
        # the normal form's coefficient stays above 0 along them (SciPy's flow agrees at the
        # 1-cycle's first doubling, orbits_tests' Family.CoefficientOfTheFirstDoublings): only
        # their turns are reported, each of the 2-cycle's in a and in b once
        for cycle, at, turns in (("1", "2.5", (0, 1)), ("2", "3.5", (1, 1))):
            for plane, n in zip("ab", turns):
                with self.subTest(cycle=cycle, plane=plane):
                    p = run(
                        ["--curve", "doubling", "--cycle", cycle, "--at", at, "--plane", plane]
                        + ["--bottom", "0.01", "--top", "0.5"]
                    )
                    self.assertEqual(p.returncode, 0, said(p))
                    special = p.stderr.splitlines()[:-2]  # then a line for each end
                    bifs = table("\n".join(special), BIFURCATIONS) if special else []
                    self.assertEqual([b["kind"] for b in bifs], ["turn"] * n, said(p))


LEFT, TOP, AREAW, AREAH = 60, 30, 640, 530  # the diagram's plot area, 60...699 by 30...559
LEGEND = (LEFT, TOP, LEFT + 84, TOP + 36)  # the branch's legend lies within this box


def xtop(to):
    """The top of the axis of x the pictures are drawn with here (--xrange 0,XTOP): a little
    above twice to, in steps of 5, above every maximum."""
    return 5 * math.ceil(2.1 * to / 5)


def pixelof(c, x, frm, to):
    """The diagram's pixel of (c, x): c across its range, x up from 0 to xtop(to), c = to in
    the last column; and how near x is to a row's edge, in rows."""
    v = x / xtop(to) * AREAH
    return (
        LEFT + min(math.floor((c - frm) / (to - frm) * AREAW), AREAW - 1),
        TOP + AREAH - 1 - math.floor(v),
        abs(v - round(v)),
    )


def inlegend(x, y):
    return LEGEND[0] <= x < LEGEND[2] and LEGEND[1] <= y < LEGEND[3]


class Picture(unittest.TestCase):
    """--png with --follow: the diagram of the branch's range, as the diagram form draws
    it, with each cycle's maxima over it in the colour of its stability."""

    def drawn(self, cycle, at, to):
        """The branch's rows, its picture and the diagram's of the same range and axes,
        below their titles."""
        xrange = "0,%d" % xtop(float(max(at, to, key=float)))
        with tempfile.TemporaryDirectory() as d:
            p = run(
                [
                    "--cycle",
                    cycle,
                    "--at",
                    at,
                    "--follow",
                    to,
                    "--png",
                    "b.png",
                    "--xrange",
                    xrange,
                ],
                cwd=d,
            )
            self.assertEqual(p.returncode, 0, said(p))
            self.assertEqual(p.stdout, run(["--cycle", cycle, "--at", at, "--follow", to]).stdout)
            q = run(
                [
                    "--from",
                    min(at, to, key=float),
                    "--to",
                    max(at, to, key=float),
                    "--png",
                    "d.png",
                    "--xrange",
                    xrange,
                ],
                cwd=d,
            )
            self.assertEqual(q.returncode, 0, said(q))

            def untitled(rows):
                return [[(0, 0, 0)] * len(r) if y < TOP - 16 else r for y, r in enumerate(rows)]

            return (
                table(p.stdout, HEADER),
                untitled(readpng(os.path.join(d, "b.png"))[2]),
                untitled(readpng(os.path.join(d, "d.png"))[2]),
            )

    def test_the_one_cycle_over_the_diagram(self):
        rows, branch, diagram = self.drawn("1", "2.5", "5")
        frm, to = 2.5, 5.0
        points = [pixelof(float(r["c"]), float(r["x"]), frm, to) + (r["stable"],) for r in rows]
        # the pixels the branch may take: its points and the lines between them, and their
        # neighbours
        near = set()
        for (x0, y0, _, _), (x1, y1, _, _) in zip(points, points[1:]):
            n = 2 * max(abs(x1 - x0), abs(y1 - y0), 1)
            for i in range(n + 1):
                x, y = round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n)
                near |= {(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
        changed = {(x, y) for y in range(600) for x in range(800) if branch[y][x] != diagram[y][x]}
        self.assertEqual(
            {px for px in changed if not inlegend(*px)} - near,
            set(),
            "pixels away from the branch that are not the diagram's",
        )
        # each cycle's own pixel in the colour of its stability, one for each
        colours, kinds = {}, {}
        for x, y, edge, stable in points:
            kinds.setdefault((x, y), set()).add(stable)
        for x, y, edge, stable in points:
            if edge > 1e-6 and len(kinds[(x, y)]) == 1:
                colours.setdefault(stable, set()).add(branch[y][x])
        self.assertEqual(set(colours), {"yes", "no"})
        self.assertEqual([len(v) for v in colours.values()], [1, 1], colours)
        stable, unstable = colours["yes"].pop(), colours["no"].pop()
        self.assertNotEqual(stable, unstable)
        seen = {px for row in diagram for px in row}
        self.assertFalse({stable, unstable} & seen, "a colour the diagram has")
        # the legend: a stroke of each colour, and its words
        box = {
            branch[y][x] for y in range(LEGEND[1], LEGEND[3]) for x in range(LEGEND[0], LEGEND[2])
        }
        self.assertTrue({stable, unstable, (128, 128, 128)} <= box, box)

    def test_each_of_a_cycles_maxima(self):
        # the 2-cycle has two maxima of x at each c, the CSV's x one of them: in each
        # cycle's column the branch also lights a pixel well away from it
        rows, branch, diagram = self.drawn("2", "3.5", "3.7")
        for r in rows[::5]:
            x, y, _ = pixelof(float(r["c"]), float(r["x"]), 3.5, 3.7)
            with self.subTest(c=r["c"]):
                self.assertNotEqual(branch[y][x], diagram[y][x])
                others = [
                    j
                    for j in range(TOP, TOP + AREAH)
                    if abs(j - y) > 5 and not inlegend(x, j) and branch[j][x] != diagram[j][x]
                ]
                self.assertTrue(others, "one maximum alone")


class PlaneCurves(unittest.TestCase):
    """--curves over the plane's picture: the curves of the cycles its middle row meets,
    each kind in its colour (a doubling's black, which no point of the plane is) edged in
    a light grey, and their special points as discs; the CSV the same."""

    PLANE = [
        "--plane",
        "a",
        "--from",
        "2",
        "--to",
        "5",
        "--bottom",
        "0.1",
        "--top",
        "0.3",
        "--columns",
        "40",
        "--rows",
        "30",
    ]
    PLOT = (60, 30, 675, 559)  # the plane's plot area, inclusive
    LEGEND = 691  # where the legend's strokes begin
    EDGE = (235, 235, 235)  # each curve's edge; a doubling's own colour is black

    def test_the_first_doublings_over_a_small_plane(self):
        with tempfile.TemporaryDirectory() as d:
            plain = run(self.PLANE + ["--png", "p.png", "--csv", "p.csv"], cwd=d)
            drawn = run(self.PLANE + ["--png", "q.png", "--csv", "q.csv", "--curves", "2"], cwd=d)
            for p, png, csv in ((plain, "p.png", "p.csv"), (drawn, "q.png", "q.csv")):
                self.assertEqual(
                    (p.returncode, p.stdout, p.stderr), (0, "", wrote(png, csv)), said(p)
                )
            with open(os.path.join(d, "p.csv")) as f, open(os.path.join(d, "q.csv")) as g:
                self.assertEqual(f.read(), g.read())
            before, after = (readpng(os.path.join(d, n))[2] for n in ("p.png", "q.png"))
        left, top, right, bottom = self.PLOT
        one = before[bottom - 5][left + 5]  # c = 2.04, a = 0.1: the 1-cycle's colour
        two = before[top + 20][left + 200]  # c = 2.95, a = 0.29: the 2-cycle's
        black = (0, 0, 0)
        self.assertNotIn(
            black, {px for row in before[top : bottom + 1] for px in row[left : right + 1]}
        )
        # the 1-cycle's doubling as --curve finds it (from another start, so its chords
        # may differ by a pixel or two), each of its points on the picture's curve: within
        # two pixels of it a doubling's black and its light edge
        p = run(DOUBLINGCURVE)
        self.assertEqual(p.returncode, 0, said(p))
        checked = 0
        for r in table(p.stdout, "c,a,b,time"):
            x = left + math.floor((float(r["c"]) - 2) / 3 * (right - left + 1))
            y = bottom - math.floor((float(r["a"]) - 0.1) / 0.2 * (bottom - top + 1))
            inside = left + 2 <= x < right - 1 and top + 2 <= y < bottom - 1
            if not inside or abs(float(r["a"]) - 0.2) < 0.002:
                continue  # beside the frame, or under the viewer's dotted line
            with self.subTest(c=r["c"], a=r["a"]):
                around = {after[y + dy][x + dx] for dx in range(-2, 3) for dy in range(-2, 3)}
                self.assertTrue({black, self.EDGE} <= around, around)
                checked += 1
        self.assertGreater(checked, 10)
        # the legend: a stroke of a doubling for each curve (black between its edges), each
        # with its words in grey beside it
        strokes = [
            y
            for y in range(290, bottom)
            if after[y][self.LEGEND + 4] == black
            and after[y - 1][self.LEGEND + 4] == after[y + 1][self.LEGEND + 4] == self.EDGE
        ]
        self.assertEqual(len(strokes), 2, strokes)
        self.assertNotEqual(one, two)
        for y in strokes:
            self.assertIn(
                (128, 128, 128),
                set(after[y - 4][self.LEGEND + 15 : self.LEGEND + 80])
                | set(after[y][self.LEGEND + 15 : self.LEGEND + 80]),
            )

    def test_a_curves_turn_marked(self):
        # the 2-cycle's doubling curve turns back in c within this plane: a disc in the
        # turn's colour at its pixel, ringed in the light edge, and an entry in the legend
        p = run(["--curve", "doubling", "--cycle", "2", "--at", "3.5", "--plane", "a"])
        self.assertEqual(p.returncode, 0, said(p))
        (turn,) = table("\n".join(p.stderr.splitlines()[:-2]), BIFURCATIONS)
        self.assertEqual(turn["kind"], "turn")
        with tempfile.TemporaryDirectory() as d:
            q = run(self.PLANE + ["--png", "q.png", "--curves", "2"], cwd=d)
            self.assertEqual(q.returncode, 0, said(q))
            after = readpng(os.path.join(d, "q.png"))[2]
        left, top, right, bottom = self.PLOT
        x = left + math.floor((float(turn["c"]) - 2) / 3 * (right - left + 1))
        y = bottom - math.floor((float(turn["a"]) - 0.1) / 0.2 * (bottom - top + 1))
        orange = (190, 90, 0)
        self.assertEqual([after[y][x + d] for d in (0, 3, -3)], [orange] * 3)
        self.assertEqual([after[y + d][x] for d in (4, -4)], [self.EDGE] * 2)
        legend = {after[j][self.LEGEND + 4] for j in range(290, bottom)}
        self.assertIn(orange, legend)

    def test_refused(self):
        for args, words in (
            (self.PLANE + ["--curves", "0"], "--curves: '0' is not a period from 1 to 32"),
            (self.PLANE + ["--curves", "33"], "'33' is not a period"),
            (["--curves", "2"], "--curves goes with --plane"),
        ):
            with self.subTest(args=args), tempfile.TemporaryDirectory() as d:
                p = run(args, cwd=d)
                self.assertEqual((p.returncode, p.stdout), (2, ""), said(p))
                self.assertRegex(p.stderr, r"^%s: [^\n]*\n$" % ME)
                self.assertIn(words, p.stderr)
                self.assertEqual(os.listdir(d), [])


class Streams(unittest.TestCase):
    """Where each part goes: the branch to stdout, or to --csv's file, whose place the
    bifurcations then take."""

    def test_csv_file(self):
        args = ["--cycle", "1", "--at", "2.5", "--follow", "3"]
        alone = run(args)
        with tempfile.TemporaryDirectory() as d:
            p = run(args + ["--csv", "branch.csv"], cwd=d)
            self.assertEqual(p.returncode, 0, said(p))
            with open(os.path.join(d, "branch.csv")) as f:
                self.assertEqual(f.read(), alone.stdout)
            self.assertEqual(os.listdir(d), ["branch.csv"])
        err = alone.stderr.splitlines()
        self.assertEqual(p.stdout.splitlines(), err[:-1])
        self.assertEqual(p.stderr, err[-1] + "\n" + wrote("branch.csv"))
        dash = run(args + ["--csv", "-"])
        self.assertEqual((dash.stdout, dash.stderr), (alone.stdout, alone.stderr))


class Errors(unittest.TestCase):
    """Each bad input: one line on stderr naming it, status 2, nothing on stdout and no
    file left behind."""

    F = ["--cycle", "1", "--at", "2.5"]
    CASES = [
        (["--cycle", "0", "--at", "2.5", "--follow", "3"], "'0' is not a period from 1 to 32"),
        (["--cycle", "33", "--at", "2.5", "--follow", "3"], "'33' is not a period"),
        (F + ["--follow", "2.5"], "--follow: c = 2.5 is the start's own"),
        (F + ["--follow", "20.02"], "--follow: '20.02' is not a c from 1.999 to 20.01"),
        (F + ["--follow", "x"], "--follow: 'x' is not a c"),
        (F + ["--follow", "0.2", "--along", "a"], "--follow: a = 0.2 is the start's own"),
        (F + ["--follow", "0.6", "--along", "b"], "'0.6' is not a value of b from 0.01 to 0.5"),
        (F + ["--follow", "3", "--along", "d"], "--along: 'd' is not c, a or b"),
        (F + ["--follow", "3", "--along", "ab"], "--along: 'ab' is not c, a or b"),
        (["--along", "a"], "--along goes with --follow"),
        (["--follow", "3"], "--follow needs --cycle P and --at C"),
        (["--cycle", "1", "--follow", "3", "2.5"], "--follow needs --cycle P and --at C"),
        (["--at", "2.5", "--follow", "3"], "--follow needs --cycle P and --at C"),
        (["--cycle", "1", "--at", "2.5", "3", "--follow", "4"], "--follow needs one c after --at"),
        (F + ["--follow", "3", "--maxima", "5"], "--follow takes no diagram or plane options"),
        (
            F + ["--follow", "0.25", "--along", "a", "--png", "x.png"],
            "--png draws the branch over the diagram of c: --follow along c only",
        ),
        (F + ["--follow", "3", "--png", "-"], "--png - needs --csv FILE"),
        (F + ["--follow", "3", "--png", "-", "--csv", "-"], "--png - needs --csv FILE"),
        (
            F + ["--curve", "doubling", "--plane", "a", "--png", "x.png"],
            "--curve takes no diagram or plane options",
        ),
        (F + ["--follow", "3", "--from", "3"], "--follow takes no diagram or plane options"),
        (F + ["--follow", "3", "--plane", "a"], "--follow takes no diagram or plane options"),
        (F + ["--follow", "3", "--top", "0.3"], "--follow takes no diagram or plane options"),
        (F + ["--follow", "3", "--resume", "ck"], "--follow takes no diagram or plane options"),
        (F + ["--follow", "3", "--curve", "fold"], "--follow and --curve are two forms"),
        (F + ["--curve", "hopf", "--plane", "a"], "--curve: 'hopf' is not doubling or fold"),
        (F + ["--curve", "fold"], "--curve needs --plane a|b"),
        (
            F + ["--curve", "fold", "--plane", "a", "--rows", "5"],
            "--curve takes no diagram or plane options but --plane, --bottom, --top and --csv",
        ),
        (F + ["--curve", "fold", "--plane", "a", "--columns", "5"], "--curve takes no diagram"),
        (
            F + ["--curve", "doubling", "--plane", "a", "--bottom", "0.3", "--top", "0.25"],
            "--bottom must be below --top",
        ),
        (
            F + ["--curve", "doubling", "--plane", "b", "--top", "0.6"],
            "--top: '0.6' is not a value of b",
        ),
        (
            F + ["--curve", "doubling", "--plane", "a", "--bottom", "0.25"],
            "--curve starts at a = 0.2, which is not within --bottom 0.25 and --top 0.35",
        ),
        (
            F + ["--curve", "fold", "--plane", "a", "--csv", "x.csv"],
            "c = 2.5: the 1-cycle's branch in c passes no fold",
        ),
        # the 2-cycle is born at 2.83: from above it meets the 1-cycle before 2.5
        (
            ["--cycle", "2", "--at", "2.5", "--follow", "3", "--csv", "x.csv"],
            "c = 2.5: Newton's method finds no 2-cycle",
        ),
        (
            ["--cycle", "2", "--at", "2.5", "--curve", "doubling", "--plane", "a"],
            "c = 2.5: Newton's method finds no 2-cycle",
        ),
        (
            F + ["--follow", "3", "--start", "1,1"],
            "c = 2.5: Newton's method finds no 1-cycle from --start's point",
        ),
        (F + ["--follow", "3", "--start", "1"], "--start: '1' is not a point X,Z of the section"),
        (F + ["--follow", "3", "--mark", "3,x"], "--mark: 'x' is not a c from 1.999 to 20.01"),
        (F + ["--follow", "3", "--mark", "3,,4"], "--mark: '' is not a c"),
        (
            F + ["--follow", "0.3", "--along", "a", "--mark", "0.6"],
            "--mark: '0.6' is not a value of a",
        ),
        (F + ["--follow", "3", "--mark", ",".join(["3"] * 1001)], "--mark: more than 1000 values"),
        (
            F + ["--follow", "3", "--step-max", "0"],
            "--step-max: '0' is not a step from 1e-06 to 2",
        ),
        (F + ["--follow", "3", "--step-max", "2.5"], "--step-max: '2.5' is not a step"),
        (F + ["--follow", "3", "--step-max", "nan"], "--step-max: 'nan' is not a step"),
        (F + ["--follow", "3", "--digits", "18"], "--digits: '18' is not a count from 1 to 17"),
        (F + ["--digits", "5"], "--cycle takes no diagram options but --csv"),
        (F + ["--follow", "3", "--start", ",1"], "--start: ',1' is not a point X,Z"),
        (F + ["--follow", "3", "--start", "1,2,3"], "--start: '1,2,3' is not a point X,Z"),
        (F + ["--follow", "3", "--start", "1, 2"], "--start: '1, 2' is not a point X,Z"),
        (F + ["--follow", "3", "--start", "inf,2"], "--start: 'inf,2' is not a point X,Z"),
        (F + ["--follow", "3", "--csv", "adir"], "adir: Is a directory"),
        (F + ["--switch"], "--switch goes with --follow"),
        (F + ["--follow", "3", "--depth", "2"], "--depth goes with --switch"),
        (F + ["--follow", "3", "--switch", "--depth", "0"], "--depth: '0' is not a count"),
        (F + ["--follow", "3", "--switch", "--png", "x.png"], "--png draws one branch"),
        (F + ["--follow", "3", "--png", "x.png", "--csv", "./x.png"], "are one file"),
    ]

    def test_errors(self):
        for args, words in self.CASES:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as d:
                os.mkdir(os.path.join(d, "adir"))
                p = run(args, cwd=d)
                self.assertEqual(p.returncode, 2, said(p))
                self.assertEqual(p.stdout, "", said(p))
                self.assertRegex(p.stderr, r"^%s: [^\n]*\n$" % ME, said(p))
                self.assertIn(words, p.stderr)
                self.assertEqual(sorted(os.listdir(d)), ["adir"], "left behind")

    def test_bad_values_are_refused_on_one_quoted_line(self):
        # each value as the options table reads it: the whole text, no white space about it,
        # nothing after the number; quoted with its control bytes escaped and cut when long
        follow, curve = self.F + ["--follow"], self.F + ["--curve", "fold", "--plane", "a"]
        bad = [" 0.21", "0.21 ", "0.21\n", "\x1b[31m", "0.3x", "0.21\x9b", "9" * 300]
        cases = (
            [(follow + [v, "--along", "a"], "--follow:") for v in bad]
            + [(follow + [v], "--follow:") for v in bad]
            + [(follow + ["0.21", "--along", v], "--along:") for v in bad + [" a", "a\n"]]
            + [
                (self.F + ["--curve", v, "--plane", "a"], "--curve:")
                for v in bad + ["fold\x1b", " fold"]
            ]
            + [(curve + ["--bottom", v], "--bottom:") for v in bad]
            + [(curve + ["--top", v], "--top:") for v in bad]
        )
        for args, name in cases:
            with self.subTest(args=args):
                p = run(args)
                self.assertEqual(p.returncode, 2, said(p))
                self.assertEqual(p.stdout, "", said(p))
                self.assertRegex(
                    p.stderr, r"^%s: %s '[\x20-\x7e]*' is not [\x20-\x7e]*\n$" % (ME, name), said(p)
                )
                self.assertLess(len(p.stderr), 200, said(p))
                if "9" * 300 in args:
                    self.assertIn("'%s...'" % ("9" * 40), p.stderr)

    def test_the_mpi_command_refuses_both(self):
        mpi = os.environ.get("ROESSLER_ORBITS_MPI")
        if not mpi:
            self.skipTest("no roessler-orbits-mpi built")
        for form in (["--follow", "3"], ["--curve", "doubling", "--plane", "a"]):
            with self.subTest(form=form):
                # without hwloc's OpenGL plugin, which would open the X displays :0 to :9
                p = subprocess.run(
                    [
                        os.environ.get("MPIEXEC") or "mpirun",
                        "--allow-run-as-root",
                        "--oversubscribe",
                        "-np",
                        "1",
                        mpi,
                    ]
                    + self.F
                    + form,
                    capture_output=True,
                    text=True,
                    stdin=subprocess.DEVNULL,
                    timeout=120,
                    env=dict(os.environ, HWLOC_COMPONENTS="-gl"),
                )
                self.assertNotEqual(p.returncode, 0, p)
                self.assertIn(
                    "roessler-orbits-mpi: --follow and --curve run on one machine", p.stderr
                )

    def test_help_lists_the_forms(self):
        p = run(["--help"])
        self.assertEqual(p.returncode, 0, said(p))
        for words in ("--follow V", "--along c|a|b", "--curve doubling|fold"):
            self.assertIn(words, p.stdout)


if __name__ == "__main__":
    unittest.main()
