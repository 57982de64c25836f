/*
 * Paints the panels' brushed dark metal and what is set into it: window recesses, the lip in front
 * of a face, recessed plates and printed labels. panelSurface makes the base image from a seed;
 * the other functions paint into a Graphics on it. drawPanelLabels sends product names to a
 * two-part renderer and engraves every other label in a font picked by its style, with nameHeight
 * sizing both names and subtitles.
 */
#include "Panel.h"

#include "ArtCommon.h"

#include <cmath>

namespace velk::art
{

juce::Image panelSurface (int width, int height, unsigned seed)
{
    auto image = newImage (width, height, true);
    const juce::Colour top (58, 60, 64), bottom (34, 35, 39);

    mapPixels (image, [&] (int x, int y, juce::Colour)
    {
        // t runs from 0 on the top row to 1 on the bottom row, blending the lighter top colour
        // into the darker bottom one.
        const float t = static_cast<float> (y) / static_cast<float> (height - 1);
        auto c = mix (top, bottom, t);

        // Brushing: long horizontal streaks, each row with its own phase.
        const float row = hashNoise (0, y, seed) * 1000.0f;
        // Value noise along x, offset by a random phase per row, makes the streaks; a per-pixel
        // hash adds grain at half that weight, and the sum scales all three channels alike.
        const float streak = (valueNoise (static_cast<float> (x) * 0.045f + row, seed + 1) - 0.5f) * 0.07f
                             + (hashNoise (x, y, seed + 2) - 0.5f) * 0.035f;
        c = scaled (c, 1.0f + streak, 1.0f + streak, 1.0f + streak);

        // Top two rows lightened, bottom two darkened, left column lit and right column shaded: a
        // bevel lit from the upper left, with corner pixels taking both a row and a column change.
        if (y == 0)
            c = mix (c, juce::Colours::white, 0.22f);
        else if (y == 1)
            c = mix (c, juce::Colours::white, 0.08f);
        else if (y == height - 1)
            c = mix (c, juce::Colours::black, 0.55f);
        else if (y == height - 2)
            c = mix (c, juce::Colours::black, 0.25f);

        if (x == 0)
            c = mix (c, juce::Colours::white, 0.10f);
        else if (x == width - 1)
            c = mix (c, juce::Colours::black, 0.40f);

        return c;
    });

    return image;
}

void drawWindowBezel (juce::Graphics& g, juce::Rectangle<int> window)
{
    const auto w = window.toFloat();

    // Outer chamfer: dark above (in the shade of the panel), catching light below.
    auto outer = w.expanded (4.0f);
    // Three layers, each smaller and drawn over the last: expanded by 4, 2.5 and 1 px, leaving a
    // 1.5 px chamfer and a 1.5 px dark ring around a 1 px black edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (12, 12, 14), outer.getX(), outer.getY(),
                                             juce::Colour (92, 94, 98), outer.getX(), outer.getBottom(), false));
    g.fillRoundedRectangle (outer, 3.0f);

    auto ring = w.expanded (2.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (6, 6, 7), ring.getX(), ring.getY(),
                                             juce::Colour (30, 30, 33), ring.getX(), ring.getBottom(), false));
    g.fillRoundedRectangle (ring, 2.0f);

    g.setColour (juce::Colours::black);
    g.fillRect (w.expanded (1.0f));
}

void drawWindowLowerLip (juce::Graphics& g, int width, int top, int bottom)
{
    const auto area = juce::Rectangle<int> (0, top, width, bottom - top).toFloat();
    // Shades the lip from top to bottom, then a faint light first row and a dark second row make
    // its edge read as a ridge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (20, 20, 22), 0.0f, area.getY(),
                                             juce::Colour (46, 47, 50), 0.0f, area.getBottom(), false));
    g.fillRect (area);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRect (area.withHeight (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (area.withY (area.getY() + 1.0f).withHeight (1.0f));
}

void drawInsetPlate (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (area.translated (0.0f, 0.8f).reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
}

namespace
{
void drawProductName (juce::Graphics& g, const layout::TextSpot& spot, const juce::String& product, float nameHeight)
{
    const auto maker = font (Face::sans, nameHeight);
    const auto name = font (Face::sansBold, nameHeight);
    const juce::String makerText ("VELK");
    const float gap = nameHeight * 0.3f;
    const float makerWidth = maker.getStringWidthFloat (makerText);
    const float nameWidth = name.getStringWidthFloat (product);
    // Left edge of the joined text, so maker, gap and product centre on spot.x; with nameHeight 10
    // the gap is 3, and a 30 px maker and 40 px product give left = spot.x - 36.5.
    const float left = spot.x - (makerWidth + gap + nameWidth) * 0.5f;

    // A copy of the spot moved to one part's centre, its box one pixel wider than that part on
    // each side.
    auto part = [&spot] (float centre, float width)
    {
        auto s = spot;
        s.x = centre;
        s.halfLength = width * 0.5f + 1.0f;
        return s;
    };

    // Both parts together, all in the wider bold face, stay within the spot's box.
    g.setColour (juce::Colours::transparentBlack);
    drawLabel (g, makerText + " " + product, name, spot);
    drawEngravedLabel (g, makerText, maker, part (left + makerWidth * 0.5f, makerWidth), panelInk::dimLegend);
    drawEngravedLabel (g, product, name, part (left + makerWidth + gap + nameWidth * 0.5f, nameWidth),
                       panelInk::accent);
}

juce::Font styleFont (layout::LabelStyle style, float nameHeight)
{
    using S = layout::LabelStyle;
    // Each style but the subtitle has a fixed size; subtitles take half the name height but never
    // less than 6.5, so nameHeight 11 gives 6.5 and 16 gives 8. Product breaks out to the bold
    // face at nameHeight.
    switch (style)
    {
        case S::caption: return font (Face::condensedBold, 8.0f).withExtraKerningFactor (0.14f);
        case S::channel: return font (Face::condensedBold, 8.5f).withExtraKerningFactor (0.16f);
        case S::unit: return font (Face::condensedBold, 7.5f);
        // Small type in the bold face and the legends' ink: lighter strokes grey into the metal.
        case S::subtitle: return font (Face::sansBold, juce::jmax (6.5f, nameHeight * 0.5f)).withExtraKerningFactor (0.16f);
        case S::hint: return font (Face::condensedBold, 6.5f).withExtraKerningFactor (0.1f);
        case S::note: return font (Face::condensed, 8.0f);
        case S::turnSign: return font (Face::sansBold, 11.0f);
        case S::product: break;
    }
    return font (Face::sansBold, nameHeight);
}
} // namespace

void drawPanelLabels (juce::Graphics& g, const std::vector<layout::PanelLabel>& labels, float nameHeight)
{
    for (const auto& l : labels)
    {
        // Every non-product label is engraved in legend ink, its text read as UTF-8 so the turn
        // sign's bytes form one character.
        if (l.style == layout::LabelStyle::product)
            drawProductName (g, l.spot, l.text, nameHeight);
        else
            drawEngravedLabel (g, juce::String::fromUTF8 (l.text), styleFont (l.style, nameHeight), l.spot,
                               panelInk::legend);
    }
}

} // namespace velk::art
