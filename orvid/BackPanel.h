#pragma once

#include "common/ButtonLooks.h"
#include "common/FineStepSliders.h"
#include "common/KnobLooks.h"
#include "common/PanelHandlers.h"
#include "common/VuBackPanelLooks.h"
#include "common/VuReferenceSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk::orvid
{
/** The set-up side of the stereo VU editor: eight controls for the process-wide set-up
    values, the version text and three value labels.

    The panel changes no setting itself. The integration, reference and hold knobs post
    their setting index as a command to the parent (the editor) before the change message;
    every control raises controlsChanged and sends a change message; a click on the
    background raises closeRequested. */
class BackPanel : public BackPanelHandlers<BackPanel, juce::Button::Listener>
{
public:
    BackPanel();
    ~BackPanel() override;

    void buttonClicked (juce::Button*) override;

    int commandFor (const juce::Slider*) const;
    void drawLabels (juce::Graphics&) const;

    static constexpr int panelWidth = 540;
    static constexpr int panelHeight = 167;

    // Where the texts are drawn.
    static const juce::Rectangle<int> versionArea, referenceLabelArea, integrationLabelArea, holdLabelArea;

    bool closeRequested = false;
    std::unique_ptr<juce::Slider> backlightKnob;         // 0 .. 4
    std::unique_ptr<mySlider> integrationKnob;           // 0 .. 20
    std::unique_ptr<mySlider1> referenceKnob;            // 0 .. 24
    std::unique_ptr<juce::ToggleButton> typeButton;      // off type A, on type B
    std::unique_ptr<juce::Slider> overReferenceKnob;     // 0 .. 3
    std::unique_ptr<juce::Slider> overCountKnob;         // 0 .. 9
    juce::Image background;
    Slider1Look backlightLook;
    ButtonLook typeLook;
    SliderMidAttenLook midAttenLook;
    SliderRefLook referenceLook;
    std::unique_ptr<juce::Slider> midAttenSwitch;        // 0 .. 2
    std::unique_ptr<myholdSlider> holdKnob;              // 0 .. 20
    SliderUniLook stepLook;
    bool controlsChanged = false;
    juce::String integrationText;
    juce::String referenceText;
    juce::String holdText;
    SliderRefLedLook overReferenceLook;
    SliderOverLedLook overCountLook;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace velk::orvid
