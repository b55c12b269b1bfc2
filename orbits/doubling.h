#pragma once
// Where a periodic orbit doubles its period: the c at which one of its multipliers on the
// section of x maxima passes -1, found from an orbit near it by Newton's method and
// bisection, so that the point does not depend on how slowly orbits settle near it.

// Returns the c, within span of c, at which the orbit of period p that passes near
// (x, y, z) at c doubles; or NAN when there is none within span or the orbit cannot be
// followed there. p is 1...maxperiod.
double doubling(double c, int p, double x, double y, double z, double span);
