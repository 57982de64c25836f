/*
 * Implements the GUI test helpers: painting a component into an image, saving contact sheets to
 * the render folder, pixel-exact comparison against filmstrips, transparency checks, mouse events
 * and draining the message queue. Comparisons use full ARGB values, so any blending or change of
 * alpha counts as a difference.
 */
#include "GuiTestSupport.h"

namespace juce
{
// JUCE's own queue pump (juce_events); modal loops are switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace velk::test
{
juce::Image render (juce::Component& component, juce::Graphics::ResamplingQuality quality)
{
    // The image starts cleared, so any pixel the component leaves unpainted has alpha 0 and
    // isBlank sees it as empty.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    // The quality affects only images drawn scaled, such as a look stretching its frame to the
    // component.
    g.setImageResamplingQuality (quality);
    component.paintEntireComponent (g, true);
    return image;
}

void saveRender (const juce::Image& image, const juce::String& name)
{
    // VELK_GUI_RENDER_DIR comes from the build; createDirectory leaves an existing folder as it
    // is.
    const juce::File folder (VELK_GUI_RENDER_DIR);
    folder.createDirectory();

    const auto file = folder.getChildFile (name + ".png");
    // The old file is deleted first, because JUCE's file output stream appends to an existing file
    // instead of replacing it.
    file.deleteFile();

    // If the stream cannot be opened, nothing is written and no error is reported.
    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}

juce::Image sideBySide (const std::vector<juce::Image>& images)
{
    // Two 43-wide images give a width of 6 + 43 + 6 + 43 + 6 = 104, and the tallest image plus a
    // gap above and below.
    constexpr int gap = 6;
    int width = gap;
    int height = 0;

    for (auto& image : images)
    {
        width += image.getWidth() + gap;
        height = juce::jmax (height, image.getHeight());
    }

    juce::Image sheet (juce::Image::ARGB, width, height + 2 * gap, true);
    juce::Graphics g (sheet);
    // The grey ground keeps transparent pixels of the renders visible on the sheet.
    g.fillAll (juce::Colour (0xff707070));

    int x = gap;

    for (auto& image : images)
    {
        g.drawImageAt (image, x, gap);
        x += image.getWidth() + gap;
    }

    return sheet;
}

juce::Image decodePng (const void* data, int size)
{
    // The format is detected from the bytes; data that cannot be decoded gives an invalid image.
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

bool sameArea (const juce::Image& rendered, juce::Point<int> at,
               const juce::Image& source, juce::Rectangle<int> sourceArea)
{
    // Stops at the first pixel whose ARGB differs, so partially transparent or blended pixels do
    // not match.
    for (int y = 0; y < sourceArea.getHeight(); ++y)
        for (int x = 0; x < sourceArea.getWidth(); ++x)
            if (rendered.getPixelAt (at.x + x, at.y + y).getARGB()
                != source.getPixelAt (sourceArea.getX() + x, sourceArea.getY() + y).getARGB())
                return false;

    return true;
}

std::vector<int> matchingFrames (const juce::Image& rendered, juce::Point<int> at,
                                 const juce::Image& strip, int frameWidth, int frameHeight)
{
    std::vector<int> frames;

    // Integer division counts only the frames wholly inside the strip. Every frame is compared
    // from strip column 0, so a frameWidth narrower than the strip compares only its left part.
    for (int frame = 0; frame < strip.getHeight() / frameHeight; ++frame)
        if (sameArea (rendered, at, strip, { 0, frame * frameHeight, frameWidth, frameHeight }))
            frames.push_back (frame);

    return frames;
}

bool isBlank (const juce::Image& image, juce::Rectangle<int> area)
{
    // Only alpha is checked, so any colour at zero coverage counts as blank.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys mods, juce::Point<float> mouseDownPosition,
                             bool dragged)
{
    const auto now = juce::Time::getCurrentTime();

    // The event and original component are both the target, with a click count of 1. The press
    // time is the event time, so JUCE sees no delay between press and drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now,
             mouseDownPosition, now, 1, dragged };
}

void deliverPendingMessages()
{
    // With true, the call returns false once the queue is empty, which ends the loop.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace velk::test
