/*
 * Draws the three-position mid attenuation switch by copying one frame of a vertical filmstrip,
 * chosen only by the slider's value.
 */
#include "tarnel/PpmBackPanelLooks.h"

#include <VelkArt.h>

namespace velk::tarnel
{
SliderMidAttenLook::SliderMidAttenLook()
    : FilmstripLook (VelkArt::ppmMidAttenStrip_png, static_cast<std::size_t> (VelkArt::ppmMidAttenStrip_pngSize))
{
}

void SliderMidAttenLook::drawLinearSlider (juce::Graphics& g, int, int, int, int,
                                           float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setOpacity (1.0f);

    const double value = slider.getValue();
    // A value of exactly 0 picks the top frame (M0), exactly 2 the bottom one (M6), and any other
    // value the middle one; for example, 1.5 reads from source y 67.
    const int frame = value == 0.0 ? 0 : (value == 2.0 ? 2 : 1);
    copyFrame (g, { 0, 0, frameWidth, frameHeight }, frame * frameHeight, frameWidth, frameHeight);
}
} // namespace velk::tarnel
