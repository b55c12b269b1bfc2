"""An independent computation of what the orbit diagram states: SciPy's DOP853 at tight
tolerances, with events where x' = -y - z passes 0 downwards for the maxima of x, and the
variational equations for the multipliers of a periodic orbit; and, for the plane's
exponents, which depend on the very steps taken, the classic RK4 step in plain Python.
Shares nothing with the C++ but the equations and that step."""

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


def maxima(c, n, start=(-3.0, 0.0, 0.0), transient=1000.0, ab=(A, B)):
    """The next n maxima of x after the transient, each the x of a downward x' = 0 event."""
    u = settled(c, start, transient, ab)
    found = []
    while len(found) < n:
        s = solve_ivp(rhs, (0, 6.5 * (n - len(found)) + 10), u, events=xpeak, args=(c, *ab),
                      **TIGHT)
        found += [e[0] for e in s.y_events[0]]
        u = s.y[:, -1]
    return found[:n]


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


def _tangent(t, w, c):
    """The flow and the variational equations M' = J M, J's rows (0, -1, -1), (1, a, 0) and
    (z, 0, x - c), written out: a small array's every operation costs more than its sums."""
    x, y, z, m0, m1, m2, m3, m4, m5, m6, m7, m8 = w.tolist()
    return [-y - z, x + A * y, B + z * (x - c),
            -m3 - m6, -m4 - m7, -m5 - m8,
            m0 + A * m3, m1 + A * m4, m2 + A * m5,
            z * m0 + (x - c) * m6, z * m1 + (x - c) * m7, z * m2 + (x - c) * m8]


def _tangentpeak(t, w, c):
    return -w[1] - w[2]


_tangentpeak.direction = -1
_tangentpeak.terminal = True


def _returnmap(c, p, x, z, timed=False, tol=TIGHT):
    """The p-th return to x' = 0 from (x, -z, z): the point and the map's 2x2 Jacobian in
    (x, z), the flow's direction projected out along the section (and the time taken)."""
    w = np.concatenate(([x, -z, z], np.eye(3).ravel()))
    time = 0.0
    for _ in range(p):  # off the section first, then on to the next crossing, where it stops
        s = solve_ivp(_tangent, (0, 0.5), w, args=(c,), **tol)
        s = solve_ivp(_tangent, (0.5, 50), s.y[:, -1], events=_tangentpeak, args=(c,), **tol)
        w = s.y_events[0][0]
        time += s.t_events[0][0]
    u, m = w[:3], w[3:].reshape(3, 3)
    flow = np.array(rhs(0, u, c))
    grad = np.array([0.0, -1.0, -1.0])  # of the section function -y - z
    cols = []
    for v in (m[:, 0], -m[:, 1] + m[:, 2]):  # d/dx and d/dz with y = -z
        v = v - flow * (grad @ v) / (grad @ flow)
        cols.append([v[0], v[2]])
    if timed:
        return u, np.array(cols).T, time
    return u, np.array(cols).T


def _atminus1(c, p, guess, tol=TIGHT):
    """(1 + m1)(1 + m2) for the multipliers of the period-p orbit near guess (x, z), a list
    that is left holding the orbit's point."""
    x, z = guess
    for _ in range(30):
        u, jac = _returnmap(c, p, x, z, tol=tol)
        r = np.array([u[0] - x, u[2] - z])
        if np.abs(r).sum() < 10 * tol["atol"]:
            break
        d = np.linalg.solve(jac - np.eye(2), -r)
        x, z = x + d[0], z + d[1]
    guess[:] = x, z
    return float(np.real(np.prod(1 + np.linalg.eigvals(jac))))


def doubling(p, lo, hi, xtol=1e-7, tol=TIGHT):
    """The c in lo...hi where the period-p orbit that attracts at lo has a multiplier pass
    -1: Brent's method, Newton's for the orbit at each c from where it was at the last."""
    u = settled(lo)
    s = solve_ivp(rhs, (0, 20), u, events=xpeak, args=(lo,), **TIGHT)
    guess = [s.y_events[0][0][0], s.y_events[0][0][2]]
    return brentq(lambda c: _atminus1(c, p, guess, tol), lo, hi, xtol=xtol)


def section(c, start=(-3.0, 0.0, 0.0), transient=1000.0):
    """The orbit's first crossing of x' = 0 downwards after the transient: (x, z)."""
    u = settled(c, start, transient)
    s = solve_ivp(rhs, (0, 20), u, events=xpeak, args=(c,), **TIGHT)
    return s.y_events[0][0][0], s.y_events[0][0][2]


def cycle(c, p, guess):
    """The p-cycle found by Newton's method from the section point guess (x, z): its time,
    its point, and its multipliers (the larger one first), or None when Newton fails."""
    x, z = guess
    for _ in range(30):
        u, jac, time = _returnmap(c, p, x, z, timed=True)
        r = np.array([u[0] - x, u[2] - z])
        if np.abs(r).sum() < 1e-10:
            m = sorted(np.linalg.eigvals(jac), key=lambda v: -abs(v))
            return dict(time=time, x=u[0], z=u[2], m1=float(np.real(m[0])))
        d = np.linalg.solve(jac - np.eye(2), -r)
        x, z = x + d[0], z + d[1]
        if not np.isfinite(x) or abs(x) > 100:
            return None
    return None


def _spectral(t, w, c):
    x, y, z = w[:3]
    jac = np.array([[0, -1, -1], [1, A, 0], [z, 0, x - c]])
    return np.concatenate((rhs(t, w[:3], c), (jac @ w[3:12].reshape(3, 3)).ravel(), [x]))


def spectrum(c, time, start=(-3.0, 0.0, 0.0), transient=1000.0):
    """The three Lyapunov exponents over time units from the settled orbit (tangent vectors
    made orthonormal again every unit, by QR), and the mean of the divergence a - c + x."""
    u = settled(c, start, transient)
    q = np.eye(3)
    sums = np.zeros(3)
    xint = 0.0
    for _ in range(int(time)):
        w = np.concatenate((u, q.ravel(), [0.0]))
        s = solve_ivp(_spectral, (0, 1), w, args=(c,), method="DOP853", rtol=1e-9, atol=1e-10)
        w = s.y[:, -1]
        u, xint = w[:3], xint + w[12]
        q, r = np.linalg.qr(w[3:12].reshape(3, 3))
        signs = np.sign(np.diag(r))
        q, r = q * signs, (r.T * signs).T
        sums += np.log(np.abs(np.diag(r)))
    return sums / time, A - c + xint / time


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
    return any(all(abs(xm[i + p] - xm[i]) <= 1e-3 for i in range(n - p))
               for p in range(1, min(33, n)))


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
