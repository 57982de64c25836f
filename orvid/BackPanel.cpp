/*
 * Builds the meter's back panel. It sets the panel's size, decodes the background image from the
 * embedded art, and creates each control through configureKnob with its bounds, a look and two
 * figures. For the three controls of the mySlider, mySlider1 and myholdSlider types, dragDistance
 * is copied from the drag sensitivity as configureKnob left it. Two plain knobs get their
 * sensitivity scaled down instead. commandFor maps the three stepped knobs to their settings, and
 * a click on the type button is reported through reportControlChange.
 */
#include "orvid/BackPanel.h"

#include "orvid/VuSettings.h"

#include <VelkArt.h>

namespace velk::orvid
{
// Each label area is a fixed rectangle given as x, y, width and height in the panel's own
// coordinates.
const juce::Rectangle<int> BackPanel::versionArea { 290, 84, 110, 14 };
const juce::Rectangle<int> BackPanel::referenceLabelArea { 14, 73, 62, 14 };
const juce::Rectangle<int> BackPanel::integrationLabelArea { 100, 72, 52, 14 };
const juce::Rectangle<int> BackPanel::holdLabelArea { 59, 147, 52, 14 };

BackPanel::BackPanel()
{
    setSize (panelWidth, panelHeight);
    background = decodeImage (VelkArt::backPanelImage_png, VelkArt::backPanelImage_pngSize);

    backlightKnob = std::make_unique<juce::Slider>();
    configureKnob (*backlightKnob, juce::Slider::RotaryVerticalDrag, { 195, 33, 43, 41 }, 4.0, backlightLook, 2.0);
    // Scales the sensitivity and truncates it to an int. For example, a sensitivity of 250 gives
    // (int) 112.5 = 112, so the same rotation takes fewer pixels of drag.
    backlightKnob->setMouseDragSensitivity ((int) (0.45 * backlightKnob->getMouseDragSensitivity()));

    integrationKnob = std::make_unique<mySlider>();
    configureKnob (*integrationKnob, juce::Slider::RotaryVerticalDrag, { 105, 33, 43, 41 }, 20.0, stepLook, 10.0);
    // Must come after configureKnob, so the copy holds whatever sensitivity that call set.
    integrationKnob->dragDistance = integrationKnob->getMouseDragSensitivity();

    referenceKnob = std::make_unique<mySlider1>();
    configureKnob (*referenceKnob, juce::Slider::RotaryVerticalDrag, { 24, 34, 43, 41 }, 24.0, referenceLook, 12.0);
    referenceKnob->dragDistance = referenceKnob->getMouseDragSensitivity();

    typeButton = std::make_unique<juce::ToggleButton>();
    typeButton->setBounds (140, 125, 65, 41);
    // The panel listens for itself, so clicks on this button reach buttonClicked.
    typeButton->addListener (this);
    typeButton->setLookAndFeel (&typeLook);
    addAndMakeVisible (*typeButton);

    midAttenSwitch = std::make_unique<juce::Slider>();
    configureKnob (*midAttenSwitch, juce::Slider::LinearHorizontal, { 215, 125, 70, 41 }, 2.0, midAttenLook, 0.0);

    holdKnob = std::make_unique<myholdSlider>();
    configureKnob (*holdKnob, juce::Slider::RotaryVerticalDrag, { 64, 108, 43, 41 }, 20.0, stepLook, 10.0);
    holdKnob->dragDistance = holdKnob->getMouseDragSensitivity();

    overReferenceKnob = std::make_unique<juce::Slider>();
    configureKnob (*overReferenceKnob, juce::Slider::RotaryVerticalDrag, { 434, 33, 43, 41 }, 3.0, overReferenceLook, 3.0);
    overReferenceKnob->setMouseDragSensitivity ((int) (0.48 * overReferenceKnob->getMouseDragSensitivity()));

    overCountKnob = std::make_unique<juce::Slider>();
    configureKnob (*overCountKnob, juce::Slider::RotaryVerticalDrag, { 475, 109, 43, 41 }, 9.0, overCountLook, 2.0);
}

BackPanel::~BackPanel()
{
    // The controls go before the looks they point to.
    backlightKnob.reset();
    referenceKnob.reset();
    integrationKnob.reset();
    typeButton.reset();
    overCountKnob.reset();
    overReferenceKnob.reset();
    midAttenSwitch.reset();
    holdKnob.reset();
}

// Draws the three setting labels into their fixed areas. versionArea is not drawn here.
void BackPanel::drawLabels (juce::Graphics& g) const
{
    drawText (g, referenceText, referenceLabelArea);
    drawText (g, integrationText, integrationLabelArea);
    drawText (g, holdText, holdLabelArea);
}

int BackPanel::commandFor (const juce::Slider* slider) const
{
    if (slider == integrationKnob.get())
        return integrationSetting;
    if (slider == referenceKnob.get())
        return referenceSetting;
    if (slider == holdKnob.get())
        return holdTimeSetting;
    // -1 for any other slider, including the backlight, mid-attenuation, over-reference and
    // over-count controls, and for nullptr.
    return -1;
}

// The button argument is ignored, so a click on any button this panel listens to is reported the
// same way.
void BackPanel::buttonClicked (juce::Button*)
{
    reportControlChange();
}
} // namespace velk::orvid
