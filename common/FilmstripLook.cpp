/*
 * Decodes a filmstrip once per look and copies one of its frames into a rectangle.
 */
#include "common/FilmstripLook.h"

namespace velk
{
FilmstripLook::FilmstripLook (const void* pngData, std::size_t pngSize)
    : image (juce::ImageFileFormat::loadFrom (pngData, pngSize))
{
}

void FilmstripLook::copyFrame (juce::Graphics& g, juce::Rectangle<int> dest,
                               int sourceY, int sourceWidth, int sourceHeight) const
{
    // The final false keeps the image's own pixels instead of filling its alpha with the current
    // brush.
    g.drawImage (image, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
                 0, sourceY, sourceWidth, sourceHeight, false);
}
} // namespace velk
