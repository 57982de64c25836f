#pragma once

#include "common/ButtonLooks.h"
#include "common/HoldSwitchLook.h"
#include "common/PanelHandlers.h"
#include "common/PpmNeedleMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk::tarnel
{
/** The face of the stereo PPM editor: one of two faces (LR or MS captions), the two
    needle meters over its scales, the LR/MS switch, the hold switch and the help button.

    The panel changes no setting itself: user actions raise flipRequested or
    controlsChanged and send a change message; the editor reads the switches and chooses
    the face. Only the help button acts here: it opens the manual. */
class FrontPanel : public FrontPanelHandlers<FrontPanel, juce::Button::Listener, juce::Slider::Listener>
{
public:
    FrontPanel();
    ~FrontPanel() override;

    /** Hands the meters the face under them again; called after every change of background
        or of what is drawn into it. */
    void faceChanged();

    static constexpr int panelWidth = 540;
    static constexpr int panelHeight = 167;
    static const juce::Rectangle<int> leftMeterBounds, rightMeterBounds;
    static const juce::Rectangle<int> lrmsButtonBounds, holdSwitchBounds, helpButtonBounds;
    static const juce::Rectangle<int> flipZone;

    std::unique_ptr<COldVuMeter2> leftMeter;  // channel 1: L, or M
    std::unique_ptr<COldVuMeter2> rightMeter; // channel 2: R, or S
    juce::Image background;                   // shares backgroundLr or backgroundMs
    juce::Image backgroundLr;
    juce::Image backgroundMs;
    bool flipRequested = false;
    SliderHoldLook holdLook;
    std::unique_ptr<juce::Slider> holdSwitch; // 0 Off, 1 Infinity, 2 On
    ButtonLook1 lrmsLook;
    std::unique_ptr<juce::ToggleButton> lrmsButton; // off LR, on MS
    juce::String manualPath;
    std::unique_ptr<juce::ToggleButton> helpButton;
    ButtonHelpLook helpLook;
    bool controlsChanged = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace velk::tarnel
