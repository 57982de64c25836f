/*
 * Keeps the part of the panel's background that lies under a meter, so the meter can paint its own
 * backdrop and be opaque. take stores the background and the panel's bounds in meter coordinates,
 * then renders that part once into an RGB image. paint copies that image at unit scale; at any
 * other scale it redraws from the stored background.
 */
#include "common/NeedleMeterFace.h"

namespace velk
{
void NeedleMeterFace::take (juce::Component& meter, const juce::Image& panelBackground)
{
    auto* const panel = meter.getParentComponent();

    if (panel == nullptr || ! panelBackground.isValid() || meter.getWidth() <= 0 || meter.getHeight() <= 0)
    {
        background = {};
        flattened = {};
        meter.setOpaque (false);
        return;
    }

    background = panelBackground;
    // Subtracting the meter's position moves the panel's origin into meter coordinates: a meter at
    // (40, 30) gets a panel area that starts at (-40, -30).
    panelArea = panel->getLocalBounds() - meter.getPosition();

    flattened = juce::Image (juce::Image::RGB, meter.getWidth(), meter.getHeight(), true);
    {
        juce::Graphics g (flattened);
        drawBackground (g);
    }

    meter.setOpaque (true);
}

void NeedleMeterFace::drawBackground (juce::Graphics& g) const
{
    // As the panel paints it (paintPanelBackground): the whole image over the whole panel.
    g.drawImage (background, panelArea.getX(), panelArea.getY(), panelArea.getWidth(), panelArea.getHeight(),
                 0, 0, background.getWidth(), background.getHeight(), false);
}

void NeedleMeterFace::paint (juce::Graphics& g) const
{
    if (! flattened.isValid())
        return;

    // The flattened copy has one pixel per meter unit, so it matches only at scale 1. At other
    // scales the background is drawn again at device resolution rather than resampling the copy.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        g.drawImageAt (flattened, 0, 0);
    else
        drawBackground (g);
}
} // namespace velk
