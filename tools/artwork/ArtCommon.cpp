/*
 * Shared drawing helpers for the artwork generator. loadFonts must run before font() because it
 * fills the four typeface slots that font() reads. The text helpers turn strings into glyph
 * outlines so they can measure, centre and rotate them before filling. drawLabel checks each label
 * against its layout box and sets the global labelsOutsideTheirBoxes on overflow. The rest are
 * stateless builders: deterministic hash noise, image creation, stacking and cropping, per-pixel
 * mapping, colour scaling, arc and tick paths, and PNG output.
 */
#include "ArtCommon.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velk::art
{

namespace
{
// Indexed by the integer value of Face; each slot stays empty until loadFonts fills it.
juce::Typeface::Ptr typefaces[4];

// A font file that cannot be read ends the whole process with exit status 1 rather than returning,
// so no image is ever rendered with a substitute face.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
    {
        std::fprintf (stderr, "cannot read font %s\n", file.getFullPathName().toRawUTF8());
        std::exit (1);
    }

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Lays the text out from the origin on its baseline, so the returned bounds are relative to the
// baseline start and anything above the baseline has negative y.
juce::Path textPath (const juce::String& text, const juce::Font& f)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, text, 0.0f, 0.0f);
    juce::Path p;
    glyphs.createPath (p);
    return p;
}

// Measured as the outline height of a capital H in this font; callers use half of it to put the
// middle of capital letters on the target point.
float capHeight (const juce::Font& f)
{
    return textPath ("H", f).getBounds().getHeight();
}

// All arithmetic is on unsigned 32-bit values, so the multiplies wrap modulo 2^32 rather than
// overflow.
std::uint32_t mixBits (std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}
} // namespace

void loadFonts (const juce::File& folder)
{
    typefaces[0] = loadTypeface (folder.getChildFile ("DejaVuSans.ttf"));
    typefaces[1] = loadTypeface (folder.getChildFile ("DejaVuSans-Bold.ttf"));
    typefaces[2] = loadTypeface (folder.getChildFile ("DejaVuSansCondensed.ttf"));
    typefaces[3] = loadTypeface (folder.getChildFile ("DejaVuSansCondensed-Bold.ttf"));
}

juce::Font font (Face face, float height)
{
    return juce::Font (typefaces[static_cast<int> (face)]).withHeight (height);
}

// y and seed are mixed first and x is folded into that result, so the same (x, y, seed) always
// gives the same value. The top 24 bits divided by 2^24 give a value in [0, 1): a hash of
// 0xFFFFFFFF yields 16777215 / 16777216, just below 1.
float hashNoise (int x, int y, std::uint32_t seed)
{
    const auto h = mixBits (static_cast<std::uint32_t> (x) * 0x9e3779b1U
                            ^ mixBits (static_cast<std::uint32_t> (y) + seed * 0x85ebca77U));
    return static_cast<float> (h >> 8) / 16777216.0f;
}

float valueNoise (float x, std::uint32_t seed)
{
    const auto i = static_cast<int> (std::floor (x));
    const float t = x - static_cast<float> (i);
    const float s = t * t * (3.0f - 2.0f * t);
    return hashNoise (i, 0, seed) * (1.0f - s) + hashNoise (i + 1, 0, seed) * s;
}

// The true argument asks for a cleared image, so an ARGB image starts fully transparent.
juce::Image newImage (int width, int height, bool withAlpha)
{
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                       juce::SoftwareImageType());
    return image;
}

// frames must not be empty, because frame 0 sets the size; the equal-size check is only a jassert.
// Frame i lands at y = i * height, so three 20-pixel frames make a 60-pixel strip with frame 2 at
// y = 40.
juce::Image stackFrames (const juce::Array<juce::Image>& frames)
{
    const auto& first = frames.getReference (0);
    auto strip = newImage (first.getWidth(), first.getHeight() * frames.size(), first.hasAlphaChannel());
    juce::Graphics g (strip);

    for (int i = 0; i < frames.size(); ++i)
    {
        jassert (frames[i].getBounds() == first.getBounds());
        g.drawImageAt (frames[i], 0, i * first.getHeight());
    }

    return strip;
}

// Drawing the source at minus the area's origin puts pixel (area.x, area.y) at (0, 0); any part of
// the area outside the source stays cleared.
juce::Image crop (const juce::Image& source, juce::Rectangle<int> area)
{
    auto out = newImage (area.getWidth(), area.getHeight(), source.hasAlphaChannel());
    juce::Graphics g (out);
    g.drawImageAt (source, -area.getX(), -area.getY());
    return out;
}

void mapPixels (juce::Image& image, const std::function<juce::Colour (int, int, juce::Colour)>& fn)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            data.setPixelColour (x, y, fn (x, y, data.getPixelColour (x, y)));
}

// Multiplies each channel by its own factor, rounds and clamps to 0..255, and keeps alpha
// unchanged. For example, red 200 scaled by 1.5 gives 300, which clamps to 255.
juce::Colour scaled (juce::Colour c, float r, float g, float b)
{
    auto channel = [] (juce::uint8 v, float k)
    {
        return static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (static_cast<float> (v) * k)));
    };

    return juce::Colour (channel (c.getRed(), r), channel (c.getGreen(), g), channel (c.getBlue(), b), c.getAlpha());
}

juce::Colour mix (juce::Colour a, juce::Colour b, float t)
{
    return a.interpolatedWith (b, t);
}

// The path is shifted so its horizontal centre is at x = 0 and the baseline is half a cap height
// below the origin. It is then rotated about that origin and moved to (cx, cy), so capitals are
// centred on the point and turn about it.
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& f,
                      float cx, float cy, float angle)
{
    auto p = textPath (text, f);
    const auto bounds = p.getBounds();
    const float baselineShift = capHeight (f) * 0.5f;
    p.applyTransform (juce::AffineTransform::translation (-bounds.getCentreX(), baselineShift)
                          .rotated (angle)
                          .translated (cx, cy));
    g.fillPath (p);
}

// Three passes in this order: a dark copy 0.7 px up, a faint light copy 0.8 px down, then the ink.
// The ink drawn last covers most of both copies, leaving only thin edges showing.
void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& f,
                       float cx, float cy, juce::Colour ink)
{
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    drawCentredText (g, text, f, cx, cy - 0.7f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    drawCentredText (g, text, f, cx, cy + 0.8f);
    g.setColour (ink);
    drawCentredText (g, text, f, cx, cy);
}

// Only ever set to true here and never cleared, so one overflowing label marks the whole run.
bool labelsOutsideTheirBoxes = false;

// Measures the same placement that drawCentredText uses: half the path width against halfLength,
// and the top and bottom after the half-cap-height shift against halfHeight on each side of the
// centre. A label that overflows is reported but still drawn.
void drawLabel (juce::Graphics& g, const juce::String& text, const juce::Font& f, const layout::TextSpot& spot)
{
    const auto bounds = textPath (text, f).getBounds();
    const float shift = capHeight (f) * 0.5f;
    const float halfWidth = bounds.getWidth() * 0.5f;
    const float top = bounds.getY() + shift, bottom = bounds.getBottom() + shift;

    if (halfWidth > spot.halfLength || -top > spot.halfHeight || bottom > spot.halfHeight)
    {
        std::fprintf (stderr, "label \"%s\" at (%g, %g) needs %g x %g..%g, more than its box of %g x %g\n",
                      text.toRawUTF8(), spot.x, spot.y, halfWidth, -top, bottom, spot.halfLength, spot.halfHeight);
        labelsOutsideTheirBoxes = true;
    }

    drawCentredText (g, text, f, spot.x, spot.y, spot.turn);
}

// The two edge copies go straight to drawCentredText and only the ink pass goes through drawLabel,
// so each label is checked and reported once.
void drawEngravedLabel (juce::Graphics& g, const juce::String& text, const juce::Font& f,
                        const layout::TextSpot& spot, juce::Colour ink)
{
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    drawCentredText (g, text, f, spot.x, spot.y - 0.7f, spot.turn);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    drawCentredText (g, text, f, spot.x, spot.y + 0.8f, spot.turn);
    g.setColour (ink);
    drawLabel (g, text, f, spot);
}

// Traces the outer arc from fromAngle to toAngle, then the inner arc back, and closes the loop
// into a band; y uses minus sine because screen y grows downwards. There is about one segment per
// 1.5 px of outer arc, with at least 8: a quarter turn at radius 119 gives 1.5708 * 119 / 1.5 =
// 124 steps.
juce::Path arcBand (double cx, double cy, double innerRadius, double outerRadius,
                    double fromAngle, double toAngle)
{
    juce::Path p;
    const int steps = juce::jmax (8, static_cast<int> (std::abs (toAngle - fromAngle) * outerRadius / 1.5));

    for (int i = 0; i <= steps; ++i)
    {
        const double a = fromAngle + (toAngle - fromAngle) * i / steps;
        const auto x = static_cast<float> (cx + outerRadius * std::cos (a));
        const auto y = static_cast<float> (cy - outerRadius * std::sin (a));
        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }

    for (int i = steps; i >= 0; --i)
    {
        const double a = fromAngle + (toAngle - fromAngle) * i / steps;
        p.lineTo (static_cast<float> (cx + innerRadius * std::cos (a)),
                  static_cast<float> (cy - innerRadius * std::sin (a)));
    }

    p.closeSubPath();
    return p;
}

juce::Path radialTick (double cx, double cy, double innerRadius, double outerRadius,
                       double angle, float thickness)
{
    // A thin quadrilateral of constant width centred on the ray.
    const double c = std::cos (angle), s = std::sin (angle);
    const double half = thickness * 0.5;
    const double nx = s * half, ny = c * half; // unit normal to the ray, screen coordinates

    // Gives the point at radius r along the ray, pushed half the thickness to one side (sign +1)
    // or the other (sign -1). The corners are used in the order inner+, outer+, outer-, inner- to
    // form the quadrilateral.
    auto pt = [&] (double r, double sign)
    {
        return juce::Point<float> (static_cast<float> (cx + r * c + sign * nx),
                                   static_cast<float> (cy - r * s + sign * ny));
    };

    juce::Path p;
    p.startNewSubPath (pt (innerRadius, 1.0));
    p.lineTo (pt (outerRadius, 1.0));
    p.lineTo (pt (outerRadius, -1.0));
    p.lineTo (pt (innerRadius, -1.0));
    p.closeSubPath();
    return p;
}

// Deletes any existing file first, because a JUCE FileOutputStream on an existing file appends to
// it. Returns false if the file cannot be opened or the PNG encoding fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

} // namespace velk::art
