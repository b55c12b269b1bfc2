// The one PNG writer: libpng with its defaults, errors turned into a false result.

#include "orbits/pictures/png.h"

#include <png.h>

#include <csetjmp>

// libpng's own would print its error: the caller says what went wrong, once
static void quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool writepng(FILE *f, const unsigned char *rgb, int w, int h, const char *const *texts)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) { // libpng jumps back here on any error
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text chunks[8];
    int n = 0;
    for (; texts && texts[2 * n] && n < 8; n++) {
        chunks[n] = png_text{};
        chunks[n].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[n].key = const_cast<char *>(texts[2 * n]);
        chunks[n].text = const_cast<char *>(texts[2 * n + 1]);
    }
    if (n)
        png_set_text(png, info, chunks, n);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, rgb + (size_t)y * w * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fflush(f) == 0 && !ferror(f);
}
