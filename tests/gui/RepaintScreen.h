#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk::test
{
/** Stands in for a window around one component: records every area the component or its
    children ask to repaint and paints only those areas into a framebuffer, as a window
    does. Comparing the framebuffer with a fresh full render shows stale pixels: anything
    drawn before that a later repaint request failed to cover. */
class RepaintScreen
{
public:
    explicit RepaintScreen (juce::Component& content);
    ~RepaintScreen();

    /** Paints the whole content into the framebuffer and forgets earlier requests. */
    void paintAll();

    /** Paints the areas asked for since the last paint; returns their pixel count. */
    int paintRequested();

    const juce::RectangleList<int>& requestedRegion() const { return requested; }
    const juce::Image& framebuffer() const { return frame; }

    /** A full render of the content as it is now, the framebuffer left alone. */
    juce::Image renderNow() const;

    /** Pixels in which the framebuffer differs from a full render of the content now. */
    int stalePixels() const;

private:
    juce::Component& content;
    juce::Component host;
    juce::RectangleList<int> requested;
    juce::Image frame;
};
} // namespace velk::test
