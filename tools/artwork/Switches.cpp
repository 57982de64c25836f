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

namespace geo = velk::geometry;
namespace lay = velk::art::layout;

constexpr float housingRadius = 3.5f;
constexpr float housingMargin = 1.5f; // the housing around the keys' faces

// Drop shadow and the dark housing that holds the keys.
void drawHousing (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (area.expanded (1.0f).translated (0.0f, 0.8f), housingRadius + 1.0f);
    g.setColour (juce::Colour (12, 12, 13));
    g.fillRoundedRectangle (area, housingRadius);
}

// The key's face: a lit key glows warm, an unlit one is grey; its upper edge catches the light.
void drawKeyFace (juce::Graphics& g, juce::Rectangle<float> face, bool lit)
{
    const auto top = lit ? juce::Colour (86, 74, 56) : juce::Colour (66, 67, 71);
    const auto bottom = lit ? juce::Colour (52, 42, 30) : juce::Colour (38, 39, 42);
    g.setGradientFill (juce::ColourGradient (top, face.getX(), face.getY(), bottom, face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle (face, housingRadius - 1.5f);

    g.setColour (juce::Colours::white.withAlpha (lit ? 0.16f : 0.10f));
    g.fillRect (face.getX() + 1.5f, face.getY() + 0.5f, face.getWidth() - 3.0f, 0.8f);
}

juce::Font labelFont (const juce::String& label, float textHeight)
{
    // The condensed face has no infinity sign.
    const bool symbol = label == juce::String::charToString (0x221e);
    return symbol ? font (Face::sansBold, textHeight * 1.45f) : font (Face::condensedBold, textHeight);
}

// A label, with a soft glow while lit.
void drawLabel (juce::Graphics& g, const juce::String& label, const juce::Font& f, float x, float y, bool lit)
{
    if (lit)
    {
        g.setColour (litText.withAlpha (0.25f));
        for (auto d : { -0.8f, 0.8f })
        {
            drawCentredText (g, label, f, x + d, y);
            drawCentredText (g, label, f, x, y + d);
        }
    }

    g.setColour (lit ? litText : unlitText);
    drawCentredText (g, label, f, x, y);
}

// One key of a segment row: face, label and indicator (a bar below the label, or a dot
// left of it in a column).
void drawSegment (juce::Graphics& g, juce::Rectangle<float> seg, const juce::String& label, bool lit,
                  bool vertical, float textHeight)
{
    drawKeyFace (g, seg, lit);

    const float tx = vertical ? seg.getCentreX() + 3.0f : seg.getCentreX();
    const float ty = vertical ? seg.getCentreY() : seg.getCentreY() - 1.0f;
    drawLabel (g, label, labelFont (label, textHeight), tx, ty, lit);

    g.setColour (lit ? juce::Colour (255, 170, 60) : juce::Colour (24, 24, 26));

    if (! vertical)
        g.fillRoundedRectangle ({ tx - 5.0f, seg.getBottom() - 3.2f, 10.0f, 1.6f }, 0.8f);
    else
        g.fillEllipse ({ seg.getX() + 4.0f, seg.getCentreY() - 2.0f, 4.0f, 4.0f });
}

// Face of a key from its record: the columns and rows it covers, moved by an offset
// (the strip's origin within the control).
juce::Rectangle<float> keyFace (const geo::SwitchKeys& s, int key, int xOffset = 0)
{
    const auto& k = s.keys[key];
    return { static_cast<float> (k.first - xOffset), static_cast<float> (s.top),
             static_cast<float> (k.last - k.first + 1), static_cast<float> (s.bottom - s.top + 1) };
}

// The housing around all keys of a switch.
juce::Rectangle<float> housingOf (const geo::SwitchKeys& s, int xOffset = 0, float margin = housingMargin)
{
    return keyFace (s, 0, xOffset).getUnion (keyFace (s, s.count - 1, xOffset)).expanded (margin);
}

// A toggle as one key that names the state it is in, with a lever at its left end
// that lies to the left in the first state and to the right in the second.
void drawToggleKey (juce::Graphics& g, const geo::SwitchKeys& s, const juce::String& label, bool second,
                    float textHeight)
{
    drawHousing (g, housingOf (s));
    const auto face = keyFace (s, 0);
    drawKeyFace (g, face, true);

    const juce::Rectangle<float> slot (face.getX() + 5.0f, face.getCentreY() - 3.5f, 14.0f, 7.0f);
    g.setColour (juce::Colour (14, 12, 10));
    g.fillRoundedRectangle (slot, 3.5f);
    g.setColour (second ? juce::Colour (255, 170, 60).withAlpha (0.55f) : juce::Colour (60, 52, 40));
    g.fillRoundedRectangle (slot.reduced (1.0f), 2.5f);

    const auto knob = juce::Rectangle<float> (6.0f, 6.0f)
                          .withCentre ({ second ? slot.getRight() - 3.5f : slot.getX() + 3.5f, slot.getCentreY() });
    g.setGradientFill (juce::ColourGradient (juce::Colour (226, 222, 212), knob.getX(), knob.getY(),
                                             juce::Colour (130, 126, 118), knob.getX(), knob.getBottom(), false));
    g.fillEllipse (knob);

    const float textLeft = slot.getRight() + 2.0f;
    drawLabel (g, label, labelFont (label, textHeight), (textLeft + face.getRight()) * 0.5f, face.getCentreY(), true);
}

// The keys of a three-position switch in one housing, position 0 on the left; each key
// lies within the columns whose presses choose it, and the active one is lit.
void drawSwitchKeys (juce::Graphics& g, const geo::SwitchKeys& s, const juce::String (&labels)[3], int active,
                     float textHeight, int xOffset, float margin = housingMargin)
{
    drawHousing (g, housingOf (s, xOffset, margin));

    for (int i = 0; i < s.count; ++i)
        drawSegment (g, keyFace (s, i, xOffset), labels[i], i == active, false, textHeight);
}

// The three hold positions, drawn from the track origin where the look puts the strip, in a
// close housing whose right end stays within the columns that are not clipped.
void drawHoldSegments (juce::Graphics& g, int active)
{
    const juce::String labels[] = { "OFF", juce::String::charToString (0x221e), "ON" };
    g.reduceClipRegion (0, 0, lay::holdSwitchVisibleColumns, 24);
    drawSwitchKeys (g, geo::stereoHoldSwitch, labels, active, 8.5f, geo::holdSwitchTrackIndent, 1.0f);
}

// Frames 0, 1, 2 of a mid-attenuation switch, drawn over the panel behind it.
juce::Image midAttenFrames (const geo::SwitchKeys& s, const juce::Image& backPanel)
{
    const auto& b = s.bounds;
    const auto background = crop (backPanel, { b.x, b.y, b.width, b.height }).convertedToFormat (juce::Image::RGB);
    const juce::String labels[] = { "M0", "M3", "M6" };
    juce::Array<juce::Image> frames;

    for (int active = 0; active < 3; ++active)
    {
        auto frame = background.createCopy();
        juce::Graphics g (frame);
        drawSwitchKeys (g, s, labels, active, 9.0f, 0);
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

juce::Image toggleFrames (const geo::SwitchKeys& s, const juce::StringArray& labels, float textHeight)
{
    juce::Array<juce::Image> frames;

    for (int state = 0; state < 2; ++state)
    {
        auto frame = newImage (s.bounds.width, s.bounds.height, true);
        juce::Graphics g (frame);
        drawToggleKey (g, s, labels[state], state == 1, textHeight);
        frames.add (frame);
    }

    return stackFrames (frames);
}

juce::Image lrmsButtonStrip()
{
    // Frame 0: left/right, frame 1: mid/side.
    return toggleFrames (geo::lrmsSwitch, { "L / R", "M / S" }, 9.0f);
}

juce::Image holdSwitchStrip()
{
    // Frame 0: Off, frame 1: On, frame 2: Infinity; the positions run Off, Infinity, On.
    juce::Array<juce::Image> frames;

    for (auto active : { 0, 2, 1 })
    {
        auto frame = newImage (86, 24, true);
        juce::Graphics g (frame);
        drawHoldSegments (g, active);
        frames.add (frame);
    }

    return stackFrames (frames);
}

juce::Image typeButtonStrip()
{
    // Frame 0: type A, frame 1: type B.
    return toggleFrames (geo::vuTypeSwitch, { "A", "B" }, 10.0f);
}

juce::Image midAttenStrip (const juce::Image& backPanel)
{
    return midAttenFrames (geo::vuMidAttenSwitch, backPanel);
}

juce::Image ppmMidAttenStrip (const juce::Image& backPanel)
{
    return midAttenFrames (geo::ppmMidAttenSwitch, backPanel);
}

} // namespace velk::art
