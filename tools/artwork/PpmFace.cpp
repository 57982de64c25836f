// The dark PPM face: numbered marks 1 to 7 with a fine dB scale.

#include "ArtCommon.h"
#include "Artwork.h"
#include "FaceLayout.h"
#include "LabelLayout.h"
#include "Panel.h"

#include <cmath>

namespace velk::art
{

namespace geo = velk::geometry;
namespace lay = velk::art::layout;

namespace
{
// Face inks: faceTop to faceBottom for the ground, near-white for numbered ticks and numerals,
// softer greys for fine ticks and dB text, red for the over zone.
const juce::Colour faceTop (30, 31, 34);
const juce::Colour faceBottom (18, 18, 20);
const juce::Colour mark (238, 236, 228);
const juce::Colour fine (196, 196, 190);
const juce::Colour dbInk (206, 206, 200);
const juce::Colour redInk (214, 52, 40);
const juce::Colour redType (246, 92, 74); // lighter than the red zone, to read on the dark face

// The pivot x handed to the layout spots, with the pivot centre in window coordinates worked out
// once for arcs and ticks.
struct Scale
{
    float pivotX;
    double cx, cy;
};

juce::String dbText (double db)
{
    // Rounds to whole dB; positives get a plus and negatives a U+2212 minus, so -4.4 gives minus 4
    // and 0 gives "0".
    const auto n = juce::roundToInt (db);
    if (n == 0)
        return "0";
    return (n > 0 ? "+" : juce::String::charToString (0x2212)) + juce::String (std::abs (n));
}

void drawScale (juce::Graphics& g, const Scale& s)
{
    const double low = lay::ppmAngleForDb (lay::ppmLowestScaleDb);
    const double high = lay::ppmAngleForDb (lay::ppmHighestScaleDb);
    const double red = lay::ppmAngleForDb (lay::ppmRedZoneFromDb);

    g.setColour (redInk);
    // The red band and the fine arc stop 0.002 rad short of their ends.
    g.fillPath (arcBand (s.cx, s.cy, lay::ppmRedBandInner, lay::ppmArcRadius, red, high - 0.002));

    g.setColour (fine);
    g.fillPath (arcBand (s.cx, s.cy, lay::ppmArcRadius - 0.6, lay::ppmArcRadius + 0.6, low + 0.002, high - 0.002));

    // One tick per whole dB; even values take the medium length, odd ones the fine length.
    for (int db = static_cast<int> (lay::ppmLowestScaleDb); db <= static_cast<int> (lay::ppmHighestScaleDb); ++db)
    {
        const double a = lay::ppmAngleForDb (db);
        const bool medium = db % 2 == 0;
        g.setColour (fine);
        g.fillPath (radialTick (s.cx, s.cy, lay::ppmArcRadius, medium ? lay::ppmMediumTickOuter : lay::ppmFineTickOuter,
                                a, lay::ppmFineTickWidth));
    }

    const auto numerals = font (Face::sansBold, 16.0f);
    const auto dbFont = font (Face::condensedBold, 7.5f);

    for (int i = 0; i < 7; ++i)
    {
        const double db = lay::ppmMarkDb[i];
        const double a = lay::ppmAngleForDb (db);
        // This colour also inks the numeral, as drawLabel uses the current colour, until dbInk
        // takes over for the dB text; ppmMarkDb[i] is mark i + 1.
        g.setColour (mark);
        g.fillPath (radialTick (s.cx, s.cy, lay::ppmArcRadius - 0.6, lay::ppmMarkTickOuter, a, lay::ppmMarkTickWidth));

        drawLabel (g, juce::String (i + 1), numerals, lay::ppmNumeralSpot (s.pivotX, i + 1));

        g.setColour (dbInk);
        drawLabel (g, dbText (db), dbFont, lay::ppmDbMarkSpot (s.pivotX, i + 1));
    }
}

void drawCaptions (juce::Graphics& g, const Scale& s)
{
    g.setColour (mark.withAlpha (0.82f));
    drawCentredText (g, "PPM", font (Face::sansBold, 15.0f).withExtraKerningFactor (0.08f),
                     static_cast<float> (s.cx), 80.0f);
    g.setColour (dbInk);
    drawLabel (g, "dB rel. reference", font (Face::condensed, 7.5f), lay::ppmUnitSpot (s.pivotX));

    g.setColour (redType);
    drawLabel (g, "OVER", font (Face::condensedBold, 7.5f), lay::ppmOverSpot());
}
} // namespace

juce::Image ppmFace (float pivotX)
{
    auto face = newImage (geo::windowWidth, geo::windowHeight, true);

    mapPixels (face, [] (int x, int y, juce::Colour)
    {
        const float t = static_cast<float> (y) / static_cast<float> (geo::windowHeight - 1);
        // A soft glow across the face: lift peaks at 10% at x = 125 and falls as a Gaussian 150 px
        // wide, plus a fixed-seed grain.
        const float dx = (static_cast<float> (x) - 125.0f) / 150.0f;
        auto c = mix (faceTop, faceBottom, t);
        const float lift = 0.10f * std::exp (-dx * dx) + (hashNoise (x, y, 21) - 0.5f) * 0.04f;
        return scaled (c, 1.0f + lift, 1.0f + lift, 1.0f + lift);
    });

    {
        const Scale s { pivotX, geo::pivotCentre (pivotX), geo::pivotCentre (geo::ppmPivotY) };
        // The Graphics lives only in this block, so its drawing ends before mapPixels reads the
        // pixels again.
        juce::Graphics g (face);
        drawScale (g, s);
        drawCaptions (g, s);
    }

    // The bezel shades the edges of the window.
    mapPixels (face, [] (int x, int y, juce::Colour c)
    {
        const float fx = static_cast<float> (x) + 0.5f, fy = static_cast<float> (y) + 0.5f;
        // Each factor darkens toward one edge: at fy = 0.5 the top gives about 0.46, the side
        // pixels about 0.65, and the bottom 0.7 where fy reaches 122.
        const float shade = (1.0f - 0.6f * std::exp (-fy / 4.5f))
                            * (1.0f - 0.4f * std::exp (-fx / 4.0f))
                            * (1.0f - 0.4f * std::exp (-(250.0f - fx) / 4.0f))
                            * (1.0f - 0.3f * std::exp (-(122.0f - fy) / 3.0f));
        return scaled (c, shade, shade, shade);
    });

    juce::Graphics g (face);
    // Drawn after the shading, so the lip stays unshaded in front of the face.
    drawWindowLowerLip (g, geo::windowWidth, geo::leftPpmMeterBounds.height, geo::windowHeight);
    return face;
}

} // namespace velk::art
