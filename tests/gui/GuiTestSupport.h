#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

namespace juce
{
// Readable areas in test failure messages.
inline void PrintTo (const Rectangle<int>& area, std::ostream* os)
{
    *os << "(" << area.getX() << ", " << area.getY() << ", " << area.getWidth() << ", " << area.getHeight() << ")";
}
} // namespace juce

namespace velk::test
{
/** Paints the component alone into a transparent image of its size. */
juce::Image render (juce::Component& component,
                   juce::Graphics::ResamplingQuality quality = juce::Graphics::mediumResamplingQuality);

/** Writes an image for a person to look at into the render folder. */
void saveRender (const juce::Image& image, const juce::String& name);

/** Lays images side by side on a grey ground, for a contact sheet of states. */
juce::Image sideBySide (const std::vector<juce::Image>& images);

juce::Image decodePng (const void* data, int size);

/** Pixel-exact comparison of rendered's area at (x, y) with a rectangle of source. */
bool sameArea (const juce::Image& rendered, juce::Point<int> at,
               const juce::Image& source, juce::Rectangle<int> sourceArea);

/** The frames of a top-to-bottom strip that the area of rendered at (x, y) copies exactly. */
std::vector<int> matchingFrames (const juce::Image& rendered, juce::Point<int> at,
                                 const juce::Image& strip, int frameWidth, int frameHeight);

/** True when no pixel of the area has any coverage. */
bool isBlank (const juce::Image& image, juce::Rectangle<int> area);

/** A real mouse event of the main mouse source on the component. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys mods, juce::Point<float> mouseDownPosition,
                             bool dragged);

/** Delivers the messages waiting on the message queue. */
void deliverPendingMessages();
} // namespace velk::test
