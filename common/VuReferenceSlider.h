#pragma once

#include "common/FineStepSliders.h"

namespace velk::orvid
{
/** Reference level knob of the stereo VU, 0 .. 24, with the Shift fine mode
    (quarter steps over four times the drag distance). */
class mySlider1 : public FineStepKnob
{
public:
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Normal full-range drag distance in pixels; the owner sets it last. */
    int dragDistance = 250;
};
} // namespace velk::orvid
