#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk
{
/** While Shift is held: quarter steps over 0 .. maximum and four times the drag distance;
    otherwise whole steps over dragDistance. setRange() snaps the value to the new
    interval without telling the slider's listeners. */
void applyFineStepMode (juce::Slider& slider, const juce::ModifierKeys& mods,
                        double maximum, int dragDistance);

/** Time knob, 0 .. 20, with the Shift fine mode. */
class mySlider : public juce::Slider
{
public:
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Normal full-range drag distance in pixels; the owner sets it last. */
    int dragDistance = 250;
};

/** Hold-time knob, 0 .. 20, with the Shift fine mode. */
class myholdSlider : public juce::Slider
{
public:
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Normal full-range drag distance in pixels; the owner sets it last. */
    int dragDistance = 250;
};
} // namespace velk
