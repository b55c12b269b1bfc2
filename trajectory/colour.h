#pragma once
// The colour of one trajectory point.

// Stores the colour of a point at model time t and height z in *r, *g, *b: brightness
// grows from about 0.2 to 0.99 of full over 0...tmax, and green and blue fall away with
// the height z*scale (blue at 51 pixels, green at 255), each in single precision.
void colour(double t, double z, float *r, float *g, float *b);
