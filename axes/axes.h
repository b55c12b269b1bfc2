#pragma once
// The grey coordinate axes and their letters that begin every picture.

// Draws, in grey, the x and y axes through the model origin, the positive half of the
// z axis and the letters x, y, z beside the positive ends; the same for every c.
void axes();
