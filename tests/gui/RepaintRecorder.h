#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velk::test
{
/** Takes the place of JUCE's cached image to see every area a component invalidates; a
    whole-component invalidation shows as the empty area (0, 0, -1, -1). */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& areasToFill) : areas (areasToFill) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.push_back ({ 0, 0, -1, -1 }); return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return false; }
    void releaseResources() override {}

private:
    std::vector<juce::Rectangle<int>>& areas;
};
} // namespace velk::test
