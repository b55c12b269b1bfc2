#pragma once
// PNG files through libpng.

#include <cstdio>

// Writes the w x h picture rgb (rows top to bottom, three bytes a pixel) to f as an
// 8-bit RGB PNG, with the text chunks of texts (keyword, text, keyword, text, ... null)
// unless it is null; returns whether libpng and the file took all of it.
bool writepng(FILE *f, const unsigned char *rgb, int w, int h, const char *const *texts = nullptr);
