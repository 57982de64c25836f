#pragma once

// What every window test of ours does with the X server, whichever host opens the editor:
// an error handler that does not end the process, the window manager's atoms on a bare
// Xvfb, a window captured as it shows, and the comparison of two captures.

#include <cstdint>
#include <string>
#include <vector>

namespace velk::testhost
{
/** A captured window: 8-bit RGB, rows top to bottom. */
struct RgbImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    uint32_t pixel (int x, int y) const; // 0xRRGGBB
    bool savePng (const std::string& path) const;
};

/** Installs an X error handler that logs and carries on, so Xlib does not end the process. */
void installLenientXErrorHandler();

/** Creates the atoms a window manager would have made (WM_STATE and the like) on the display
    named by DISPLAY. JUCE looks some of them up without creating them and sends a request
    with atom 0 (BadAtom) when the server has none: a bare Xvfb. The connection stays open
    for the process's run, since a server resets (and forgets its atoms) when its last client
    goes. False without a display. */
bool createWindowManagerAtoms();

/** The window's pixels as it shows, its child windows (an embedded editor) included; display
    is an Xlib Display*. Empty when the window cannot be read. */
RgbImage captureWindow (void* display, unsigned long window, int width, int height);

/** Pixels in which a channel differs by more than eight levels of 255 (images of one size).
    While no block comes a display keeps interpolating each needle from its block-start
    value with an elapsed fraction that keeps growing; the single-precision rounding grows
    with the fraction and shades a needle's edge a level or three differently after a second
    or so: a stir of a hundredth of a pixel. A needle that moves a tenth of a pixel changes
    its edge by more. */
int visiblyDifferingPixels (const RgbImage& a, const RgbImage& b);
} // namespace velk::testhost
