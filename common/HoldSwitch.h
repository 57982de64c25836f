#pragma once

#include "common/HoldSwitchLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk
{
/** Sets up a front panel's Off / Infinity / On switch: a horizontal slider over 0..2 in whole
    steps, no text box, a double-click returns it to Off, drawn by the hold switch look. */
void configureHoldSwitch (juce::Slider& holdSwitch, SliderHoldLook& look);
} // namespace velk
