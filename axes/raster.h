#pragma once
// Single-pixel lines in the 800x600 window frame, in the current OpenGL colour.

// Draws the line from (x1, y1) to (x2, y2), both ends included, as one GL_POINTS
// primitive of the lit pixels inside the frame (0...799 x 0...599); the same pixels
// whichever end comes first. A line with both ends beyond the same edge issues no
// OpenGL call at all; any other line begins and ends a primitive, empty or not.
void gline(int x1, int y1, int x2, int y2);
