/*
 * Builds the mono meter's back panel at its fixed size with its decoded background, and sets
 * versionArea to 110 by 14 pixels.
 */
#include "orvidm/BackPanel.h"

#include <VelkArt.h>

namespace velk::orvidm
{
const juce::Rectangle<int> BackPanel::versionArea { 84, 84, 110, 14 };

BackPanel::BackPanel()
{
    setSize (panelWidth, panelHeight);
    background = decodeImage (VelkArt::monoBackImage_png, VelkArt::monoBackImage_pngSize);
}

BackPanel::~BackPanel() = default;
} // namespace velk::orvidm
