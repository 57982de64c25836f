// Front panels: the metal face with its meter windows, captions and product name.

#include "ArtCommon.h"
#include "Artwork.h"
#include "Panel.h"

#include "common/ArtworkGeometry.h"

namespace velk::art
{

namespace geo = velk::geometry;

namespace
{
juce::Rectangle<int> rect (const geo::IntRect& r)
{
    return { r.x, r.y, r.width, r.height };
}

juce::Font captionFont()
{
    return font (Face::condensedBold, 8.5f).withExtraKerningFactor (0.16f);
}

struct FrontLayout
{
    int width;
    juce::Array<juce::Rectangle<int>> windows;
    juce::StringArray channelCaptions;
    juce::Rectangle<int> flipZone;
    juce::Rectangle<int> holdSwitch;
    juce::String product, subtitle;
};

juce::Image frontPanel (const FrontLayout& layout, const juce::Array<juce::Image>& faces)
{
    auto panel = panelSurface (layout.width, geo::panelHeight, 7);
    juce::Graphics g (panel);

    for (int i = 0; i < layout.windows.size(); ++i)
    {
        const auto w = layout.windows[i];
        drawWindowBezel (g, w);
        g.drawImageAt (faces[i], w.getX(), w.getY());
        drawEngravedText (g, layout.channelCaptions[i], captionFont(), static_cast<float> (w.getCentreX()), 6.0f,
                          panelInk::legend);
    }

    const auto zone = layout.flipZone.toFloat().withTrimmedBottom (1.0f);
    drawProductCaption (g, zone, layout.product, layout.subtitle);

    drawEngravedText (g, "HOLD", captionFont(), static_cast<float> (layout.holdSwitch.getX() - 17),
                      static_cast<float> (layout.holdSwitch.getCentreY()), panelInk::legend);
    return panel;
}

FrontLayout stereoLayout (bool midSide, const juce::String& product, const juce::String& subtitle)
{
    FrontLayout l;
    l.width = geo::stereoPanelWidth;
    l.windows = { rect (geo::leftMeterWindow), rect (geo::rightMeterWindow) };
    l.channelCaptions = midSide ? juce::StringArray { "MID", "SIDE" } : juce::StringArray { "LEFT", "RIGHT" };
    l.flipZone = rect (geo::flipZone);
    l.holdSwitch = rect (geo::holdSwitchBounds);
    l.product = product;
    l.subtitle = subtitle;
    return l;
}

FrontLayout monoLayout (const juce::String& product, const juce::String& subtitle)
{
    FrontLayout l;
    l.width = geo::monoPanelWidth;
    l.windows = { rect (geo::monoMeterWindow) };
    l.channelCaptions = { "MONO" };
    l.flipZone = rect (geo::monoFlipZone);
    l.holdSwitch = rect (geo::monoHoldSwitchBounds);
    l.product = product;
    l.subtitle = subtitle;
    return l;
}

// The face a VU front panel shows before the editor draws the chosen backlight frame.
juce::Image defaultVuFace()
{
    return vuBacklitFace (vuFaceAlbedo(), 2);
}
} // namespace

juce::Image vuFrontPanel (bool midSide)
{
    const auto face = defaultVuFace();
    return frontPanel (stereoLayout (midSide, "ORVID", "STEREO VU METER"), { face, face });
}

juce::Image vuMonoFrontPanel()
{
    return frontPanel (monoLayout ("ORVID M", "MONO VU METER"), { defaultVuFace() });
}

juce::Image ppmFrontPanel (bool midSide)
{
    return frontPanel (stereoLayout (midSide, "TARNEL", "STEREO PPM"),
                       { ppmFace (geo::ppmLeftPivotX), ppmFace (geo::ppmRightPivotX) });
}

juce::Image ppmMonoFrontPanel()
{
    return frontPanel (monoLayout ("TARNEL M", "MONO PPM"), { ppmFace (geo::ppmLeftPivotX) });
}

} // namespace velk::art
