/*
 * Sets up a slider as the three-position hold switch, where the range 0..2 in steps of 1 allows
 * exactly three values.
 */
#include "common/HoldSwitch.h"

namespace velk
{
void configureHoldSwitch (juce::Slider& holdSwitch, SliderHoldLook& look)
{
    holdSwitch.setSliderStyle (juce::Slider::LinearHorizontal);
    holdSwitch.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    holdSwitch.setRange (0.0, 2.0, 1.0);
    holdSwitch.setDoubleClickReturnValue (true, 0.0);
    holdSwitch.setLookAndFeel (&look);
}
} // namespace velk
