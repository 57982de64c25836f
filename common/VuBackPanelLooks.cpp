/*
 * Draws two back-panel controls by copying one frame of a vertical filmstrip, chosen from the
 * slider's exact value.
 */
#include "common/VuBackPanelLooks.h"

#include <VelkArt.h>

namespace velk::orvid
{
void Slider1Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                    float, float, float, juce::Slider& slider)
{
    g.setOpacity (1.0f);

    const double value = slider.getValue();
    int frame = -1;

    // Only the whole values 0 to 4 map to frames 15, 20, 25, 30 and 35; any other value draws
    // nothing.
    if (value == 0.0)       frame = 15;
    else if (value == 1.0)  frame = 20;
    else if (value == 2.0)  frame = 25;
    else if (value == 3.0)  frame = 30;
    else if (value == 4.0)  frame = 35;

    if (frame >= 0)
        copyFrame (g, { x, y, width, height }, frame * frameHeight, frameWidth, frameHeight);
}

SliderMidAttenLook::SliderMidAttenLook()
    : FilmstripLook (VelkArt::midAttenStrip_png, static_cast<std::size_t> (VelkArt::midAttenStrip_pngSize))
{
}

void SliderMidAttenLook::drawLinearSlider (juce::Graphics& g, int, int, int, int,
                                           float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setOpacity (1.0f);

    const double value = slider.getValue();
    // A value of 0 shows frame 0 and a value of 2 shows frame 2; every other value shows frame 1,
    // at row 41.
    const int frame = value == 0.0 ? 0 : (value == 2.0 ? 2 : 1);
    copyFrame (g, { 0, 0, 70, 41 }, frame * 41, 70, 41);
}
} // namespace velk::orvid
