#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk::test
{
/** Takes the place of a component's cached image and gathers the areas asked to repaint
    into a region, clipped to the component. JUCE hands every repaint request of a
    component with a cached image to that image first; refusing it stops the request
    there, as a window would take it. */
struct RepaintRegionRecorder : juce::CachedComponentImage
{
    RepaintRegionRecorder (juce::Component& ownerToUse, juce::RectangleList<int>& regionToUse)
        : owner (ownerToUse), region (regionToUse)
    {
    }

    void paint (juce::Graphics&) override {}

    bool invalidateAll() override
    {
        region.add (owner.getLocalBounds());
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        region.add (area.getIntersection (owner.getLocalBounds()));
        return false;
    }

    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int>& region;
};
} // namespace velk::test
