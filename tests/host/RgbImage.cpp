/*
 * Holds the RGB screenshots that host tests compare. pixel packs one pixel of a tightly packed
 * buffer, three bytes per pixel, into 0xRRGGBB. savePng writes the whole image as an 8-bit RGB PNG
 * using libpng.
 */
#include "XWindowHelpers.h"

#include <cstdio>
#include <png.h>

namespace velk::testhost
{
uint32_t RgbImage::pixel (int x, int y) const
{
    // Nothing checks bounds, so x and y must lie inside the image.
    const auto* p = &rgb[((size_t) y * (size_t) width + (size_t) x) * 3];
    return ((uint32_t) p[0] << 16) | ((uint32_t) p[1] << 8) | (uint32_t) p[2];
}

bool RgbImage::savePng (const std::string& path) const
{
    FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (png);
    // libpng reports write errors by jumping back here, where the structures and file are released
    // and false is returned.
    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (file);
        return false;
    }
    png_init_io (png, file);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);
    for (int y = 0; y < height; ++y)
        png_write_row (png, const_cast<png_bytep> (&rgb[(size_t) y * (size_t) width * 3]));
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    return std::fclose (file) == 0;
}
} // namespace velk::testhost
