/*
 * Three toggle-button looks, each drawing from its own filmstrip: the help button picks its frame
 * from hovering, and the other two from the toggle state, which they also keep in stateFrame.
 */
#include "common/ButtonLooks.h"

#include <VelkArt.h>

namespace velk
{
ButtonHelpLook::ButtonHelpLook()
    : FilmstripLook (VelkArt::helpButtonStrip_png, static_cast<std::size_t> (VelkArt::helpButtonStrip_pngSize))
{
}

void ButtonHelpLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton&, bool isMouseOverButton, bool)
{
    g.setOpacity (1.0f);
    const int frame = isMouseOverButton ? 1 : 0;
    // Frames are 11 rows tall, so the hover frame starts at row 11 and lands 11 x 11 at the
    // origin.
    copyFrame (g, { 0, 0, 11, 11 }, frame * 11, 11, 11);
}

ButtonLook::ButtonLook()
    : FilmstripLook (VelkArt::typeButtonStrip_png, static_cast<std::size_t> (VelkArt::typeButtonStrip_pngSize))
{
}

void ButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    g.setOpacity (1.0f);
    stateFrame = button.getToggleState() ? 1 : 0;
    // Each 65 x 41 frame is scaled to the button's bounds, and the on frame starts at row 41.
    copyFrame (g, { 0, 0, button.getWidth(), button.getHeight() }, stateFrame * 41, 65, 41);
}

ButtonLook1::ButtonLook1()
    : FilmstripLook (VelkArt::lrmsButtonStrip_png, static_cast<std::size_t> (VelkArt::lrmsButtonStrip_pngSize))
{
}

void ButtonLook1::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    g.setOpacity (1.0f);
    stateFrame = button.getToggleState() ? 1 : 0;
    // The destination is fixed at 87 x 24, so the frame is never scaled to the button's size.
    copyFrame (g, { 0, 0, 87, 24 }, stateFrame * 24, 87, 24);
}
} // namespace velk
