// Back panels: set-up controls' captions and legends, value windows and product notes.

#include "ArtCommon.h"
#include "Artwork.h"
#include "Panel.h"
#include "PanelLayout.h"

#include "common/ArtworkGeometry.h"

#include <cmath>
#include <vector>

namespace velk::art
{

namespace geo = velk::geometry;
namespace lay = velk::art::layout;

namespace
{
// Text placed beside a knob in the pointer direction of the given frame.
struct Legend
{
    double frame;
    juce::String text;
};

// tickFrames get short, thin, unlabelled ticks; legends get a longer, heavier tick plus text.
// Either list may be empty.
struct KnobArt
{
    lay::KnobOrigin origin; // the knob's bounds on the panel
    std::vector<double> tickFrames;
    std::vector<Legend> legends;
};

juce::Font legendFont()
{
    return font (Face::condensed, 7.5f);
}

const juce::String minus = juce::String::charToString (0x2212);

// Ticks run from 2 to 4.5 px outside the skirt radius. The direction lambda turns the pointer
// angle into a screen unit vector (sin, -cos), which is the same direction convention the knob
// frames use for their pointer.
void drawKnobArt (juce::Graphics& g, const KnobArt& k)
{
    const float cx = static_cast<float> (k.origin.x) + lay::knobCentreX;
    const float cy = static_cast<float> (k.origin.y) + lay::knobCentreY;
    const float tickInner = lay::knobSkirtRadius + 2.0f, tickOuter = lay::knobSkirtRadius + 4.5f;

    // A shallow well the knob sits in.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    // The 35 px circle is centred horizontally on the knob but 0.5 px below its centre, so a
    // little more shadow shows at the bottom.
    g.fillEllipse (cx - 17.5f, cy - 17.0f, 35.0f, 35.0f);

    auto direction = [] (double frame)
    {
        const double a = lay::knobPointerAngle (frame);
        return juce::Point<float> (static_cast<float> (std::sin (a)), static_cast<float> (-std::cos (a)));
    };

    g.setColour (panelInk::legend.withAlpha (0.8f));
    for (auto f : k.tickFrames)
    {
        const auto d = direction (f);
        g.drawLine (cx + d.x * tickInner, cy + d.y * tickInner, cx + d.x * tickOuter, cy + d.y * tickOuter, 0.9f);
    }

    const auto lf = legendFont();
    for (const auto& l : k.legends)
    {
        const auto d = direction (l.frame);
        g.setColour (panelInk::legend);
        g.drawLine (cx + d.x * tickInner, cy + d.y * tickInner, cx + d.x * (tickOuter + 0.5f),
                    cy + d.y * (tickOuter + 0.5f), 1.2f);

        // Push the text clear of the tick by half its extent along the direction.
        const float w = lf.getStringWidthFloat (l.text), h = 5.5f;
        const float r = tickOuter + 2.5f;
        const float tx = cx + d.x * r + d.x * w * 0.5f;
        const float ty = cy + d.y * r + d.y * h * 0.5f;
        drawCentredText (g, l.text, lf, tx, ty);
    }

}

// Window behind a value that the editor prints, bottom-centred in the given rectangle.
void drawValueWindow (juce::Graphics& g, juce::Rectangle<int> textArea)
{
    // The slot is inset 4 px on each side and 3 px from the top, with a fixed height of 12. For
    // the area {14, 73, 62, 14} this gives x 18..72 and y 76..88.
    const auto slot = juce::Rectangle<float> (static_cast<float> (textArea.getX()) + 4.0f,
                                              static_cast<float> (textArea.getY()) + 3.0f,
                                              static_cast<float> (textArea.getWidth()) - 8.0f, 12.0f);
    g.setColour (juce::Colour (10, 10, 11).withAlpha (0.85f));
    g.fillRoundedRectangle (slot, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine (static_cast<int> (slot.getBottom()), slot.getX() + 1.0f, slot.getRight() - 1.0f);
}

// Collects frames for v = 0, 2, 4, ... up to and including steps: 13 ticks for 24 steps, 11 for
// 20.
std::vector<double> everyOther (int steps, const std::function<double (int)>& frameOf)
{
    std::vector<double> frames;
    for (int v = 0; v <= steps; v += 2)
        frames.push_back (frameOf (v));
    return frames;
}

// Scales a step to a frame and rounds down: v = 12 gives floor(25.08) = 25, and v = 24 gives
// floor(50.16) = 50.
double referenceFrame (int v)
{
    return std::floor (v * 2.0899999141693115);
}

// Spreads steps 0..20 over frames 0..50: v = 1 gives floor(2.5) = 2, and v = 20 gives 50.
double stepFrame (int v)
{
    return std::floor (v * 50.0 / 20.0);
}

KnobArt referenceKnob (lay::KnobOrigin origin)
{
    return { origin, everyOther (24, referenceFrame),
             { { 0, minus + "24" }, { 12, minus + "18" }, { 25, minus + "12" }, { 37, minus + "6" }, { 50, "0" } } };
}

KnobArt overReferenceKnob (lay::KnobOrigin origin, const juce::String& firstStep)
{
    return { origin, {},
             { { 6, firstStep }, { 19, minus + "3" }, { 32, minus + "1" }, { 44, "0" } } };
}

// Ten legends numbered 1 to 10 at fixed frames, with no unlabelled ticks.
KnobArt overCountKnob (lay::KnobOrigin origin)
{
    const int frames[] = { 2, 8, 12, 18, 23, 28, 33, 37, 42, 48 };
    KnobArt k { origin, {}, {} };
    for (int i = 0; i < 10; ++i)
        k.legends.push_back ({ static_cast<double> (frames[i]), juce::String (i + 1) });
    return k;
}

KnobArt timeKnob (lay::KnobOrigin origin, std::vector<Legend> legends)
{
    return { origin, everyOther (20, stepFrame), std::move (legends) };
}

std::vector<Legend> secondsLegends()
{
    return { { 0, "0.1" }, { 25, "1" }, { 50, "10" } };
}

} // namespace

// Plates, knob art and value windows are drawn before drawPanelLabels, so the labels end up on
// top.
juce::Image vuBackPanel()
{
    auto panel = panelSurface (geo::stereoPanelWidth, geo::panelHeight, 31);
    juce::Graphics g (panel);

    drawInsetPlate (g, { 6.0f, 5.0f, 284.0f, 157.0f });
    drawInsetPlate (g, { 406.0f, 5.0f, 129.0f, 157.0f });

    drawKnobArt (g, referenceKnob (lay::vuReferenceKnob));
    drawKnobArt (g, timeKnob (lay::vuIntegrationKnob, { { 0, "53" }, { 25, "300" }, { 50, "1697" } }));
    // The backlight knob is built inline, with five legends from 0 to 4 at frames 15 to 35 and no
    // unlabelled ticks.
    drawKnobArt (g, { lay::vuBacklightKnob, {}, { { 15, "0" }, { 20, "1" }, { 25, "2" }, { 30, "3" }, { 35, "4" } } });
    drawKnobArt (g, timeKnob (lay::vuHoldTimeKnob, secondsLegends()));
    drawKnobArt (g, overReferenceKnob (lay::vuOverReferenceKnob, "+8VU"));
    drawKnobArt (g, overCountKnob (lay::vuOverCountKnob));

    drawValueWindow (g, { 14, 73, 62, 14 });
    drawValueWindow (g, { 100, 72, 52, 14 });
    drawValueWindow (g, { 59, 147, 52, 14 });
    drawValueWindow (g, { 290, 84, 110, 14 });

    drawPanelLabels (g, lay::vuBackLabels(), 15.0f);
    return panel;
}

juce::Image ppmBackPanel()
{
    // Uses the same drawing order as vuBackPanel, with a different plate split, a return-time knob
    // and five value windows.
    auto panel = panelSurface (geo::stereoPanelWidth, geo::panelHeight, 37);
    juce::Graphics g (panel);

    drawInsetPlate (g, { 6.0f, 5.0f, 270.0f, 157.0f });
    drawInsetPlate (g, { 390.0f, 5.0f, 145.0f, 157.0f });

    drawKnobArt (g, referenceKnob (lay::ppmReferenceKnob));
    drawKnobArt (g, timeKnob (lay::ppmIntegrationKnob, { { 0, "0" }, { 20, "5" }, { 25, "10" }, { 35, "25" }, { 50, "100" } }));
    drawKnobArt (g, timeKnob (lay::ppmHoldTimeKnob, secondsLegends()));
    drawKnobArt (g, timeKnob (lay::ppmReturnKnob, secondsLegends()));
    drawKnobArt (g, overReferenceKnob (lay::ppmOverReferenceKnob, "+8dBu"));
    drawKnobArt (g, overCountKnob (lay::ppmOverCountKnob));

    drawValueWindow (g, { 14, 73, 62, 14 });
    drawValueWindow (g, { 132, 72, 52, 14 });
    drawValueWindow (g, { 187, 147, 52, 14 });
    drawValueWindow (g, { 75, 147, 52, 14 });
    drawValueWindow (g, { 280, 84, 110, 14 });

    drawPanelLabels (g, lay::ppmBackLabels(), 15.0f);
    return panel;
}

namespace
{
// Shared body of both mono back panels: one plate, a single value window at versionArea, then the
// labels.
juce::Image monoBackPanel (unsigned seed, juce::Rectangle<int> versionArea, const std::vector<lay::PanelLabel>& labels)
{
    auto panel = panelSurface (geo::monoPanelWidth, geo::panelHeight, seed);
    juce::Graphics g (panel);
    drawInsetPlate (g, { 6.0f, 5.0f, 262.0f, 157.0f });
    drawValueWindow (g, versionArea);
    drawPanelLabels (g, labels, 17.0f);
    return panel;
}
} // namespace

juce::Image vuMonoBackPanel()
{
    return monoBackPanel (43, { 84, 84, 110, 14 }, lay::vuMonoBackLabels());
}

juce::Image ppmMonoBackPanel()
{
    return monoBackPanel (47, { 82, 84, 110, 14 }, lay::ppmMonoBackLabels());
}

} // namespace velk::art
