#include "tarnelm/BackPanel.h"

#include <VelkArt.h>

namespace velk::tarnelm
{
const juce::Rectangle<int> BackPanel::versionArea { 82, 84, 110, 14 };
const juce::Colour BackPanel::textColour = juce::Colour (178, 177, 177).withBrightness (0.8f);

BackPanel::BackPanel()
{
    setSize (panelWidth, panelHeight);
    background = juce::ImageFileFormat::loadFrom (VelkArt::monoPpmBackImage_png, (size_t) VelkArt::monoPpmBackImage_pngSize);
    setWantsKeyboardFocus (true);
}

BackPanel::~BackPanel() = default;

void BackPanel::mouseDown (const juce::MouseEvent&)
{
    closeRequested = true;
    sendChangeMessage();
}

void BackPanel::paint (juce::Graphics& g)
{
    g.drawImage (background, 0, 0, getWidth(), getHeight(),
                 0, 0, background.getWidth(), background.getHeight(), false);
    g.setColour (textColour);
    g.setFont (textHeight);
    g.drawFittedText ("v.2.0.2", versionArea, juce::Justification::centredBottom, 1, 0.7f);
}

// The panel has no slider.
void BackPanel::sliderValueChanged (juce::Slider*) {}
} // namespace velk::tarnelm
