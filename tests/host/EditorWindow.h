#pragma once

#include "VstPluginHost.h"
#include "XWindowHelpers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velk::testhost
{
/** A plug-in editor opened through effEditOpen into a real X window of ours, as a host
    does. Needs DISPLAY (tests run it under Xvfb). On Windows (EditorWindowWin32.cpp) the
    window is a Win32 top-level window, and input goes in through SendInput. */
class EditorWindow
{
public:
    explicit EditorWindow (VstPlugin& plugin);
    ~EditorWindow();

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    bool isOpen() const { return opened; }
    const std::string& lastError() const { return error; }
    int width() const { return w; }
    int height() const { return h; }

    /** Runs the host's idle calls for a while; eachTick runs between them (feed audio there). */
    void pump (int milliseconds, const std::function<void()>& eachTick = {});

    /** A real pointer click (XTest) at window coordinates. */
    void click (int x, int y, bool withShift = false);

    /** Single real input events (XTest), for drags and keys held across them: the pointer
        to window coordinates, the left button, the left Shift key. */
    void movePointer (int x, int y);
    void setButton (bool down);
    void setShift (bool down);

    RgbImage capture();

private:
    VstPlugin& plugin;
    void* display = nullptr; // the X display; on Windows the window's HWND
    unsigned long window = 0;
    int w = 0, h = 0;
    bool opened = false;
    std::string error;
};
} // namespace velk::testhost
