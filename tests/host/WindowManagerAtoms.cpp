#include "XWindowHelpers.h"

#include <X11/Xlib.h>

namespace velk::testhost
{
bool createWindowManagerAtoms()
{
    // The names JUCE's window code looks up only if they exist.
    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
        "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE_NORMAL",
    };
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return false;
    for (const auto* name : names)
        XInternAtom (d, name, False);
    XSync (d, False);
    // Kept open: an X server without clients resets, and its atoms go with it.
    return true;
}
} // namespace velk::testhost
