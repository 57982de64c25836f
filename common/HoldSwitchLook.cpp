#include "common/HoldSwitchLook.h"

#include <VelkArt.h>

namespace velk
{
SliderHoldLook::SliderHoldLook()
    : FilmstripLook (VelkArt::holdSwitchStrip_png, static_cast<std::size_t> (VelkArt::holdSwitchStrip_pngSize))
{
}

void SliderHoldLook::drawLinearSlider (juce::Graphics& g, int x, int y, int, int,
                                       float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setOpacity (1.0f);

    const double value = slider.getValue();
    const int frame = value == 0.0 ? 0 : (value == 2.0 ? 1 : 2);

    // The source is one column wider than the strip; the clipped copy lands unscaled.
    copyFrame (g, { x, y, 87, 24 }, frame * 24, 87, 24);
}
} // namespace velk
