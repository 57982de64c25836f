/*
 * Emulates a window showing one component. The constructor places the content in a private host
 * whose cached image, a RepaintRegionRecorder, gathers every repaint request into the requested
 * region. paintAll and paintRequested paint into the framebuffer. stalePixels compares the
 * framebuffer with renderNow's fresh full paint.
 */
#include "RepaintScreen.h"

#include "RepaintRegionRecorder.h"

namespace velk::test
{
RepaintScreen::RepaintScreen (juce::Component& contentToShow)
    : content (contentToShow),
      frame (juce::Image::ARGB, contentToShow.getWidth(), contentToShow.getHeight(), true)
{
    host.setSize (content.getWidth(), content.getHeight());
    host.addAndMakeVisible (content);
    content.setTopLeftPosition (0, 0);
    host.setCachedComponentImage (new RepaintRegionRecorder (host, requested));
    host.setVisible (true);
}

RepaintScreen::~RepaintScreen()
{
    // The recorder is removed first, so that taking out the content records nothing into this
    // object as it is torn down.
    host.setCachedComponentImage (nullptr);
    host.removeChildComponent (&content);
}

void RepaintScreen::paintAll()
{
    frame.clear (frame.getBounds());
    juce::Graphics g (frame);
    content.paintEntireComponent (g, true);
    requested.clear();
}

int RepaintScreen::paintRequested()
{
    int pixels = 0;

    // The region's rectangles do not overlap, so the sum counts each pixel once.
    for (const auto& area : requested)
        pixels += area.getWidth() * area.getHeight();

    if (! requested.isEmpty())
    {
        // A window clears what it repaints before painting the content over it.
        for (const auto& area : requested)
            frame.clear (area);

        juce::Graphics g (frame);
        g.reduceClipRegion (requested);
        content.paintEntireComponent (g, true);
    }

    requested.clear();
    return pixels;
}

juce::Image RepaintScreen::renderNow() const
{
    juce::Image image (juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
    juce::Graphics g (image);
    content.paintEntireComponent (g, true);
    return image;
}

int RepaintScreen::stalePixels() const
{
    const auto fresh = renderNow();
    int count = 0;

    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
            if (frame.getPixelAt (x, y).getARGB() != fresh.getPixelAt (x, y).getARGB())
                ++count;

    return count;
}
} // namespace velk::test
