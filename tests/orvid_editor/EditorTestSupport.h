#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk::test
{
/** Delivers the messages waiting on the message queue (commands, change broadcasts, async
    slider notifications, timers that are due). */
void deliverPendingMessages();

/** Runs the message loop (messages, timers, window events and repaints) for about the given
    time; it returns at the first message after it. */
void runMessageLoopFor (double seconds);

/** Paints the component and its children into an opaque-black image of its size. */
juce::Image renderWhole (juce::Component& component);

/** Writes an image into the render folder, for a person to look at. */
void saveRender (const juce::Image& image, const juce::String& name);

/** Number of pixels in which two images of the same size differ within an area. */
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

/** Number of pixels in which two images of the same size differ outside a region. */
int countDifferencesOutside (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& region);

/** A stand-in for a window: holds one component at (0, 0), records every area that the
    component or its children ask to repaint, and paints just those areas into a
    framebuffer the way a window does. */
class HeadlessScreen
{
public:
    explicit HeadlessScreen (juce::Component& content);
    ~HeadlessScreen();

    /** Paints the whole content and forgets what was asked before. */
    void paintAll();

    /** Paints the areas asked for since the last paint into the framebuffer; returns their
        pixel count. */
    int paintDirty();

    const juce::RectangleList<int>& dirtyRegion() const { return dirty; }
    void forgetDirtyRegion() { dirty.clear(); }
    const juce::Image& framebuffer() const { return frame; }

private:
    juce::Component& content;
    juce::Component host;
    juce::RectangleList<int> dirty;
    juce::Image frame;
};

/** Puts a component on the desktop (needs an X display; the tests run under Xvfb) and
    delivers mouse and modifier-key events through its window peer, as the windowing
    system does: hit testing, double-clicks, drags and modifiers are JUCE's own. */
class DesktopEvents
{
public:
    explicit DesktopEvents (juce::Component& component);
    ~DesktopEvents();

    bool hasPeer() const { return peer != nullptr; }

    void move (juce::Point<int> at);
    void click (juce::Point<int> at, juce::ModifierKeys keys = {});
    void doubleClick (juce::Point<int> at);

    /** Presses at a point, drags straight up by pixels (down when negative), one pixel per
        event, and releases. */
    void dragUp (juce::Point<int> from, int pixels, juce::ModifierKeys keys = {});

    /** Holds or releases keys, telling the component under the mouse. */
    void setKeys (juce::ModifierKeys keys);

private:
    void send (juce::Point<int> at, juce::ModifierKeys mods);

    juce::Component& component;
    juce::ComponentPeer* peer = nullptr;
    juce::ModifierKeys keysHeld;
    juce::int64 time = 0;
};
} // namespace velk::test
