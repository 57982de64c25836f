#pragma once

#include "common/KnobLooks.h"

namespace velk::orvid
{
/** Backlight knob of the stereo VU back panel: five positions, 0 .. 4. */
class Slider1Look : public KnobStripLook
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
};

/** Three-position mid attenuation switch of the stereo VU back panel. */
class SliderMidAttenLook : public FilmstripLook
{
public:
    SliderMidAttenLook();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
};
} // namespace velk::orvid
