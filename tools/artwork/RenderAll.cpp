// The full set of embedded images, by the identifiers the products use.

#include "Artwork.h"

#include "common/ArtworkGeometry.h"

namespace velk::art
{

// Returns each embedded image under the name that renderProofSheets looks up.
std::vector<NamedImage> renderAll()
{
    // Each back panel is rendered once, then used both as its own image and as the background for
    // its mid-attenuation strip.
    const auto vuBack = vuBackPanel();
    const auto ppmBack = ppmBackPanel();

    return {
        { "ledStrip", vuLedStrip() },
        { "knobStrip", knobStrip() },
        { "helpButtonStrip", helpButtonStrip() },
        { "typeButtonStrip", typeButtonStrip() },
        { "lrmsButtonStrip", lrmsButtonStrip() },
        { "holdSwitchStrip", holdSwitchStrip() },
        { "midAttenStrip", midAttenStrip (vuBack) },
        { "frontLrImage", vuFrontPanel (false) },
        { "frontMsImage", vuFrontPanel (true) },
        { "backlightImage", backlightStrip() },
        { "backPanelImage", vuBack },
        { "ppmLedStrip", ppmLedStrip (ppmFace (velk::geometry::ppmLeftPivotX)) },
        { "ppmFrontLrImage", ppmFrontPanel (false) },
        { "ppmFrontMsImage", ppmFrontPanel (true) },
        { "ppmBackPanelImage", ppmBack },
        { "ppmMidAttenStrip", ppmMidAttenStrip (ppmBack) },
        { "monoFrontImage", vuMonoFrontPanel() },
        { "monoBackImage", vuMonoBackPanel() },
        { "monoPpmFrontImage", ppmMonoFrontPanel() },
        { "monoPpmBackImage", ppmMonoBackPanel() },
    };
}

} // namespace velk::art
