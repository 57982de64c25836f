// Front panels: the metal face with its meter windows, captions and product name.

#include "ArtCommon.h"
#include "Artwork.h"
#include "Panel.h"

#include "common/ArtworkGeometry.h"

#include <vector>

namespace velk::art
{

namespace geo = velk::geometry;

namespace
{
// Copies the shared geometry rectangle into a JUCE rectangle field by field.
juce::Rectangle<int> rect (const geo::IntRect& r)
{
    return { r.x, r.y, r.width, r.height };
}

// windows and the faces passed to frontPanel are matched by index.
struct FrontLayout
{
    int width;
    juce::Array<juce::Rectangle<int>> windows;
    std::vector<velk::art::layout::PanelLabel> labels;
};

// faces must hold at least as many images as layout.windows. Each face is drawn unscaled at its
// window's top-left corner, after its bezel, so the face lies on top of the bezel.
juce::Image frontPanel (const FrontLayout& layout, const juce::Array<juce::Image>& faces)
{
    auto panel = panelSurface (layout.width, geo::panelHeight, 7);
    juce::Graphics g (panel);

    for (int i = 0; i < layout.windows.size(); ++i)
    {
        const auto w = layout.windows[i];
        drawWindowBezel (g, w);
        g.drawImageAt (faces[i], w.getX(), w.getY());
    }

    drawPanelLabels (g, layout.labels, 13.0f);
    return panel;
}

FrontLayout stereoLayout (bool midSide, const char* product, const char* subtitle)
{
    return { geo::stereoPanelWidth, { rect (geo::leftMeterWindow), rect (geo::rightMeterWindow) },
             velk::art::layout::stereoFrontLabels (midSide, product, subtitle) };
}

FrontLayout monoLayout (const char* product, const char* subtitle)
{
    return { geo::monoPanelWidth, { rect (geo::monoMeterWindow) },
             velk::art::layout::monoFrontLabels (product, subtitle) };
}

// The face a VU front panel shows before the editor draws the chosen backlight frame.
juce::Image defaultVuFace()
{
    // Renders the face art and picks backlit frame 2 of it.
    return vuBacklitFace (vuFaceAlbedo(), 2);
}
} // namespace

juce::Image vuFrontPanel (bool midSide)
{
    // The face is rendered once and the same image is used for both windows.
    const auto face = defaultVuFace();
    return frontPanel (stereoLayout (midSide, "ORVID", "STEREO VU METER"), { face, face });
}

juce::Image vuMonoFrontPanel()
{
    return frontPanel (monoLayout ("ORVID M", "MONO VU METER"), { defaultVuFace() });
}

juce::Image ppmFrontPanel (bool midSide)
{
    // Each PPM face is rendered for its own needle pivot x, left and right.
    return frontPanel (stereoLayout (midSide, "TARNEL", "STEREO PPM"),
                       { ppmFace (geo::ppmLeftPivotX), ppmFace (geo::ppmRightPivotX) });
}

juce::Image ppmMonoFrontPanel()
{
    return frontPanel (monoLayout ("TARNEL M", "MONO PPM"), { ppmFace (geo::ppmLeftPivotX) });
}

} // namespace velk::art
