// The rotary knob of the back panels: a knurled black skirt with a spun aluminium cap.
// The light stays put while the knob turns; only the pointer and the knurl move.

#include "ArtCommon.h"
#include "Artwork.h"
#include "PanelLayout.h"

#include <cmath>

namespace velk::art
{

namespace lay = velk::art::layout;

namespace
{
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 0; // premultiplied

    void over (float cr, float cg, float cb, float ca)
    {
        r = cr * ca + r * (1.0f - ca);
        g = cg * ca + g * (1.0f - ca);
        b = cb * ca + b * (1.0f - ca);
        a = ca + a * (1.0f - ca);
    }
};

float smoothStep (float edge0, float edge1, float v)
{
    const float t = juce::jlimit (0.0f, 1.0f, (v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Distance from a point to the pointer segment between two radii.
float pointerDistance (float px, float py, float dirX, float dirY, float from, float to)
{
    const float along = juce::jlimit (from, to, px * dirX + py * dirY);
    const float ex = px - along * dirX, ey = py - along * dirY;
    return std::sqrt (ex * ex + ey * ey);
}

Rgba shadeSample (float px, float py, double pointer)
{
    const float r = std::sqrt (px * px + py * py);
    const float phi = std::atan2 (py, px); // screen angle, 0 towards +x, clockwise
    const float dirX = static_cast<float> (std::sin (pointer)), dirY = static_cast<float> (-std::cos (pointer));
    const float skirt = lay::knobSkirtRadius;
    const float cap = 10.5f;

    Rgba out;

    // Soft drop shadow below the knob.
    {
        const float sx = px, sy = py - 1.6f;
        const float sr = std::sqrt (sx * sx + sy * sy);
        const float a = 0.55f * (1.0f - smoothStep (skirt - 1.0f, skirt + 2.5f, sr));
        out.over (0.0f, 0.0f, 0.0f, a);
    }

    if (r <= skirt + 0.5f)
    {
        const float cover = 1.0f - smoothStep (skirt - 0.5f, skirt + 0.5f, r);
        // Skirt: black plastic lit from the upper left, with knurled flutes near the rim.
        const float light = 0.5f + 0.5f * (-px * 0.55f - py * 0.83f) / juce::jmax (r, 0.001f);
        float v = 0.13f + 0.10f * light * smoothStep (2.0f, skirt, r);
        const float flutes = std::cos (24.0f * (phi - static_cast<float> (pointer)));
        v *= 1.0f + 0.35f * flutes * smoothStep (cap + 1.5f, skirt - 1.0f, r);

        // Bevelled rim.
        const float rim = smoothStep (skirt - 2.0f, skirt - 0.6f, r);
        v += rim * 0.18f * light;
        out.over (v, v, v * 1.03f, cover);

        // Cap chamfer ring, dark below and light above.
        if (r <= cap + 1.2f)
        {
            const float ring = 1.0f - smoothStep (cap + 0.4f, cap + 1.2f, r);
            const float w = 0.10f + 0.45f * light;
            out.over (w, w, w, ring);
        }

        if (r <= cap + 0.5f)
        {
            // Spun aluminium: concentric grain and a sheen that turns with the angle to the light.
            const float capCover = 1.0f - smoothStep (cap - 0.5f, cap + 0.5f, r);
            const float sheen = 0.5f + 0.5f * std::cos (2.0f * (phi + 2.2f));
            const float grain = (hashNoise (static_cast<int> (r * 6.0f), 0, 41) - 0.5f) * 0.06f;
            float m = 0.58f + 0.22f * sheen + 0.10f * light + grain;
            m -= 0.18f * smoothStep (cap - 2.0f, cap, r) * (1.0f - light);
            out.over (m, m * 1.0f, m * 1.02f, capCover);
        }

        // Pointer: an engraved groove across the cap and a white line on the skirt.
        const float dCap = pointerDistance (px, py, dirX, dirY, 3.0f, cap - 1.2f);
        const float groove = 1.0f - smoothStep (0.55f, 1.25f, dCap);
        out.over (0.06f, 0.06f, 0.07f, groove * 0.95f);

        const float dSkirt = pointerDistance (px, py, dirX, dirY, cap + 1.6f, skirt - 0.9f);
        const float line = 1.0f - smoothStep (0.6f, 1.3f, dSkirt);
        out.over (0.96f, 0.95f, 0.90f, line);
    }

    return out;
}

juce::Image knobFrame (int frame)
{
    auto image = newImage (lay::knobFrameWidth, lay::knobFrameHeight, true);
    const double pointer = lay::knobPointerAngle (frame);
    constexpr int ss = 4;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            Rgba sum;

            for (int j = 0; j < ss; ++j)
            {
                for (int i = 0; i < ss; ++i)
                {
                    const float px = static_cast<float> (x) + (static_cast<float> (i) + 0.5f) / ss - lay::knobCentreX;
                    const float py = static_cast<float> (y) + (static_cast<float> (j) + 0.5f) / ss - lay::knobCentreY;
                    const auto s = shadeSample (px, py, pointer);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            }

            const float n = ss * ss;
            const float a = sum.a / n;
            auto c = a > 0.0f ? juce::Colour::fromFloatRGBA (sum.r / n / a, sum.g / n / a, sum.b / n / a, a)
                              : juce::Colours::transparentBlack;
            data.setPixelColour (x, y, c);
        }
    }

    return image;
}
} // namespace

juce::Image knobStrip()
{
    juce::Array<juce::Image> frames;

    for (int f = 0; f < lay::knobFrameCount; ++f)
        frames.add (knobFrame (f));

    return stackFrames (frames);
}

} // namespace velk::art
