/*
 * Switches the stereo PPM knobs between coarse and fine steps as Shift goes down or up. mySlider1
 * changes its own interval and drag distance, while mySlider2 leaves that work to
 * applyFineStepMode.
 */
#include "tarnel/PpmSliders.h"

#include "common/FineStepSliders.h"

namespace velk::tarnel
{
void mySlider1::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    if (mods.isShiftDown())
    {
        setRange (0.0, maximum, fineInterval);
        setMouseDragSensitivity (static_cast<int> (dragDistance * 4.0f));
    }
    else
    {
        setMouseDragSensitivity (static_cast<int> (dragDistance));
        setRange (0.0, maximum, 1.0);
    }
}

void mySlider2::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    applyFineStepMode (*this, mods, 20.0, dragDistance);
}
} // namespace velk::tarnel
