#pragma once

#include "common/FilmstripLook.h"

namespace velk
{
/** Off / Infinity / On hold switch of the front panels. The strip's frames are Off,
    On, Infinity from the top, so position 1 shows the bottom frame. */
class SliderHoldLook : public FilmstripLook
{
public:
    SliderHoldLook();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
};
} // namespace velk
