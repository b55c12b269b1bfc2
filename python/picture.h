#pragma once
// The viewer's picture for the module: the frame that the page's OpenGL draws into.

#include "app/params.h"

// Draws the viewer's whole pass of c (cmin...cmax) from the start value r (0...32767), as
// the window shows it once the pass is done, into rgb, rows top to bottom, three bytes a
// pixel; prints nothing. The viewer's parameter set and the frame are the process's one
// set: callers on several threads take turns.
void drawpicture(double c, int r, unsigned char rgb[frameh][framew][3]);
