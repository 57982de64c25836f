/*
 * Sizes the mono PPM's back panel, loads its artwork and takes keyboard focus; versionArea is the
 * rectangle kept for the version text.
 */
#include "tarnelm/BackPanel.h"

#include <VelkArt.h>

namespace velk::tarnelm
{
const juce::Rectangle<int> BackPanel::versionArea { 82, 84, 110, 14 };

BackPanel::BackPanel()
{
    setSize (panelWidth, panelHeight);
    background = decodeImage (VelkArt::monoPpmBackImage_png, VelkArt::monoPpmBackImage_pngSize);
    setWantsKeyboardFocus (true);
}

BackPanel::~BackPanel() = default;
} // namespace velk::tarnelm
