#pragma once

#include "common/FineStepSliders.h"

namespace velk::tarnel
{
/** Reference level knob of the stereo PPM, 0 .. 24. While Shift is held it moves in
    steps of 0.1 over four times the drag distance; otherwise in whole steps.
    setRange() snaps the value to the new interval without telling the listeners. */
class mySlider1 : public FineStepKnob
{
public:
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Normal full-range drag distance in pixels; the owner sets it last. */
    float dragDistance = 250.0f;

    static constexpr double maximum = 24.0;
    static constexpr double fineInterval = 0.1;
};

/** Integration time knob of the stereo PPM, 0 .. 20, with the Shift quarter steps of
    the other time knobs. */
class mySlider2 : public FineStepKnob
{
public:
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Normal full-range drag distance in pixels; the owner sets it last. */
    int dragDistance = 250;
};
} // namespace velk::tarnel
