/*
 * Builds the set-up panel. The constructor sizes it, decodes its background art and creates seven
 * controls through configureKnob, each at fixed pixel bounds with a look member and the value the
 * header lists as its maximum. The destructor releases the controls before the looks they use.
 * drawLabels paints the four value strings into fixed rectangles, and commandFor maps a knob back
 * to the setting index it posts.
 */
#include "tarnel/BackPanel.h"

#include "tarnel/PpmSettings.h"

#include <VelkArt.h>

namespace velk::tarnel
{
const juce::Rectangle<int> BackPanel::versionArea { 280, 84, 110, 14 };
const juce::Rectangle<int> BackPanel::referenceLabelArea { 14, 73, 62, 14 };
const juce::Rectangle<int> BackPanel::integrationLabelArea { 132, 72, 52, 14 };
const juce::Rectangle<int> BackPanel::returnLabelArea { 187, 147, 52, 14 };
const juce::Rectangle<int> BackPanel::holdLabelArea { 75, 147, 52, 14 };

BackPanel::BackPanel()
{
    setSize (panelWidth, panelHeight);
    background = decodeImage (VelkArt::ppmBackPanelImage_png, VelkArt::ppmBackPanelImage_pngSize);
    setWantsKeyboardFocus (true);

    referenceKnob = std::make_unique<mySlider1>();
    configureKnob (*referenceKnob, juce::Slider::RotaryVerticalDrag, { 24, 34, 43, 41 }, 24.0, referenceLook, 12.0);
    // dragDistance is read after configureKnob, so it records whatever drag sensitivity the knob
    // has after that call.
    referenceKnob->dragDistance = (float) referenceKnob->getMouseDragSensitivity();

    integrationKnob = std::make_unique<mySlider2>();
    configureKnob (*integrationKnob, juce::Slider::RotaryVerticalDrag, { 136, 33, 43, 41 }, 20.0, stepLook, 10.0);
    integrationKnob->dragDistance = integrationKnob->getMouseDragSensitivity();

    holdKnob = std::make_unique<mySlider>();
    configureKnob (*holdKnob, juce::Slider::RotaryVerticalDrag, { 80, 109, 43, 41 }, 20.0, stepLook, 10.0);
    holdKnob->dragDistance = holdKnob->getMouseDragSensitivity();

    returnKnob = std::make_unique<mySlider>();
    configureKnob (*returnKnob, juce::Slider::RotaryVerticalDrag, { 192, 109, 43, 41 }, 20.0, stepLook, 10.0);
    returnKnob->dragDistance = returnKnob->getMouseDragSensitivity();

    overReferenceKnob = std::make_unique<juce::Slider>();
    configureKnob (*overReferenceKnob, juce::Slider::RotaryVerticalDrag, { 418, 33, 43, 41 }, 3.0, overReferenceLook,
                   3.0);
    // Scales the drag sensitivity to 48 percent and truncates. For example, 250 pixels becomes
    // 120.
    overReferenceKnob->setMouseDragSensitivity ((int) (0.48 * overReferenceKnob->getMouseDragSensitivity()));

    overCountKnob = std::make_unique<juce::Slider>();
    configureKnob (*overCountKnob, juce::Slider::RotaryVerticalDrag, { 475, 109, 43, 41 }, 9.0, overCountLook, 2.0);

    midAttenSwitch = std::make_unique<juce::Slider>();
    // Unlike the other six controls, this switch is a horizontal linear slider.
    configureKnob (*midAttenSwitch, juce::Slider::LinearHorizontal, { 200, 34, 70, 67 }, 2.0, midAttenLook, 0.0);
}

BackPanel::~BackPanel()
{
    // The controls go before the looks they point to.
    holdKnob.reset();
    referenceKnob.reset();
    integrationKnob.reset();
    returnKnob.reset();
    overCountKnob.reset();
    overReferenceKnob.reset();
    midAttenSwitch.reset();
}

void BackPanel::drawLabels (juce::Graphics& g) const
{
    drawText (g, referenceText, referenceLabelArea);
    drawText (g, integrationText, integrationLabelArea);
    drawText (g, returnText, returnLabelArea);
    drawText (g, holdText, holdLabelArea);
}

// The command is the index of the setting the knob carries.
int BackPanel::commandFor (const juce::Slider* slider) const
{
    // overReferenceKnob, overCountKnob, midAttenSwitch and any unrelated pointer fall through to
    // -1, so those controls give no setting index.
    if (slider == referenceKnob.get())
        return referenceSetting;
    if (slider == returnKnob.get())
        return returnSetting;
    if (slider == holdKnob.get())
        return holdTimeSetting;
    if (slider == integrationKnob.get())
        return integrationSetting;
    return -1;
}
} // namespace velk::tarnel
