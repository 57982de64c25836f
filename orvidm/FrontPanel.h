#pragma once

#include "common/ButtonLooks.h"
#include "common/HoldSwitchLook.h"
#include "common/PanelHandlers.h"
#include "orvidm/MonoVuNeedleMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk::orvidm
{
/** The face of the mono VU editor: the background with one backlit meter window, the needle
    meter over it, the hold switch and the help button.

    The panel changes no setting itself: user actions raise flipRequested or
    controlsChanged and send a change message; the editor reads the hold switch and draws
    the backlight into the background. Only the help button acts here: it opens the manual. */
class FrontPanel : public FrontPanelHandlers<FrontPanel, juce::Slider::Listener, juce::Button::Listener>
{
public:
    FrontPanel();
    ~FrontPanel() override;

    /** Hands the meters the face under them again; called after every change of background
        or of what is drawn into it. */
    void faceChanged();

    void setBacklightFrame (int frame);

    // Where things sit on the panel.
    static constexpr int panelWidth = 274;
    static constexpr int panelHeight = 167;
    static const juce::Rectangle<int> meterBounds;
    static const juce::Rectangle<int> meterWindow; // the backlight frame goes here
    static const juce::Rectangle<int> holdSwitchBounds, helpButtonBounds;
    static const juce::Rectangle<int> flipZone;
    static constexpr int backlightFrameHeight = 122;

    std::unique_ptr<COldVuMeter2> meter;
    juce::Image background;     // the editor draws the backlight frame into it
    juce::Image backlightStrip; // five 250 x 122 frames, top to bottom
    juce::String manualPath;
    SliderHoldLook holdLook;
    std::unique_ptr<juce::ToggleButton> helpButton;
    std::unique_ptr<juce::Slider> holdSwitch; // 0 Off, 1 Infinity, 2 On
    ButtonHelpLook helpLook;

    bool flipRequested = false;
    int backlightFrame = 2;
    bool controlsChanged = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace velk::orvidm
