#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk
{
/** The part of a front panel's background that lies under a needle meter, kept by the meter
    so that a repaint of its needles does not repaint the panel beneath.

    Once it has a face the meter is opaque, and its paint starts by drawing the face. At the
    screen's own pixel size that is a copy of an opaque image made when the face changed; at
    any other scale it draws the panel's background itself, as the panel would. Either way it
    shows exactly what the panel's paint shows there, so long as the background is opaque
    under the meter (the backlight frames are). */
class NeedleMeterFace
{
public:
    /** Takes the face from the background the meter's panel draws over its whole size, and
        makes the meter opaque; called again whenever the panel draws into its background or
        changes it. A null background, or a meter without a panel, gives the meter back its
        transparency. */
    void take (juce::Component& meter, const juce::Image& panelBackground);

    /** Draws the face at the meter's origin, if it has one. */
    void paint (juce::Graphics& g) const;

    /** The opaque copy of the face; null while the meter has none. */
    const juce::Image& image() const noexcept { return flattened; }

private:
    void drawBackground (juce::Graphics& g) const;

    juce::Image background; // shares the panel's pixels
    juce::Image flattened;  // the meter's part of it, opaque
    juce::Rectangle<int> panelArea; // the panel's bounds, in the meter's coordinates
};
} // namespace velk
