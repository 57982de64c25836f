/*
 * Draws four rotary knob looks by copying one frame of the knob strip, with the frame taken from
 * the slider's value or its proportional position. The two selector looks turn set positions into
 * fixed frames and draw nothing for any other position.
 */
#include "common/KnobLooks.h"

#include <VelkArt.h>

#include <cmath>

namespace velk
{
namespace
{
constexpr int noFrame = -1;

// The exact ends are tested first, so 1.0 gives 44 rather than 32. A position such as 0.15 matches
// none and gives noFrame.
int overReferenceFrame (float p)
{
    const auto position = static_cast<double> (p);

    if (p == 1.0f)         return 44;
    if (position >= 0.6)   return 32;
    if (position >= 0.3)   return 19;
    if (p == 0.0f)         return 6;
    return noFrame;
}

// The exact ends come first, then the thresholds from the highest down, so 0.75 stops at 37.
// Anything below 0.1 other than exactly 0, such as 0.05, gives noFrame.
int overCountFrame (float p)
{
    if (p == 0.0f)  return 2;
    if (p == 1.0f)  return 48;
    if (p >= 0.8f)  return 42;
    if (p >= 0.7f)  return 37;
    if (p >= 0.6f)  return 33;
    if (p >= 0.5f)  return 28;
    if (p >= 0.4f)  return 23;
    if (p >= 0.3f)  return 18;
    if (p >= 0.2f)  return 12;
    if (p >= 0.1f)  return 8;
    return noFrame;
}
} // namespace

KnobStripLook::KnobStripLook()
    : FilmstripLook (VelkArt::knobStrip_png, static_cast<std::size_t> (VelkArt::knobStrip_pngSize))
{
}

void SliderRefLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float, float, float, juce::Slider& slider)
{
    // The step factor is held in single precision.
    constexpr double framesPerStep = 2.09f;

    g.setOpacity (1.0f);
    // Value 10 gives floor(20.9) = 20, and 24 gives 50, the strip's last frame.
    const double frame = std::floor (slider.getValue() * framesPerStep);
    // The frame is found in the strip at its index times frameHeight.
    copyFrame (g, { x, y, width, height }, static_cast<int> (frame * frameHeight), frameWidth, frameHeight);
}

void SliderUniLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float, float, float, juce::Slider& slider)
{
    g.setOpacity (1.0f);
    // Value 3 on a maximum of 12 gives floor(12.5) = 12; the maximum itself gives frame 50.
    const double frame = std::floor (slider.getValue() * 50.0 / slider.getMaximum());
    copyFrame (g, { x, y, width, height }, static_cast<int> (frame * frameHeight), frameWidth, frameHeight);
}

void SliderRefLedLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float, float, juce::Slider&)
{
    g.setOpacity (1.0f);
    const int frame = overReferenceFrame (sliderPosProportional);

    // A position between the listed ones draws nothing.
    if (frame != noFrame)
        copyFrame (g, { x, y, width, height }, frame * frameHeight, frameWidth, frameHeight);
}

void SliderOverLedLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float, float, juce::Slider&)
{
    g.setOpacity (1.0f);
    const int frame = overCountFrame (sliderPosProportional);

    if (frame != noFrame)
        copyFrame (g, { x, y, width, height }, frame * frameHeight, frameWidth, frameHeight);
}
} // namespace velk
