#pragma once

#include "common/FineStepSliders.h"
#include "common/KnobLooks.h"
#include "common/PanelHandlers.h"
#include "tarnel/PpmBackPanelLooks.h"
#include "tarnel/PpmSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk::tarnel
{
/** The set-up side of the stereo PPM editor: seven controls for the process-wide set-up
    values, the version text and four value labels.

    The panel changes no setting itself. The reference, integration, hold and return knobs
    post their setting index as a command to the parent (the editor) before the change
    message; every control raises controlsChanged and sends a change message; a click on
    the panel itself raises closeRequested. */
class BackPanel : public BackPanelHandlers<BackPanel>
{
public:
    BackPanel();
    ~BackPanel() override;

    int commandFor (const juce::Slider*) const;
    void drawLabels (juce::Graphics&) const;


    static constexpr int panelWidth = 540;
    static constexpr int panelHeight = 167;

    // Where the texts are drawn.
    static const juce::Rectangle<int> versionArea, referenceLabelArea, integrationLabelArea,
                                      returnLabelArea, holdLabelArea;

    bool closeRequested = false;
    std::unique_ptr<mySlider1> referenceKnob;        // 0 .. 24
    std::unique_ptr<mySlider> returnKnob;            // 0 .. 20
    std::unique_ptr<mySlider2> integrationKnob;      // 0 .. 20
    std::unique_ptr<mySlider> holdKnob;              // 0 .. 20
    std::unique_ptr<juce::Slider> overReferenceKnob; // 0 .. 3
    std::unique_ptr<juce::Slider> overCountKnob;     // 0 .. 9
    std::unique_ptr<juce::Slider> midAttenSwitch;    // 0 .. 2
    juce::Image background;
    Slider1Look stepLook;
    Slider2Look overReferenceLook;
    Slider3Look overCountLook;
    SliderRefLook referenceLook;
    SliderMidAttenLook midAttenLook;
    juce::String integrationText;
    juce::String referenceText;
    juce::String returnText;
    juce::String holdText;
    bool controlsChanged = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace velk::tarnel
