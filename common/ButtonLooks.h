#pragma once

#include "common/FilmstripLook.h"

namespace velk
{
/** Help button: the highlighted frame while the mouse is over it, whatever its state. */
class ButtonHelpLook : public FilmstripLook
{
public:
    ButtonHelpLook();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool isMouseOverButton, bool isButtonDown) override;
};

/** Meter-type button of the back panel: off/on frame scaled to the button's size. */
class ButtonLook : public FilmstripLook
{
public:
    ButtonLook();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool isMouseOverButton, bool isButtonDown) override;

    int stateFrame = 0;
};

/** LR/MS switch of the front panel: off/on frame, always 87 x 24 at the button's origin. */
class ButtonLook1 : public FilmstripLook
{
public:
    ButtonLook1();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool isMouseOverButton, bool isButtonDown) override;

    int stateFrame = 0;
};
} // namespace velk
