#pragma once
// The fixed oblique view of the trajectory: model space onto window pixels.

// Stores the window pixel of (x, y, z) in *ix, *iy: turned 30 degrees about z, seen from
// 30 degrees above, scale pixels per unit, origin at (ixc, iyc), truncated toward zero;
// the pixel may lie outside the 800x600 frame.
void chg(double x, double y, double z, int *ix, int *iy);
