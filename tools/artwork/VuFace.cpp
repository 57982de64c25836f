// The printed VU scale and the five backlit versions of it.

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
const juce::Colour paper (244, 231, 194);
const juce::Colour ink (30, 26, 22);
const juce::Colour redInk (198, 36, 30);
// Red type is printed deeper than the red zone, so that it reads as well as the black; the
// LED's caption deeper still, since it must read with the lamp off too.
const juce::Colour redType (150, 16, 12);
const juce::Colour ledCaptionType (80, 4, 2);

constexpr double cx = geo::vuPivotX + 0.5;
constexpr double cy = geo::vuPivotY + 0.5;

juce::Point<float> polar (double radius, double angle)
{
    return { static_cast<float> (cx + radius * std::cos (angle)),
             static_cast<float> (cy - radius * std::sin (angle)) };
}

juce::String numeral (double db)
{
    return juce::String (juce::roundToInt (std::abs (db)));
}

void drawVuScale (juce::Graphics& g)
{
    const double start = lay::vuAngleForDb (-20.0) + 0.004;
    const double redStart = lay::vuAngleForDb (lay::vuRedZoneFromDb);
    const double end = lay::vuAngleForDb (lay::vuRedZoneToDb) - 0.004;

    // The red zone band under the base line, then the base line over the whole scale.
    g.setColour (redInk);
    g.fillPath (arcBand (cx, cy, lay::vuRedBandInner, lay::vuArcRadius, redStart, end));
    g.setColour (ink);
    g.fillPath (arcBand (cx, cy, lay::vuArcRadius - 0.7, lay::vuArcRadius + 0.7, start, end));

    g.setColour (ink);
    for (auto db : lay::vuMinorMarks)
    {
        g.fillPath (radialTick (cx, cy, lay::vuArcRadius, lay::vuMinorTickOuter,
                                lay::vuAngleForDb (db), lay::vuMinorTickWidth));
    }

    const auto numerals = font (Face::condensedBold, 13.5f);

    for (auto db : lay::vuNumberedMarks)
    {
        const double a = lay::vuAngleForDb (db);
        g.setColour (ink);
        g.fillPath (radialTick (cx, cy, lay::vuArcRadius - 0.7, lay::vuMajorTickOuter, a, lay::vuMajorTickWidth));
        g.setColour (db > 0.0 ? redType : ink);
        drawLabel (g, numeral (db), numerals, lay::vuNumeralSpot (db));
    }

    // Sign symbols beyond both ends of the scale.
    const auto signs = font (Face::sansBold, 17.0f);
    g.setColour (ink);
    auto minus = polar (lay::vuNumeralRadius - 1.0, lay::vuAngleForDb (-20.0) + 0.085);
    drawCentredText (g, juce::String::charToString (0x2212), signs, minus.x, minus.y);
    g.setColour (redType);
    auto plus = polar (lay::vuNumeralRadius - 1.0, lay::vuAngleForDb (3.0) - 0.085);
    drawCentredText (g, "+", signs, plus.x, plus.y);
}

void drawPercentScale (juce::Graphics& g)
{
    g.setColour (ink.withAlpha (0.85f));
    g.fillPath (arcBand (cx, cy, lay::vuPercentArcRadius - 0.45, lay::vuPercentArcRadius + 0.45,
                         lay::vuAngleForPercent (0.0) + 0.003, lay::vuAngleForPercent (100.0) - 0.003));

    for (int percent = 0; percent <= 100; percent += 10)
    {
        const double a = lay::vuAngleForPercent (percent);
        const bool major = percent % 20 == 0;
        g.fillPath (radialTick (cx, cy, major ? lay::vuPercentMajorTickInner : lay::vuPercentMinorTickInner,
                                lay::vuPercentArcRadius, a, 0.9f));
    }

    // The numbers in full ink and bold type: at this size thinner strokes grey out.
    const auto numerals = font (Face::condensedBold, 8.5f);
    g.setColour (ink);

    for (auto percent : lay::vuPercentNumerals)
        drawLabel (g, juce::String (percent), numerals, lay::vuPercentSpot (percent));

    drawLabel (g, "%", numerals, lay::vuPercentSignSpot());
}

void drawCaptions (juce::Graphics& g)
{
    g.setColour (ink);
    drawCentredText (g, "VU", font (Face::sansBold, 25.0f), static_cast<float> (cx), 88.0f);

    // Over LED caption, beside the spot where the meter draws the LED.
    g.setColour (ledCaptionType);
    drawLabel (g, "PEAK", font (Face::condensedBold, 7.5f), lay::vuPeakSpot());
}
} // namespace

juce::Image vuFaceAlbedo()
{
    auto face = newImage (geo::windowWidth, geo::windowHeight, true);

    mapPixels (face, [] (int x, int y, juce::Colour)
    {
        const float fibre = (hashNoise (x, y, 11) - 0.5f) * 0.025f + (valueNoise (x * 0.21f + y * 1.7f, 12) - 0.5f) * 0.02f;
        return scaled (paper, 1.0f + fibre, 1.0f + fibre, 1.0f + fibre);
    });

    juce::Graphics g (face);
    drawPercentScale (g);
    drawVuScale (g);
    drawCaptions (g);
    return face;
}

juce::Image vuBacklitFace (const juce::Image& albedo, int frame)
{
    // Ambient light plus warm lamps behind the lower edge of the face; frame 0 is unlit.
    // Even unlit, the ambient light leaves the black type readable.
    const float ambient = 0.55f + 0.02f * static_cast<float> (frame);
    const float lamp = 0.19f * static_cast<float> (frame);
    const float warm[3] = { 1.0f, 0.80f, 0.52f };

    auto soft = [] (float v)
    {
        return v < 0.82f ? v : 0.82f + 0.18f * (1.0f - std::exp (-(v - 0.82f) / 0.18f));
    };

    auto out = albedo.createCopy();
    mapPixels (out, [&] (int x, int y, juce::Colour c)
    {
        const float fx = static_cast<float> (x) + 0.5f, fy = static_cast<float> (y) + 0.5f;
        const float dx = (fx - 125.0f) / 135.0f, dy = (fy - 150.0f) / 105.0f;
        const float glow = 0.45f + 0.75f * std::exp (-(dx * dx + dy * dy));

        // The bezel shades the upper edge and, less, the sides and the bottom.
        const float shade = (1.0f - 0.55f * std::exp (-fy / 4.5f))
                            * (1.0f - 0.35f * std::exp (-fx / 4.0f))
                            * (1.0f - 0.35f * std::exp (-(250.0f - fx) / 4.0f))
                            * (1.0f - 0.30f * std::exp (-(122.0f - fy) / 3.0f));

        float rgb[3] = { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() };

        for (int i = 0; i < 3; ++i)
            rgb[i] = soft (rgb[i] * (ambient + lamp * glow * warm[i]) * shade);

        return juce::Colour::fromFloatRGBA (rgb[0], rgb[1], rgb[2], 1.0f);
    });

    juce::Graphics g (out);
    drawWindowLowerLip (g, geo::windowWidth, geo::leftMeterBounds.height, geo::windowHeight);
    return out;
}

juce::Image backlightStrip()
{
    const auto albedo = vuFaceAlbedo();
    juce::Array<juce::Image> frames;

    for (int k = 0; k < 5; ++k)
        frames.add (vuBacklitFace (albedo, k));

    return stackFrames (frames);
}

} // namespace velk::art
