#pragma once
// The window callbacks around the drawing: set-up, size changes and keys.

// Sets black as the clear colour, a provisional 800x600 frame and seeds rand from the clock; once.
void Init();

// Keeps one unit one pixel, (0, 0) the centre of the top-left pixel and y downwards, for a
// window of width x height pixels; the picture is never stretched.
void resize(int width, int height);

// Ends the process with status 0 on ESC, Q or q; asks for a redraw on R or r; ignores the rest.
void keyboard(unsigned char key, int x, int y);
