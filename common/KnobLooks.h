#pragma once

#include "common/ArtworkGeometry.h"
#include "common/FilmstripLook.h"

namespace velk
{
/** Base of the rotary knobs drawn from the 51-frame knob strip (frames of 43 x 41). */
class KnobStripLook : public FilmstripLook
{
protected:
    KnobStripLook();

    static constexpr int frameWidth = geometry::knobFrameWidth;
    static constexpr int frameHeight = geometry::knobFrameHeight;
};

/** Reference level knob, 0 .. 24: about two frames per dB. */
class SliderRefLook : public KnobStripLook
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
};

/** Knob spread evenly over the strip: frame 0 at 0, frame 50 at the slider's maximum. */
class SliderUniLook : public KnobStripLook
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
};

/** Over-reference selector, four positions. */
class SliderRefLedLook : public KnobStripLook
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
};

/** Over-count selector, ten positions. */
class SliderOverLedLook : public KnobStripLook
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
};
} // namespace velk
