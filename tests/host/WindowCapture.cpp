#include "XWindowHelpers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <png.h>

namespace velk::testhost
{
uint32_t RgbImage::pixel (int x, int y) const
{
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

RgbImage captureWindow (void* displayPointer, unsigned long window, int w, int h)
{
    RgbImage image;
    auto* d = static_cast<Display*> (displayPointer);
    XSync (d, False);
    XImage* x = XGetImage (d, window, 0, 0, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (x == nullptr)
        return image;
    image.width = w;
    image.height = h;
    image.rgb.resize ((size_t) w * (size_t) h * 3);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
        {
            const auto value = XGetPixel (x, col, row);
            auto* p = &image.rgb[((size_t) row * (size_t) w + (size_t) col) * 3];
            p[0] = (uint8_t) ((value & x->red_mask) >> __builtin_ctzl (x->red_mask));
            p[1] = (uint8_t) ((value & x->green_mask) >> __builtin_ctzl (x->green_mask));
            p[2] = (uint8_t) ((value & x->blue_mask) >> __builtin_ctzl (x->blue_mask));
        }
    XDestroyImage (x);
    return image;
}

int visiblyDifferingPixels (const RgbImage& a, const RgbImage& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height + b.width * b.height;
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto p = a.pixel (x, y), q = b.pixel (x, y);
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff)) > 8)
                {
                    ++count;
                    break;
                }
        }
    return count;
}
} // namespace velk::testhost
