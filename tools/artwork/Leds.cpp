// The over LEDs of the needle meters: off, held, and lit by an over just now.

#include "ArtCommon.h"
#include "Artwork.h"

#include "common/ArtworkGeometry.h"

namespace velk::art
{

namespace
{
// One 20 x 20 LED: a dark bezel ring and a red lens; state 0 off, 1 held, 2 over now.
void drawLed (juce::Graphics& g, int state)
{
    const float c = 10.0f;

    if (state == 2)
    {
        // Light spilling onto the face around the lens.
        juce::ColourGradient halo (juce::Colour (255, 60, 30).withAlpha (0.55f), c, c,
                                   juce::Colour (255, 60, 30).withAlpha (0.0f), c + 10.0f, c, true);
        g.setGradientFill (halo);
        g.fillEllipse (0.0f, 0.0f, 20.0f, 20.0f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (c - 6.6f, c - 6.2f, 13.2f, 13.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (150, 152, 156), c - 4.0f, c - 6.0f,
                                             juce::Colour (34, 34, 36), c + 3.0f, c + 6.0f, false));
    g.fillEllipse (c - 6.0f, c - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (18, 18, 18));
    g.fillEllipse (c - 4.6f, c - 4.6f, 9.2f, 9.2f);

    const juce::Colour lens[] = { juce::Colour (92, 20, 16), juce::Colour (214, 34, 22), juce::Colour (255, 82, 48) };
    const juce::Colour core[] = { juce::Colour (120, 34, 28), juce::Colour (255, 96, 70), juce::Colour (255, 222, 190) };
    g.setGradientFill (juce::ColourGradient (core[state], c - 0.8f, c - 0.8f, lens[state], c + 4.0f, c + 4.0f, true));
    g.fillEllipse (c - 3.9f, c - 3.9f, 7.8f, 7.8f);

    // Reflection on the dome.
    g.setColour (juce::Colours::white.withAlpha (state == 0 ? 0.35f : 0.55f));
    g.fillEllipse (c - 2.6f, c - 3.0f, 2.6f, 1.8f);
}

juce::Image ledFrames (const juce::Image& background)
{
    juce::Array<juce::Image> frames;

    for (int state = 0; state < 3; ++state)
    {
        auto frame = background.isValid() ? background.createCopy() : newImage (20, 20, true);
        juce::Graphics g (frame);
        drawLed (g, state);
        frames.add (frame);
    }

    return stackFrames (frames);
}
} // namespace

juce::Image vuLedStrip()
{
    return ledFrames ({});
}

juce::Image ppmLedStrip (const juce::Image& face)
{
    const auto& a = velk::geometry::ppmLedArea;
    return ledFrames (crop (face, { a.x, a.y, a.width, a.height }));
}

} // namespace velk::art
