/*
 * Shift switches the time knobs between whole and quarter steps, and each press applies the mode
 * before the slider starts its drag.
 */
#include "common/FineStepSliders.h"

namespace velk
{
void applyFineStepMode (juce::Slider& slider, const juce::ModifierKeys& mods,
                        double maximum, int dragDistance)
{
    if (mods.isShiftDown())
    {
        // With dragDistance 250 the fine drag spans 1000 pixels, and 80 quarter steps over 0..20
        // come to 12.5 pixels each.
        slider.setRange (0.0, maximum, 0.25);
        slider.setMouseDragSensitivity (dragDistance * 4);
    }
    else
    {
        slider.setMouseDragSensitivity (dragDistance);
        slider.setRange (0.0, maximum, 1.0);
    }
}

void FineStepKnob::mouseDown (const juce::MouseEvent& e)
{
    // Before the slider takes the value and the distance the drag starts from.
    modifierKeysChanged (e.mods);
    juce::Slider::mouseDown (e);
}

void mySlider::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    applyFineStepMode (*this, mods, 20.0, dragDistance);
}

void myholdSlider::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    applyFineStepMode (*this, mods, 20.0, dragDistance);
}
} // namespace velk
