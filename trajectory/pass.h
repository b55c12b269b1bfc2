#pragma once
// One picture: the display callback.

// Clears the window, draws the axes and one whole trajectory pass from a fresh random
// start near (-3, 0, 0) up to tmax, printing the model time every 500 points.
void display();
