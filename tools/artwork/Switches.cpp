// Push-button and switch artwork: illuminated segment switches and the help button.

#include "ArtCommon.h"
#include "Artwork.h"
#include "PanelLayout.h"

namespace velk::art
{

namespace
{
const juce::Colour litText (255, 196, 96);
const juce::Colour unlitText (138, 139, 136);

// A row (or column) of push segments in one housing; the active one is lit.
void drawSegments (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& labels,
                   int active, bool vertical, float textHeight)
{
    const float radius = 3.5f;

    // Drop shadow and housing.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (area.expanded (1.0f).translated (0.0f, 0.8f), radius + 1.0f);
    g.setColour (juce::Colour (12, 12, 13));
    g.fillRoundedRectangle (area, radius);

    const int n = labels.size();
    const auto inner = area.reduced (1.5f);
    const float step = (vertical ? inner.getHeight() : inner.getWidth()) / static_cast<float> (n);

    for (int i = 0; i < n; ++i)
    {
        auto seg = vertical ? juce::Rectangle<float> (inner.getX(), inner.getY() + step * i, inner.getWidth(), step)
                            : juce::Rectangle<float> (inner.getX() + step * i, inner.getY(), step, inner.getHeight());
        seg = vertical ? seg.reduced (0.0f, 0.5f) : seg.reduced (0.5f, 0.0f);
        const bool lit = i == active;

        const auto top = lit ? juce::Colour (86, 74, 56) : juce::Colour (66, 67, 71);
        const auto bottom = lit ? juce::Colour (52, 42, 30) : juce::Colour (38, 39, 42);
        g.setGradientFill (juce::ColourGradient (top, seg.getX(), seg.getY(), bottom, seg.getX(), seg.getBottom(), false));
        g.fillRoundedRectangle (seg, radius - 1.5f);

        // Upper edge catches the light.
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.16f : 0.10f));
        g.fillRect (seg.getX() + 1.5f, seg.getY() + 0.5f, seg.getWidth() - 3.0f, 0.8f);

        const float tx = vertical ? seg.getCentreX() + 3.0f : seg.getCentreX();
        const float ty = vertical ? seg.getCentreY() : seg.getCentreY() - 1.0f;
        // The condensed face has no infinity sign.
        const bool symbol = labels[i] == juce::String::charToString (0x221e);
        const auto f = symbol ? font (Face::sansBold, textHeight * 1.45f) : font (Face::condensedBold, textHeight);

        if (lit)
        {
            g.setColour (litText.withAlpha (0.25f));
            for (auto d : { -0.8f, 0.8f })
            {
                drawCentredText (g, labels[i], f, tx + d, ty);
                drawCentredText (g, labels[i], f, tx, ty + d);
            }
        }

        g.setColour (lit ? litText : unlitText);
        drawCentredText (g, labels[i], f, tx, ty);

        // Indicator bar.
        if (! vertical)
        {
            const juce::Rectangle<float> bar (tx - 5.0f, seg.getBottom() - 3.2f, 10.0f, 1.6f);
            g.setColour (lit ? juce::Colour (255, 170, 60) : juce::Colour (24, 24, 26));
            g.fillRoundedRectangle (bar, 0.8f);
        }
        else
        {
            const juce::Rectangle<float> dot (seg.getX() + 4.0f, seg.getCentreY() - 2.0f, 4.0f, 4.0f);
            g.setColour (lit ? juce::Colour (255, 170, 60) : juce::Colour (24, 24, 26));
            g.fillEllipse (dot);
        }
    }
}

juce::Image segmentFrames (int width, int height, juce::Rectangle<float> area, const juce::StringArray& labels,
                           const juce::Array<int>& activePerFrame, bool vertical, float textHeight,
                           const juce::Image& background = {})
{
    juce::Array<juce::Image> frames;

    for (auto active : activePerFrame)
    {
        auto frame = background.isValid() ? background.createCopy() : newImage (width, height, true);
        juce::Graphics g (frame);
        drawSegments (g, area, labels, active, vertical, textHeight);
        frames.add (frame);
    }

    return stackFrames (frames);
}
} // namespace

juce::Image helpButtonStrip()
{
    juce::Array<juce::Image> frames;

    for (int hover = 0; hover < 2; ++hover)
    {
        auto frame = newImage (11, 11, true);
        juce::Graphics g (frame);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (0.5f, 1.0f, 10.0f, 10.0f);
        g.setGradientFill (juce::ColourGradient (hover ? juce::Colour (96, 92, 84) : juce::Colour (78, 80, 84), 3.0f, 1.0f,
                                                 hover ? juce::Colour (48, 44, 38) : juce::Colour (34, 35, 38), 8.0f, 10.0f, false));
        g.fillEllipse (0.5f, 0.5f, 10.0f, 10.0f);
        g.setColour (hover ? litText : juce::Colour (196, 196, 192));
        drawCentredText (g, "?", font (Face::sansBold, 9.5f), 5.5f, 5.5f);
        frames.add (frame);
    }

    return stackFrames (frames);
}

juce::Image lrmsButtonStrip()
{
    // Frame 0: left/right, frame 1: mid/side.
    return segmentFrames (87, 24, { 2.0f, 2.0f, 83.0f, 20.0f }, { "L / R", "M / S" }, { 0, 1 }, false, 9.0f);
}

juce::Image holdSwitchStrip()
{
    // Frame 0: Off, frame 1: On, frame 2: Infinity; the positions run Off, Infinity, On.
    const float width = static_cast<float> (velk::art::layout::holdSwitchVisibleColumns) - 2.0f;
    return segmentFrames (86, 24, { 1.0f, 2.0f, width, 20.0f },
                          { "OFF", juce::String::charToString (0x221e), "ON" }, { 0, 2, 1 }, false, 9.0f);
}

juce::Image typeButtonStrip()
{
    // Frame 0: type A, frame 1: type B.
    return segmentFrames (65, 41, { 4.0f, 11.0f, 57.0f, 20.0f }, { "A", "B" }, { 0, 1 }, false, 10.0f);
}

juce::Image midAttenStrip (const juce::Image& backPanel)
{
    const auto background = crop (backPanel, { 215, 125, 70, 41 }).convertedToFormat (juce::Image::RGB);
    return segmentFrames (70, 41, { 3.0f, 11.0f, 64.0f, 20.0f }, { "M0", "M3", "M6" }, { 0, 1, 2 }, false, 9.0f,
                          background);
}

juce::Image ppmMidAttenStrip (const juce::Image& backPanel)
{
    const auto background = crop (backPanel, { 200, 34, 70, 67 }).convertedToFormat (juce::Image::RGB);
    return segmentFrames (70, 67, { 14.0f, 3.0f, 42.0f, 50.0f }, { "M0", "M3", "M6" }, { 0, 1, 2 }, true, 9.0f,
                          background);
}

} // namespace velk::art
