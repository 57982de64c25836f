/*
 * Turns the reference knob's Shift fine-step mode on or off as modifier keys change.
 */
#include "common/VuReferenceSlider.h"

#include "common/FineStepSliders.h"

namespace velk::orvid
{
void mySlider1::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    applyFineStepMode (*this, mods, 24.0, dragDistance);
}
} // namespace velk::orvid
