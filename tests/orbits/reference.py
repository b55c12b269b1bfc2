"""An independent computation of what the orbit diagram states: SciPy's DOP853 at tight
tolerances, with events where x' = -y - z passes 0 downwards for the maxima of x, and the
variational equations for the multipliers of a periodic orbit; and, for the plane's
exponents, which depend on the very steps taken, the classic RK4 step in plain Python.
Shares nothing with the C++ but the equations and that step. The small linear algebra
(2x2 solves and eigenvalues, the 3x3 products and QR) is written out in floats, so that no
BLAS or LAPACK of the machine's decides a value; an event that does not come, a Newton's
method that does not converge and a bracket without a sign change each say what they got."""

import math

import numpy as np
from scipy.integrate import solve_ivp
from scipy.optimize import brentq

A = B = 0.2
TIGHT = dict(method="DOP853", rtol=1e-11, atol=1e-12)
FAIR = dict(method="DOP853", rtol=1e-9, atol=1e-10)  # a multiplier to about 1e-8


def rhs(t, u, c, a=A, b=B):
    x, y, z = u
    return [-y - z, x + a * y, b + z * (x - c)]


def xpeak(t, u, c, *_):
    return -u[1] - u[2]


xpeak.direction = -1


def settled(c, start=(-3.0, 0.0, 0.0), time=1000.0, ab=(A, B)):
    """The state after time units from start: loosely, since only where it ends matters."""
    s = solve_ivp(rhs, (0, time), start, method="DOP853", rtol=1e-9, atol=1e-10, args=(c, *ab))
    return s.y[:, -1]


def peaks(c, u, n, ab=(A, B)):
    """The states at the next n maxima of x from u (downward x' = 0 events)."""
    found = []
    while len(found) < n:
        span = 6.5 * (n - len(found)) + 10
        s = solve_ivp(rhs, (0, span), u, events=xpeak, args=(c, *ab), **TIGHT)
        if not len(s.y_events[0]):
            raise ArithmeticError(
                "no maximum of x in %g units from %s (c = %g, a, b = %s): "
                "the orbit ended at %s" % (span, list(u), c, ab, list(s.y[:, -1]))
            )
        found += list(s.y_events[0])
        u = s.y[:, -1]
    return found[:n]


def maxima(c, n, start=(-3.0, 0.0, 0.0), transient=1000.0, ab=(A, B)):
    """The next n maxima of x after the transient, each the x of a downward x' = 0 event."""
    return [e[0] for e in peaks(c, settled(c, start, transient, ab), n, ab)]


def period(c, ab, transient=3000.0, n=96, tol=1e-4):
    """The period of the orbit from (-3, 0, 0) by watching: the least p after which each of
    the last n maxima repeats within tol, or 0 (chaotic) when none up to 32 does."""
    xm = maxima(c, n, transient=transient, ab=ab)
    for p in range(1, 33):
        if all(abs(xm[i] - xm[i - p]) < tol for i in range(p, n)):
            return p
    return 0


def repeats(c, ab, transient, n=160, tol=1e-4, most=64):
    """The least p up to most after which each of n maxima after the transient repeats
    within tol, or 0 when none does: a window's long cycles, past the command's 32, too."""
    xm = maxima(c, n, transient=transient, ab=ab)
    for p in range(1, most + 1):
        if all(abs(xm[i] - xm[i - p]) < tol for i in range(p, n)):
            return p
    return 0


def distinct(values, tol=1e-3):
    """The values that differ from each other by more than tol, in increasing order."""
    out = []
    for v in sorted(values):
        if not out or v - out[-1] > tol:
            out.append(v)
    return out


def variational(t, w, c, a=A, b=B):
    """The flow and the variational equations M' = J M, J's rows (0, -1, -1), (1, a, 0) and
    (z, 0, x - c), written out: a small array's every operation costs more than its sums."""
    x, y, z, m0, m1, m2, m3, m4, m5, m6, m7, m8 = w.tolist()
    return [
        -y - z,
        x + a * y,
        b + z * (x - c),
        -m3 - m6,
        -m4 - m7,
        -m5 - m8,
        m0 + a * m3,
        m1 + a * m4,
        m2 + a * m5,
        z * m0 + (x - c) * m6,
        z * m1 + (x - c) * m7,
        z * m2 + (x - c) * m8,
    ]


def eigvals2(m):
    """The eigenvalues of the 2x2 matrix m in closed form, the larger in size first (of a
    complex pair, the one of positive imaginary part)."""
    (p, q), (r, t) = m
    half, det = (p + t) / 2, p * t - q * r
    disc = half * half - det
    if disc < 0:
        return [complex(half, math.sqrt(-disc)), complex(half, -math.sqrt(-disc))]
    root = math.sqrt(disc)
    big = half + root if half >= 0 else half - root  # no cancellation in the larger
    return [big, det / big if big else 0.0]


def solve2(m, r):
    """The solution d of m d = r for a 2x2 m, by Cramer's rule."""
    (p, q), (s, t) = m
    det = p * t - q * s
    return [(t * r[0] - q * r[1]) / det, (p * r[1] - s * r[0]) / det]


def atminus1(m):
    """(1 + m1)(1 + m2) for the eigenvalues m1, m2 of the 2x2 m: det(I + m), which is 0
    where a multiplier is -1, and of one sign on either side."""
    (p, q), (r, t) = m
    return (1 + p) * (1 + t) - q * r


def _tangentpeak(t, w, c):
    return -w[1] - w[2]


_tangentpeak.direction = -1
_tangentpeak.terminal = True


def _returnmap(c, p, x, z, timed=False, tol=TIGHT):
    """The p-th return to x' = 0 from (x, -z, z): the point and the map's 2x2 Jacobian in
    (x, z), the flow's direction projected out along the section (and the time taken)."""
    w = np.concatenate(([x, -z, z], np.eye(3).ravel()))
    time = 0.0
    for k in range(p):  # off the section first, then on to the next crossing, where it stops
        s = solve_ivp(variational, (0, 0.5), w, args=(c,), **tol)
        s = solve_ivp(variational, (0.5, 50), s.y[:, -1], events=_tangentpeak, args=(c,), **tol)
        if not len(s.y_events[0]):
            raise ArithmeticError(
                "return %d of %d from (x, z) = (%r, %r), c = %r: no crossing "
                "of the section in 50 units, the orbit ended at %s"
                % (k + 1, p, x, z, c, list(s.y[:3, -1]))
            )
        w = s.y_events[0][0]
        time += s.t_events[0][0]
    u, m = w[:3].tolist(), w[3:].reshape(3, 3).tolist()
    flow = rhs(0, u, c)
    across = -flow[1] - flow[2]  # the flow along the gradient (0, -1, -1) of -y - z
    cols = []
    for v in ([m[i][0] for i in range(3)], [m[i][2] - m[i][1] for i in range(3)]):
        shift = (-v[1] - v[2]) / across  # d/dx and d/dz with y = -z, then along the flow
        cols.append([v[0] - flow[0] * shift, v[2] - flow[2] * shift])
    jac = [[cols[0][0], cols[1][0]], [cols[0][1], cols[1][1]]]
    if timed:
        return u, jac, time
    return u, jac


def _newton(c, p, x, z, tol, residual):
    """Newton's method for the p-cycle from the section point (x, z): its point, the return
    map's Jacobian there and the time; ArithmeticError, saying what it got, when it does
    not converge within 30 steps to a residual below the given one or wanders off."""
    r = None
    for _ in range(30):
        u, jac, time = _returnmap(c, p, x, z, timed=True, tol=tol)
        r = [u[0] - x, u[2] - z]
        if abs(r[0]) + abs(r[1]) < residual:
            return u, jac, time
        d = solve2([[jac[0][0] - 1, jac[0][1]], [jac[1][0], jac[1][1] - 1]], [-r[0], -r[1]])
        x, z = x + d[0], z + d[1]
        if not (math.isfinite(x) and math.isfinite(z)) or abs(x) > 100 or abs(z) > 100:
            break
    raise ArithmeticError(
        "Newton's method finds no %d-cycle of c = %r: at (x, z) = (%r, %r) "
        "with residual %s" % (p, c, x, z, r)
    )


def _atminus1(c, p, guess, tol=TIGHT):
    """(1 + m1)(1 + m2) for the multipliers of the period-p orbit near guess (x, z), a list
    that is left holding the orbit's point."""
    u, jac, _ = _newton(c, p, guess[0], guess[1], tol, 10 * tol["atol"])
    guess[:] = u[0], u[2]
    return atminus1(jac)


def oncycle(c, p, start=(-3.0, 0.0, 0.0), transient=1000.0, near=1e-2, most=20000.0):
    """A section point (x, z) of the orbit from start once its last 4p maxima repeat after p
    or 2p within near (each 1000 units more up to most), a start for Newton's method on the
    p-cycle, or on the p-cycle that has doubled: in a window the orbit may wander in chaos
    long after the transient, and where it is then would be none."""
    u, time = settled(c, start, transient), transient
    while True:
        e = peaks(c, u, 4 * p)
        for q in (p, 2 * p):
            if all(abs(e[i + q][k] - e[i][k]) < near for i in range(4 * p - q) for k in (0, 2)):
                return e[-1][0], e[-1][2]
        if time >= most:
            raise ArithmeticError(
                "the orbit of c = %r is no %d- or %d-cycle after %g units: "
                "its last maxima %s" % (c, p, 2 * p, time, [float(v[0]) for v in e])
            )
        u, time = settled(c, e[-1], 1000.0), time + 1000.0


def doubling(p, lo, hi, xtol=1e-7, tol=TIGHT):
    """The c in lo...hi where the period-p orbit that attracts at lo (or just doubled there,
    where the doubling faces left) has a multiplier pass -1: Brent's method, Newton's for
    the orbit at each c from where it was at the last. The bracket is checked first:
    (1 + m1)(1 + m2) changes sign in it, or ValueError says what it is at either end."""
    guess = list(oncycle(lo, p))
    ends = {}
    for c in (lo, hi):
        ends[c] = _atminus1(c, p, guess, tol)
    if not ends[lo] * ends[hi] < 0:
        raise ValueError(
            "no doubling of the %d-cycle in %r...%r: (1 + m1)(1 + m2) is %r at "
            "%r and %r at %r (the cycle at %r at (x, z) = %s)"
            % (p, lo, hi, ends[lo], lo, ends[hi], hi, hi, guess)
        )
    return brentq(
        lambda c: ends[c] if c in ends else _atminus1(c, p, guess, tol), lo, hi, xtol=xtol
    )


def section(c, start=(-3.0, 0.0, 0.0), transient=1000.0):
    """The orbit's first crossing of x' = 0 downwards after the transient: (x, z)."""
    (e,) = peaks(c, settled(c, start, transient), 1)
    return e[0], e[2]


def cycle(c, p, guess):
    """The p-cycle found by Newton's method from the section point guess (x, z): its time,
    its point, and its multipliers (the larger one first), or None when Newton fails."""
    try:
        u, jac, time = _newton(c, p, guess[0], guess[1], TIGHT, 1e-10)
    except ArithmeticError:
        return None
    m = eigvals2(jac)
    return dict(time=time, x=u[0], z=u[2], m1=float(m[0].real))


def _spectral(t, w, c):
    """The flow, its variational equations as variational has them, and x for its mean."""
    return variational(t, w[:12], c) + [w[0]]


def qr3(m):
    """The QR factors of the 3x3 m (rows of floats) by modified Gram-Schmidt: Q's columns
    and R's diagonal, which is positive."""
    cols = [[m[i][j] for i in range(3)] for j in range(3)]
    q, diag = [], []
    for v in cols:
        for e in q:
            d = e[0] * v[0] + e[1] * v[1] + e[2] * v[2]
            v = [v[i] - d * e[i] for i in range(3)]
        n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
        q.append([v[i] / n for i in range(3)])
        diag.append(n)
    return q, diag


def spectrum(c, time, start=(-3.0, 0.0, 0.0), transient=1000.0):
    """The three Lyapunov exponents over time units from the settled orbit (tangent vectors
    made orthonormal again every unit, by QR), and the mean of the divergence a - c + x."""
    u = list(settled(c, start, transient))
    q = [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]]  # rows, as the tangent holds it
    sums = [0.0, 0.0, 0.0]
    xint = 0.0
    for _ in range(int(time)):
        w = np.array(u + [v for row in q for v in row] + [0.0])
        s = solve_ivp(_spectral, (0, 1), w, args=(c,), method="DOP853", rtol=1e-9, atol=1e-10)
        w = s.y[:, -1].tolist()
        u, xint = w[:3], xint + w[12]
        cols, diag = qr3([w[3:6], w[6:9], w[9:12]])
        q = [[cols[j][i] for j in range(3)] for i in range(3)]
        sums = [total + math.log(d) for total, d in zip(sums, diag)]
    return [total / time for total in sums], A - c + xint / time


# The plane's exponents, which depend on the very steps taken: the classic RK4 step of
# h = 0.002 (trajectory/model.h), written here again, and the exact procedure of a chain of
# the plane's points over it, in plain Python floats.
H, H2, H6 = 0.002, 0.001, 0.002 / 6
UNIT = 500  # steps in a unit of model time


def _f(a, b, c, x, y, z, u, v, w):
    """The flow at (x, y, z) and its Jacobian times (u, v, w)."""
    return -y - z, x + a * y, (x - c) * z + b, -v - w, u + a * v, (x - c) * w + u * z


def _step(a, b, c, s):
    """One RK4 step of the state and of a tangent (the step's own derivative) s, 6 numbers."""
    k1 = _f(a, b, c, *s)
    k2 = _f(a, b, c, *(si + H2 * ki for si, ki in zip(s, k1)))
    k3 = _f(a, b, c, *(si + H2 * ki for si, ki in zip(s, k2)))
    k4 = _f(a, b, c, *(si + H * ki for si, ki in zip(s, k3)))
    return tuple(si + H6 * (p + q + q + r + r + t) for si, p, q, r, t in zip(s, k1, k2, k3, k4))


def _repeats(xm):
    """Whether the last 64 maxima repeat within 1e-3 after at most 32 of them."""
    xm = xm[-64:]
    n = len(xm)
    return any(
        all(abs(xm[i + p] - xm[i]) <= 1e-3 for i in range(n - p)) for p in range(1, min(33, n))
    )


def planechain(a, b, cs, settle=20, run=100, first=1000):
    """The largest exponents of a chain of the plane's points at cs (each (a, b, c)): the
    first from (-3, 0, 0) after first units, each next from its left neighbour's end after
    settle units, with a tangent from (1, 0, 0) made a unit vector again at the end of every
    unit, its log growth summed over the run's units. A point whose mean is above 0.05 half
    its run or more in, with maxima that do not repeat, ends there, as the plane's do."""
    s = (-3.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    out = []
    for i, c in enumerate(cs):
        xm, total, prev = [], 0.0, s[0]
        for k in range(-(first if i == 0 else settle) + 1, run + 1):  # the run's units: 1...
            for _ in range(UNIT):
                n = _step(a, b, c, s)
                if k > 0 and s[0] > prev and s[0] >= n[0]:  # a maximum of three samples
                    sp = (n[0] - prev) / (2 * (s[0] + s[0] - prev - n[0]))
                    xm.append(s[0] + (n[0] - prev) * sp / 4)
                prev, s = s[0], n
            d = math.sqrt(s[3] ** 2 + s[4] ** 2 + s[5] ** 2)
            if k > 0:
                total += math.log(d)
            s = s[:3] + (s[3] / d, s[4] / d, s[5] / d)
            if k > 0 and 2 * k >= run and total / k > 0.05 and not _repeats(xm):
                break
        out.append(total / k)
    return out
