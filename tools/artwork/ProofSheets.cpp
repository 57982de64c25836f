// Proof sheets: each panel put together the way the products draw it, with needles,
// LEDs, controls and value labels, so the artwork can be judged as a whole.

#include "ArtCommon.h"
#include "Artwork.h"
#include "PanelLayout.h"

#include "common/ArtworkGeometry.h"

#include <map>

namespace velk::art
{

namespace geo = velk::geometry;

namespace
{
using Images = std::map<juce::String, juce::Image>;

// Copies the four fields one by one, so that panel positions from the geometry header can be
// passed to JUCE drawing calls.
juce::Rectangle<int> rect (const geo::IntRect& r)
{
    return { r.x, r.y, r.width, r.height };
}

// Strips hold their frames stacked vertically, so frame n starts at row n * frameHeight. For
// example, frame 2 of a 24-pixel strip starts at row 48. The source region has the same size as
// dest, so the frame is copied 1:1 and never scaled.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frameHeight, int frame, juce::Rectangle<int> dest)
{
    g.drawImage (strip, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
                 0, frame * frameHeight, dest.getWidth(), dest.getHeight(), false);
}

// A needle is a stroked segment from radius inner to radius outer along angle, both measured from
// the meter's pivot; width is the stroke thickness.
struct Needle
{
    double angle;
    float inner, outer, width;
    juce::Colour colour;
};

// Pivot, needle radii and ledArea are relative to the meter's own bounds, not the panel. ledFirst
// puts the LED under the needles when true and over them when false.
void drawMeter (juce::Graphics& g, juce::Rectangle<int> bounds, float pivotX, float pivotY,
                const std::vector<Needle>& needles, const juce::Image& leds, juce::Rectangle<int> ledArea,
                int ledFrame, bool ledFirst)
{
    // Restores the clip and origin on return, so the next meter and the controls are drawn in
    // panel coordinates again.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bounds);
    g.setOrigin (bounds.getPosition());

    // LED strips use 20-pixel frames. The lambda lets the same call run either before or after the
    // needles.
    auto led = [&] { drawFrame (g, leds, 20, ledFrame, ledArea); };

    if (ledFirst)
        led();

    // Needles are painted in vector order, so the hold needle, which comes second, lies over the
    // main one.
    for (const auto& n : needles)
    {
        const auto a = geo::needlePoint (pivotX, pivotY, n.inner, n.angle);
        const auto b = geo::needlePoint (pivotX, pivotY, n.outer, n.angle);
        juce::Path p;
        p.startNewSubPath (static_cast<float> (a.x), static_cast<float> (a.y));
        p.lineTo (static_cast<float> (b.x), static_cast<float> (b.y));
        p.closeSubPath();
        g.setColour (n.colour);
        g.strokePath (p, juce::PathStrokeType (n.width));
    }

    if (! ledFirst)
        led();
}

// The black main needle comes first and the thicker red hold needle second, so the hold needle is
// drawn on top.
std::vector<Needle> vuNeedles (float value, float hold)
{
    return { { geo::vuNeedleAngle (value), geo::vuNeedleInnerRadius, geo::vuNeedleOuterRadius, 2.4f, juce::Colours::black },
             { geo::vuNeedleAngle (hold), geo::vuHoldInnerRadius, geo::vuHoldOuterRadius, 2.8f, juce::Colour (220, 0, 0) } };
}

// Same order as the VU pair: a light-coloured main needle, then the red hold needle above it.
std::vector<Needle> ppmNeedles (float value, float hold)
{
    return { { geo::ppmNeedleAngle (value), geo::ppmNeedleInnerRadius, geo::ppmNeedleOuterRadius, 2.4f,
               juce::Colour (229, 218, 202) },
             { geo::ppmNeedleAngle (hold), geo::ppmHoldInnerRadius, geo::ppmHoldOuterRadius, 2.8f, juce::Colours::red } };
}

// The hold switch is drawn from the slider's track origin, clipped to the control.
void drawHoldSwitch (juce::Graphics& g, const juce::Image& strip, juce::Rectangle<int> bounds, int frame)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bounds);
    // The strip is 87 wide and starts holdSwitchTrackIndent pixels right of the control, so
    // whatever runs past the bounds is clipped away.
    drawFrame (g, strip, 24, frame, { bounds.getX() + geo::holdSwitchTrackIndent, bounds.getY(), 87, 24 });
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (178, 177, 177).withBrightness (0.8f));
    g.setFont (font (Face::sans, 10.0f));
    // Draws a single bottom-centred line; the text may be squeezed horizontally down to 70% before
    // it is shortened.
    g.drawFittedText (text, area, juce::Justification::centredBottom, 1, 0.7f);
}

// Stacks panels top to bottom with 6-pixel margins and gaps, left-aligned. For example, 540x200
// and 300x170 panels give w = 540 and h = 206 + 176 = 382, so the sheet is 552x388 with the panels
// at y = 6 and y = 212.
juce::Image stack (const juce::Array<juce::Image>& panels)
{
    int w = 0, h = 0;
    for (const auto& p : panels)
    {
        w = juce::jmax (w, p.getWidth());
        h += p.getHeight() + 6;
    }

    auto sheet = newImage (w + 12, h + 6, false);
    juce::Graphics g (sheet);
    // The grey ground shows in the margins, the gaps and beside narrower panels.
    g.fillAll (juce::Colour (120, 120, 124));
    int y = 6;
    for (const auto& p : panels)
    {
        g.drawImageAt (p, 6, y);
        y += p.getHeight() + 6;
    }
    return sheet;
}

// backlight, holdFrame and ledFrame are frame indices into their strips. The four floats go
// through vuNeedleAngle, and midSide picks both the base panel and the mode button frame.
struct VuState
{
    bool midSide;
    int backlight, holdFrame, ledFrame;
    float left, leftHold, right, rightHold;
};

// createCopy gives a private copy, so drawing never alters the image in the map. The map is
// non-const because operator[] inserts an empty image for any name it does not have.
juce::Image vuFront (Images& im, const VuState& s)
{
    auto panel = (s.midSide ? im["frontMsImage"] : im["frontLrImage"]).createCopy();
    juce::Graphics g (panel);

    // Both windows show the same backlight frame, from a strip of 122-pixel frames.
    for (auto w : { rect (geo::leftMeterWindow), rect (geo::rightMeterWindow) })
        drawFrame (g, im["backlightImage"], 122, s.backlight, w);

    // Only the left meter shows the chosen LED frame; the right one is always given frame 0.
    drawMeter (g, rect (geo::leftMeterBounds), geo::vuPivotX, geo::vuPivotY, vuNeedles (s.left, s.leftHold),
               im["ledStrip"], rect (geo::vuLedArea), s.ledFrame, true);
    drawMeter (g, rect (geo::rightMeterBounds), geo::vuPivotX, geo::vuPivotY, vuNeedles (s.right, s.rightHold),
               im["ledStrip"], rect (geo::vuLedArea), 0, true);

    // Frame 1 is mid/side and frame 0 is left/right. withSize keeps the control's position but
    // forces the 87x24 frame size.
    drawFrame (g, im["lrmsButtonStrip"], 24, s.midSide ? 1 : 0, rect (geo::lrmsButtonBounds).withSize (87, 24));
    drawHoldSwitch (g, im["holdSwitchStrip"], rect (geo::holdSwitchBounds), s.holdFrame);
    // The help button sits at a fixed spot on the top edge, in frame 0.
    drawFrame (g, im["helpButtonStrip"], 11, 0, { 528, 0, 11, 11 });
    return panel;
}

// Like vuFront, but with no backlight, the LED drawn over the needles, and the help button in
// frame 1.
juce::Image ppmFront (Images& im, bool midSide, int holdFrame, float left, float leftHold, float right, float rightHold, int led)
{
    auto panel = (midSide ? im["ppmFrontMsImage"] : im["ppmFrontLrImage"]).createCopy();
    juce::Graphics g (panel);

    drawMeter (g, rect (geo::leftPpmMeterBounds), geo::ppmLeftPivotX, geo::ppmPivotY, ppmNeedles (left, leftHold),
               im["ppmLedStrip"], rect (geo::ppmLedArea), led, false);
    drawMeter (g, rect (geo::rightPpmMeterBounds), geo::ppmRightPivotX, geo::ppmPivotY, ppmNeedles (right, rightHold),
               im["ppmLedStrip"], rect (geo::ppmLedArea), 0, false);

    drawFrame (g, im["lrmsButtonStrip"], 24, midSide ? 1 : 0, rect (geo::lrmsButtonBounds).withSize (87, 24));
    drawHoldSwitch (g, im["holdSwitchStrip"], rect (geo::holdSwitchBounds), holdFrame);
    drawFrame (g, im["helpButtonStrip"], 11, 1, { 528, 0, 11, 11 });
    return panel;
}

// Uses one meter window and the left meter geometry. The LED, hold switch and help button frames
// are fixed at 1, 2 and 0, and the help button moves to x = 262.
juce::Image monoVuFront (Images& im, int backlight, float value, float hold)
{
    auto panel = im["monoFrontImage"].createCopy();
    juce::Graphics g (panel);
    drawFrame (g, im["backlightImage"], 122, backlight, rect (geo::monoMeterWindow));
    drawMeter (g, rect (geo::leftMeterBounds), geo::vuPivotX, geo::vuPivotY, vuNeedles (value, hold),
               im["ledStrip"], rect (geo::vuLedArea), 1, true);
    drawHoldSwitch (g, im["holdSwitchStrip"], rect (geo::monoHoldSwitchBounds), 2);
    drawFrame (g, im["helpButtonStrip"], 11, 0, { 262, 0, 11, 11 });
    return panel;
}

// The mono PPM has no backlight. Its LED frame 1 is drawn over the needles, and the hold switch
// shows frame 1.
juce::Image monoPpmFront (Images& im, float value, float hold)
{
    auto panel = im["monoPpmFrontImage"].createCopy();
    juce::Graphics g (panel);
    drawMeter (g, rect (geo::leftPpmMeterBounds), geo::ppmLeftPivotX, geo::ppmPivotY, ppmNeedles (value, hold),
               im["ppmLedStrip"], rect (geo::ppmLedArea), 1, false);
    drawHoldSwitch (g, im["holdSwitchStrip"], rect (geo::monoHoldSwitchBounds), 1);
    drawFrame (g, im["helpButtonStrip"], 11, 0, { 262, 0, 11, 11 });
    return panel;
}

struct KnobAt
{
    // A knob's frame index into knobStrip, whose frames are 41 pixels tall.
    juce::Rectangle<int> bounds;
    int frame;
};

// Knobs are drawn before labels, so a label overlapping a knob stays readable.
juce::Image backPanel (Images& im, const juce::String& name, const std::vector<KnobAt>& knobs,
                       const std::vector<std::pair<juce::String, juce::Rectangle<int>>>& labels)
{
    auto panel = im[name].createCopy();
    juce::Graphics g (panel);
    for (const auto& k : knobs)
        drawFrame (g, im["knobStrip"], 41, k.frame, k.bounds);
    for (const auto& l : labels)
        drawLabel (g, l.first, l.second);
    return panel;
}

juce::Image vuBack (Images& im, int backlight, int integration, int reference, int hold, int overRef, int overCount,
                    bool typeB, int midAtten, const juce::StringArray& texts)
{
    // Six knobs, each at its own spot with the frame passed in, plus a version label and three
    // value labels taken from texts.
    auto panel = backPanel (im, "backPanelImage",
                            { { { 195, 33, 43, 41 }, backlight }, { { 105, 33, 43, 41 }, integration },
                              { { 24, 34, 43, 41 }, reference }, { { 64, 108, 43, 41 }, hold },
                              { { 434, 33, 43, 41 }, overRef }, { { 475, 109, 43, 41 }, overCount } },
                            { { "v.2.0.2", { 290, 84, 110, 14 } }, { texts[0], { 14, 73, 62, 14 } },
                              { texts[1], { 100, 72, 52, 14 } }, { texts[2], { 59, 147, 52, 14 } } });
    // A second Graphics on the finished panel adds the switches that backPanel does not handle.
    juce::Graphics g (panel);
    // Frame 1 is type B and frame 0 is type A.
    drawFrame (g, im["typeButtonStrip"], 41, typeB ? 1 : 0, { 140, 125, 65, 41 });
    drawFrame (g, im["midAttenStrip"], 41, midAtten, { 215, 125, 70, 41 });
    return panel;
}

juce::Image ppmBack (Images& im, int reference, int integration, int hold, int ret, int overRef, int overCount,
                     int midAtten, const juce::StringArray& texts)
{
    // Six knobs and four value labels, with texts[3] placed under the hold knob.
    auto panel = backPanel (im, "ppmBackPanelImage",
                            { { { 24, 34, 43, 41 }, reference }, { { 136, 33, 43, 41 }, integration },
                              { { 80, 109, 43, 41 }, hold }, { { 192, 109, 43, 41 }, ret },
                              { { 418, 33, 43, 41 }, overRef }, { { 475, 109, 43, 41 }, overCount } },
                            { { "v.2.0.2", { 280, 84, 110, 14 } }, { texts[0], { 14, 73, 62, 14 } },
                              { texts[1], { 132, 72, 52, 14 } }, { texts[2], { 187, 147, 52, 14 } },
                              { texts[3], { 75, 147, 52, 14 } } });
    juce::Graphics g (panel);
    // The PPM mid-attenuation strip has 67-pixel frames, unlike the 41-pixel VU one.
    drawFrame (g, im["ppmMidAttenStrip"], 67, midAtten, { 200, 34, 70, 67 });
    return panel;
}

juce::Image monoBack (Images& im, const juce::String& name, juce::Rectangle<int> versionArea)
{
    // Mono back panels have no knobs, only the version label at the given spot.
    return backPanel (im, name, {}, { { "v.2.0.2", versionArea } });
}

// Every frame of a strip side by side, magnified, on a panel-coloured ground.
juce::Image filmstrip (const juce::Image& strip, int frameHeight, int scale)
{
    // Integer division drops any rows left over below the last whole frame.
    const int frames = strip.getHeight() / frameHeight;
    const int perRow = juce::jmin (frames, 17);
    // Up to 17 frames per row, with rows rounded up. For example, 40 frames give 17 per row and 3
    // rows.
    const int rows = (frames + perRow - 1) / perRow;
    // Each cell is the magnified frame plus a 2-pixel border on every side. For example, the 11x11
    // help button at scale 6 gives 70x70 cells.
    const int fw = strip.getWidth() * scale + 4, fh = frameHeight * scale + 4;
    auto sheet = newImage (perRow * fw, rows * fh, false);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (44, 46, 50));
    // Nearest-neighbour resampling keeps magnified pixels as hard-edged blocks, so single-pixel
    // detail can be judged.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // Frame i goes to column i % perRow and row i / perRow, in strip order.
    for (int i = 0; i < frames; ++i)
        g.drawImage (strip, (i % perRow) * fw + 2, (i / perRow) * fh + 2, strip.getWidth() * scale, frameHeight * scale,
                     0, i * frameHeight, strip.getWidth(), frameHeight);
    return sheet;
}
} // namespace

std::vector<NamedImage> renderProofSheets (const std::vector<NamedImage>& images)
{
    // If two images share a name, the later one replaces the earlier.
    Images im;
    for (const auto& i : images)
        im[i.name] = i.image;

    std::vector<NamedImage> sheets;

    // Three front states: all at rest, mid values with the hold needle ahead, and mid/side with
    // values above 1.
    sheets.push_back ({ "proof-orvid-front",
                  stack ({ vuFront (im, { false, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f }),
                           vuFront (im, { false, 2, 2, 1, 1.0f, 1.2f, 0.5f, 0.8f }),
                           vuFront (im, { true, 4, 1, 2, 1.5f, 1.5f, 0.1f, 0.3f }) }) });

    // The values pass straight to ppmNeedleAngle, so each row shows a different spread of main and
    // hold needles.
    sheets.push_back ({ "proof-tarnel-front",
                  stack ({ ppmFront (im, false, 0, 0.16f, 0.16f, 0.16f, 0.16f, 0),
                           ppmFront (im, false, 2, 1.0f, 1.585f, 0.5f, 2.512f, 1),
                           ppmFront (im, true, 1, 6.25f, 32.0f, 0.2f, 0.4f, 2) }) });

    sheets.push_back ({ "proof-mono-fronts",
                  stack ({ monoVuFront (im, 1, 1.0f, 1.26f), monoVuFront (im, 3, 0.3f, 0.5f),
                           monoPpmFront (im, 1.0f, 2.0f), monoPpmFront (im, 0.25f, 0.6f) }) });

    sheets.push_back ({ "proof-back-panels",
                  stack ({ vuBack (im, 25, 25, 25, 25, 44, 12, false, 0, { "-12.0dBFS", "300ms", "1.00s" }),
                           vuBack (im, 35, 0, 50, 50, 6, 48, true, 2, { "-0.0dBFS", "53ms", "10.00s" }),
                           ppmBack (im, 25, 25, 25, 25, 6, 12, 1, { "-12.0dBFS", "10.0ms", "1.00s", "1.00s" }),
                           ppmBack (im, 0, 50, 0, 50, 44, 2, 2, { "-24.0dBFS", "100.0ms", "10.00s", "0.10s" }),
                           monoBack (im, "monoBackImage", { 84, 84, 110, 14 }),
                           monoBack (im, "monoPpmBackImage", { 82, 84, 110, 14 }) }) });

    // Each frame height given here matches the height that the panel drawing above uses for the
    // same strip.
    sheets.push_back ({ "proof-controls",
                  stack ({ filmstrip (im["knobStrip"], 41, 2), filmstrip (im["ledStrip"], 20, 4),
                           filmstrip (im["ppmLedStrip"], 20, 4), filmstrip (im["helpButtonStrip"], 11, 6),
                           filmstrip (im["lrmsButtonStrip"], 24, 3), filmstrip (im["holdSwitchStrip"], 24, 3),
                           filmstrip (im["typeButtonStrip"], 41, 3), filmstrip (im["midAttenStrip"], 41, 3),
                           filmstrip (im["ppmMidAttenStrip"], 67, 3) }) });

    // At scale 1 the five 122-pixel backlight frames fit on one row.
    sheets.push_back ({ "proof-backlight", filmstrip (im["backlightImage"], 122, 1) });
    return sheets;
}

} // namespace velk::art
