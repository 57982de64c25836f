/*
 * Hosts a VST2 plug-in editor in an X11 window and drives it the way a host does. The constructor
 * sizes a window from the editor rectangle and hands its id to effEditOpen. It then re-reads the
 * rectangle, because opening may change it. pump interleaves the caller's tick, the editor idle
 * call and draining of X events. The input methods inject real events through XTest and sync
 * before returning. The destructor closes the editor before the window and display go.
 */
#include "EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <thread>

namespace velk::testhost
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
} // namespace

EditorWindow::EditorWindow (VstPlugin& p) : plugin (p)
{
    installLenientXErrorHandler();
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
    {
        error = "no X display";
        return;
    }
    display = d;

    // effEditGetRect writes a pointer into rect. If the plug-in leaves it null, no window is
    // created, isOpen stays false and capture gets window 0.
    Vst2::ERect* rect = nullptr;
    plugin.dispatch (Vst2::effEditGetRect, 0, 0, &rect);
    if (rect == nullptr)
    {
        error = "no editor rectangle";
        return;
    }
    // Width and height come from the edges, e.g. left 0 and right 540 give w = 540.
    w = rect->right - rect->left;
    h = rect->bottom - rect->top;

    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) w, (unsigned) h, 0, 0, 0);
    XStoreName (d, window, "velk test host");
    XMapRaised (d, window);
    // The sync makes the window exist on the server before its id goes to the plug-in.
    XSync (d, False);

    // The window id travels as the pointer argument. A zero return counts as refused, but the
    // window remains and is still destroyed later.
    opened = plugin.dispatch (Vst2::effEditOpen, 0, 0, reinterpret_cast<void*> (window)) != 0;
    if (! opened)
        error = "effEditOpen refused";

    // The editor may resize itself when it opens.
    rect = nullptr;
    plugin.dispatch (Vst2::effEditGetRect, 0, 0, &rect);
    if (rect != nullptr)
    {
        w = rect->right - rect->left;
        h = rect->bottom - rect->top;
        XResizeWindow (d, window, (unsigned) w, (unsigned) h);
    }
    XSync (d, False);
}

EditorWindow::~EditorWindow()
{
    // The editor is closed first, while the window it was opened into still exists.
    if (opened)
        plugin.dispatch (Vst2::effEditClose);
    if (display != nullptr)
    {
        if (window != 0)
            XDestroyWindow (asDisplay (display), window);
        XCloseDisplay (asDisplay (display));
    }
}

void EditorWindow::pump (int milliseconds, const std::function<void()>& eachTick)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (eachTick)
            eachTick();
        plugin.dispatch (Vst2::effEditIdle);
        if (display != nullptr)
        {
            auto* d = asDisplay (display);
            // Queued events are read and dropped only to keep the queue from growing; nothing here
            // reacts to them.
            while (XPending (d) > 0)
            {
                XEvent event;
                XNextEvent (d, &event);
            }
        }
        // The 5 ms sleep sets the tick rate, so pump(400) runs at most about 80 ticks.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

void EditorWindow::click (int x, int y, bool withShift)
{
    auto* d = asDisplay (display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the window-relative point is translated
    // first. Screen -1 means the current screen.
    XTranslateCoordinates (d, window, DefaultRootWindow (d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent (d, -1, rootX, rootY, CurrentTime);
    const auto shift = XKeysymToKeycode (d, XK_Shift_L);
    // Shift, when asked, is held around both the press and the release of button 1.
    if (withShift)
        XTestFakeKeyEvent (d, shift, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    if (withShift)
        XTestFakeKeyEvent (d, shift, False, CurrentTime);
    // Syncing makes the server take the fake events before the caller pumps or captures.
    XSync (d, False);
}

void EditorWindow::movePointer (int x, int y)
{
    auto* d = asDisplay (display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates (d, window, DefaultRootWindow (d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent (d, -1, rootX, rootY, CurrentTime);
    XSync (d, False);
}

void EditorWindow::setButton (bool down)
{
    auto* d = asDisplay (display);
    XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime);
    XSync (d, False);
}

void EditorWindow::setShift (bool down)
{
    auto* d = asDisplay (display);
    XTestFakeKeyEvent (d, XKeysymToKeycode (d, XK_Shift_L), down ? True : False, CurrentTime);
    XSync (d, False);
}

RgbImage EditorWindow::capture()
{
    // Reads pixels using the size from the last rectangle the editor reported.
    return captureWindow (display, window, w, h);
}
} // namespace velk::testhost
