#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace velk
{
/** Base of the looks that draw a control from a filmstrip: equally sized frames stacked
    from top to bottom in one image, frame 0 at the top. Each look decodes its own copy
    of the strip and overrides one drawing operation; everything else is LookAndFeel_V2's. */
class FilmstripLook : public juce::LookAndFeel_V2
{
public:
    juce::Image image;

protected:
    FilmstripLook (const void* pngData, std::size_t pngSize);

    /** Copies the strip's rows sourceY .. sourceY + sourceHeight - 1, scaled into dest.
        Rows outside the strip contribute nothing. */
    void copyFrame (juce::Graphics& g, juce::Rectangle<int> dest,
                    int sourceY, int sourceWidth, int sourceHeight) const;
};
} // namespace velk
