#pragma once

#include "common/FilmstripLook.h"
#include "common/KnobLooks.h"

namespace velk::tarnel
{
/** Time knobs of the stereo PPM back panel (integration, hold, return): spread evenly
    over the knob strip, as SliderUniLook. */
class Slider1Look : public SliderUniLook
{
};

/** Over-reference selector of the stereo PPM back panel: four positions. */
class Slider2Look : public SliderRefLedLook
{
};

/** Over-count selector of the stereo PPM back panel: ten positions. */
class Slider3Look : public SliderOverLedLook
{
};

/** Three-position mid attenuation switch of the stereo PPM back panel: frames of
    70 x 67 (M0, M3, M6 from the top). */
class SliderMidAttenLook : public FilmstripLook
{
public:
    SliderMidAttenLook();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    static constexpr int frameWidth = 70;
    static constexpr int frameHeight = 67;
};
} // namespace velk::tarnel
