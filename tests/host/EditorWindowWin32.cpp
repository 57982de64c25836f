// The test host's editor window on Windows: a plain top-level Win32 window the editor opens
// into, idled and clicked the way a host does it, and captured from the screen.

#include "EditorWindow.h"

#include <windows.h>

#include <chrono>
#include <thread>

namespace velk::testhost
{
namespace
{
HWND asWindow (void* w) { return static_cast<HWND> (w); }

// Registers the window class once, through a function-local static initialiser; every later call
// returns the same name. DefWindowProcW gives the window only default handling.
const wchar_t* windowClass()
{
    static const wchar_t* name = []
    {
        WNDCLASSEXW description {};
        description.cbSize = sizeof (description);
        description.lpfnWndProc = DefWindowProcW;
        description.hInstance = GetModuleHandleW (nullptr);
        description.hCursor = LoadCursor (nullptr, IDC_ARROW);
        description.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
        description.lpszClassName = L"VelkTestHostWindow";
        RegisterClassExW (&description);
        return L"VelkTestHostWindow";
    }();
    return name;
}

// Drains this thread's queue without blocking, dispatching each message. The editor's windows get
// their messages only when this runs.
void handleMessages()
{
    MSG message;
    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
}

/** Puts the top-level window at the screen's origin with a client area of w x h. */
void placeWindow (HWND window, int w, int h)
{
    // AdjustWindowRectEx grows the wanted client rectangle by whatever frame WS_POPUP has. The
    // outer size given to SetWindowPos then yields a w x h client area at the screen origin.
    RECT frame { 0, 0, w, h };
    AdjustWindowRectEx (&frame, WS_POPUP, FALSE, 0);
    SetWindowPos (window, HWND_TOP, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_SHOWWINDOW);
}

void sendMouse (DWORD flags)
{
    // Only the flags are set, so the event acts at wherever SetCursorPos last put the cursor.
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput (1, &input, sizeof (input));
}

void sendKey (WORD key, bool down)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput (1, &input, sizeof (input));
}
} // namespace

EditorWindow::EditorWindow (VstPlugin& p) : plugin (p)
{
    // Here the size is needed before the window exists. A null rect leaves display null, so
    // capture returns an empty image and the destructor destroys nothing.
    Vst2::ERect* rect = nullptr;
    plugin.dispatch (Vst2::effEditGetRect, 0, 0, &rect);
    if (rect == nullptr)
    {
        error = "no editor rectangle";
        return;
    }
    w = rect->right - rect->left;
    h = rect->bottom - rect->top;

    // WS_CLIPCHILDREN keeps the top-level window's own painting off the editor's child windows.
    auto* hwnd = CreateWindowExW (0, windowClass(), L"velk test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  0, 0, w, h, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
    if (hwnd == nullptr)
    {
        error = "CreateWindowEx failed with error " + std::to_string (GetLastError());
        return;
    }
    display = hwnd;
    placeWindow (hwnd, w, h);
    // Creation and show messages are handled before the editor is opened into the window.
    handleMessages();

    // The HWND is passed as the pointer argument. A zero return means refused, but the window is
    // kept.
    opened = plugin.dispatch (Vst2::effEditOpen, 0, 0, hwnd) != 0;
    if (! opened)
        error = "effEditOpen refused";

    // The editor may resize itself when it opens.
    rect = nullptr;
    plugin.dispatch (Vst2::effEditGetRect, 0, 0, &rect);
    if (rect != nullptr)
    {
        w = rect->right - rect->left;
        h = rect->bottom - rect->top;
        placeWindow (hwnd, w, h);
    }
    // Bringing the window to the foreground lets keyboard input from SendInput reach it.
    SetForegroundWindow (hwnd);
    handleMessages();
}

EditorWindow::~EditorWindow()
{
    if (opened)
        plugin.dispatch (Vst2::effEditClose);
    if (display != nullptr)
        DestroyWindow (asWindow (display));
    // Handles the messages that destruction and closing queue on this thread.
    handleMessages();
}

void EditorWindow::pump (int milliseconds, const std::function<void()>& eachTick)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (eachTick)
            eachTick();
        plugin.dispatch (Vst2::effEditIdle);
        handleMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

void EditorWindow::movePointer (int x, int y)
{
    POINT point { x, y };
    // SetCursorPos takes screen coordinates, so the client point is converted first.
    ClientToScreen (asWindow (display), &point);
    SetCursorPos (point.x, point.y);
    sendMouse (MOUSEEVENTF_MOVE);
}

void EditorWindow::setButton (bool down)
{
    sendMouse (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

void EditorWindow::setShift (bool down)
{
    sendKey (VK_SHIFT, down);
}

// Built from the three single-event methods. Unlike on X, nothing waits for the input to be
// delivered; the caller's pump handles it.
void EditorWindow::click (int x, int y, bool withShift)
{
    movePointer (x, y);
    if (withShift)
        setShift (true);
    setButton (true);
    setButton (false);
    if (withShift)
        setShift (false);
}

RgbImage EditorWindow::capture()
{
    RgbImage image;
    // With no window, or with a zero or negative size, the result is an empty image.
    if (display == nullptr || w <= 0 || h <= 0)
        return image;

    // JUCE paints what it marked dirty at the display's vertical blank, which Wine on Xvfb
    // never reports: the window is painted whole here, from the editor's present state.
    RedrawWindow (asWindow (display), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    handleMessages();

    POINT origin { 0, 0 };
    // The copy is taken from the screen at the client area's origin, so anything covering the
    // window is captured too.
    ClientToScreen (asWindow (display), &origin);
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (format.bmiHeader);
    format.bmiHeader.biWidth = w;
    format.bmiHeader.biHeight = -h; // rows top to bottom
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);
        BitBlt (memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
        // GdiFlush completes the BitBlt before the DIB bits are read.
        GdiFlush();
        image.width = w;
        image.height = h;
        image.rgb.resize ((size_t) w * (size_t) h * 3);
        const auto* bgrx = static_cast<const uint8_t*> (bits);
        // Each 32-bit pixel is stored as blue, green, red and a fourth byte. Bytes 10, 20, 30, 0
        // become RGB 30, 20, 10.
        for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
        {
            image.rgb[i * 3 + 0] = bgrx[i * 4 + 2];
            image.rgb[i * 3 + 1] = bgrx[i * 4 + 1];
            image.rgb[i * 3 + 2] = bgrx[i * 4 + 0];
        }
        // The previous bitmap is selected back before the DIB is deleted.
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}
} // namespace velk::testhost
