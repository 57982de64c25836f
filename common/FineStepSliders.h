#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk
{
/** While Shift is held: quarter steps over 0 .. maximum and four times the drag distance;
    otherwise whole steps over dragDistance. setRange() snaps the value to the new
    interval without telling the slider's listeners. */
void applyFineStepMode (juce::Slider& slider, const juce::ModifierKeys& mods,
                        double maximum, int dragDistance);

/** A knob whose step follows Shift. JUCE tells modifierKeysChanged only to the component
    under the pointer, so a key pressed or released elsewhere is missed; every press
    therefore first applies the rule of modifierKeysChanged to the press's own modifiers,
    and a drag runs fine exactly when Shift is held as it starts. */
class FineStepKnob : public juce::Slider
{
public:
    void mouseDown (const juce::MouseEvent&) override;
};

/** Time knob, 0 .. 20, with the Shift fine mode. */
class mySlider : public FineStepKnob
{
public:
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Normal full-range drag distance in pixels; the owner sets it last. */
    int dragDistance = 250;
};

/** Hold-time knob, 0 .. 20, with the Shift fine mode. */
class myholdSlider : public FineStepKnob
{
public:
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Normal full-range drag distance in pixels; the owner sets it last. */
    int dragDistance = 250;
};
} // namespace velk
