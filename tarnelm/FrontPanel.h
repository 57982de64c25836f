#pragma once

#include "common/ButtonLooks.h"
#include "common/HoldSwitchLook.h"
#include "common/PanelHandlers.h"
#include "common/PpmNeedleMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk::tarnelm
{
/** The face of the mono PPM editor: the background, one PPM needle meter, the hold switch,
    the help button and the flip zone at the lower left.

    The panel changes no setting itself: user actions raise flipRequested or controlsChanged
    and send a change message; the editor reads the hold switch. Only the help button acts
    here: it opens the manual. */
class FrontPanel : public FrontPanelHandlers<FrontPanel, juce::Button::Listener, juce::Slider::Listener>
{
public:
    FrontPanel();
    ~FrontPanel() override;

    /** Hands the meters the face under them again; called after every change of background
        or of what is drawn into it. */
    void faceChanged();

    static constexpr int panelWidth = 274;
    static constexpr int panelHeight = 167;
    static const juce::Rectangle<int> meterBounds, holdSwitchBounds, helpButtonBounds, flipZone;

    std::unique_ptr<tarnel::COldVuMeter2> meter;
    juce::Image background;
    bool flipRequested = false;
    SliderHoldLook holdLook;
    std::unique_ptr<juce::Slider> holdSwitch; // 0 Off, 1 Infinity, 2 On
    bool controlsChanged = false;
    juce::String manualPath;
    std::unique_ptr<juce::ToggleButton> helpButton;
    ButtonHelpLook helpLook;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace velk::tarnelm
