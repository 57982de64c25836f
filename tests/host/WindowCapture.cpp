/*
 * Reads a shown X window back into an RgbImage, and counts the pixels in which two captures of one
 * size differ visibly.
 */
#include "XWindowHelpers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <png.h>

namespace velk::testhost
{
RgbImage captureWindow (void* displayPointer, unsigned long window, int w, int h)
{
    RgbImage image;
    auto* d = static_cast<Display*> (displayPointer);
    // Waits until the server has handled every queued request, so drawing already sent shows up in
    // the image that is read.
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
            // Each mask is shifted down by its count of trailing zero bits: a red mask of 0xff0000
            // shifts by 16, leaving red in the low byte.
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
                    // One channel over the threshold marks the pixel, counted once.
                    break;
                }
        }
    return count;
}
} // namespace velk::testhost
