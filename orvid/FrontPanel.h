#pragma once

#include "common/ButtonLooks.h"
#include "common/HoldSwitchLook.h"
#include "common/PanelHandlers.h"
#include "common/VuNeedleMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk::orvid
{
/** The face of the stereo VU editor: the background with the two backlit meter windows,
    the needle meters over them, the LR/MS switch, the hold switch and the help button.

    The panel changes no setting itself: user actions raise flipRequested or
    controlsChanged and send a change message; the editor reads the controls, chooses the
    background and draws the backlight into it. Only the help button acts here: it opens
    the manual. */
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
    static constexpr int panelWidth = 540;
    static constexpr int panelHeight = 167;
    static const juce::Rectangle<int> leftMeterBounds, rightMeterBounds;
    static const juce::Rectangle<int> leftWindow, rightWindow; // backlight frames go here
    static const juce::Rectangle<int> lrmsButtonBounds, holdSwitchBounds, helpButtonBounds;
    static const juce::Rectangle<int> flipZone;
    static constexpr int backlightFrameHeight = 122;

    std::unique_ptr<COldVuMeter2> leftMeter;  // channel 1: L, or M
    std::unique_ptr<COldVuMeter2> rightMeter; // channel 2: R, or S

    juce::Image background; // shares the pixels of backgroundLr or backgroundMs
    juce::Image backgroundLr;
    juce::Image backgroundMs;
    juce::Image backlightStrip; // five 250 x 122 frames, top to bottom

    // Labels on their way to the back panel; not drawn here.
    juce::String integrationText;
    juce::String referenceText;

    SliderHoldLook holdLook;
    juce::String manualPath;
    std::unique_ptr<juce::ToggleButton> helpButton;
    ButtonHelpLook helpLook;
    std::unique_ptr<juce::Slider> holdSwitch; // 0 Off, 1 Infinity, 2 On
    ButtonLook1 lrmsLook;
    std::unique_ptr<juce::ToggleButton> lrmsButton; // off LR, on MS

    bool flipRequested = false;
    int backlightFrame = 2;
    bool controlsChanged = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace velk::orvid
