#pragma once
// Pseudo-arclength continuation of a cycle's equations: the p-th return map minus the
// identity, and for a bifurcation det(J - mu I) of its Jacobian J, in the section point and
// one or two parameters. Its stop codes are the branches' and curves' (branch.h), which
// are its uses.

#include <vector>

#include "orbits/numbers/cycles/cycle.h"

constexpr int maxsteps = 5000;     // the most steps a branch or a curve (each way) takes
constexpr double largeststep = 2;  // of any step, in (x, z, parameters)
constexpr double stepleast = 1e-6; // the least cap on it that may be asked for

// Why a branch or a curve stopped.
enum class stop {
    reached,  // at the value asked for, exactly
    cameback, // at its start value again, exactly, after a fold
    atedge,   // at an edge of the parameter's accepted range, exactly
    lost,     // Newton's method fails even at the smallest step
    toolong,  // after maxsteps steps
    found,    // at the first bifurcation asked for
    merged,   // where a cycle of even p meets the cycle of p/2 it was born from
    shrank    // where the cycle shrinks into a state at rest, its multiplier going to +1
};

// The equations: the p-th return map minus the identity at the section point (u[0], u[1])
// and, when mu is not 0, det(J - mu I) of its Jacobian J; the parameters q[k[0]] and
// q[k[1]] (when k[1] >= 0) are the unknowns u[2] and u[3], the others fixed.
struct equations {
    double q[3]; // a, b, c
    int p;
    int k[2];
    int n; // unknowns, 2 + the parameters among them
    int mu;
    long skip; // 0: the return is the p-th crossing; else the first at or after this step
};

// What the equations give at a point: their values, their Jacobian, and the cycle.
struct evaluated {
    double f[3];
    double df[3][4];
    double tr, product; // of the map's Jacobian: its trace; its determinant, from the divergence
    double j[2][2];     // that Jacobian
    double dj[2][2][2]; // with det(J - mu I): its derivatives in x and in z (else 0)
    cycle cy;           // its p the crossings up to the return
    long prior, at;     // the steps of the crossing before the return's, or -1, and of the return's
};

// One solution on the way: the unknowns, the tangent there, the cycle, its Jacobian's trace
// and determinant, and the Jacobian with its derivatives.
struct solution {
    double u[4], t[4];
    double tr, product;
    double j[2][2], dj[2][2][2];
    cycle cy;
    long prior, at;
};

// A walk along the solutions of s from start towards u[along] = to; took(arg, before, now)
// is called with each new solution and returns false to end the walk there.
struct walker {
    equations s;
    int along;           // the unknown that ends the walk
    double to;           // at this value
    double lo[4], hi[4]; // the accepted range of each unknown
    bool (*took)(void *arg, const solution *before, const solution *now);
    void *arg;
    const double *marks; // values of u[along] to solve a solution at each time it passes one
    int nmarks;          // how many (marks may be null when none)
    double stepmax;      // the largest step, or 0 for the usual
};

// Newton's method from u on s's equations and, unless they are as many as the unknowns,
// one more: u[fixed] = at[fixed] when fixed >= 0, or else nv . (u - at) = 0. Leaves the
// solution in u and the equations there in *v; returns the iterations, or -1 when it fails.
int correct(const equations *s, double *u, int fixed, const double *nv, const double *at,
            evaluated *v);

// Stores in t the unit tangent of the curve of the equations s whose Jacobian v->df holds,
// on the side of before (t . before > 0); false where the tangent is not one line.
bool tangentof(const equations *s, const evaluated *v, const double *before, double *t);

// Returns the solution at u with tangent t, where the equations are *v.
solution solutionof(const equations *s, const double *u, const double *t, const evaluated *v);

// Walks from the solution start, where the equations are *v0, with u[along] moving first
// towards w->to; stores the solutions in *nodes, the start first, and returns why it stopped
// (a stop): at u[along] = to, at an edge of an unknown's range, at u[along]'s start value
// again, lost at the smallest step, after maxsteps, or when took said so (found). Each
// mark that a step passes gets a solution of its own, there exactly, in order along it.
stop walk(const walker *w, const double *start, const evaluated *v0, std::vector<solution> *nodes);
