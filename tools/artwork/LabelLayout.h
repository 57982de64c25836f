#pragma once

// Where the printed words and numbers of the artwork lie, and how far each may reach.
// The generator draws every label centred on its spot and refuses to write artwork whose
// text leaves the spot's box; the artwork tests measure each label's contrast against the
// panel or face around that box.

#include "FaceLayout.h"

#include "common/ArtworkGeometry.h"

#include <cmath>
#include <vector>

namespace velk::art::layout
{

// A label's centre (image coordinates; meter faces in window coordinates), its turn in
// radians clockwise on screen, and the half extents of the box that holds its text,
// along the text and across it.
struct TextSpot
{
    float x, y;
    float turn;
    float halfLength, halfHeight;
};

// What a label is, for its contrast: scale marks may dim with an unlit VU lamp.
enum class LabelRole
{
    scale,
    label
};

struct FaceLabel
{
    const char* what;
    TextSpot spot;
    LabelRole role;
};

//==============================================================================
// VU face

inline TextSpot vuFaceSpot (double radius, double angle, float halfLength, float halfHeight)
{
    const double cx = geometry::vuPivotX + 0.5, cy = geometry::vuPivotY + 0.5;
    return { static_cast<float> (cx + radius * std::cos (angle)), static_cast<float> (cy - radius * std::sin (angle)),
             static_cast<float> (geometry::pi * 0.5 - angle), halfLength, halfHeight };
}

inline TextSpot vuNumeralSpot (double db)
{
    return vuFaceSpot (vuNumeralRadius, vuAngleForDb (db), 8.0f, 6.0f);
}

constexpr int vuPercentNumerals[] = { 0, 20, 40, 60, 80, 100 };

inline TextSpot vuPercentSpot (int percent)
{
    return vuFaceSpot (vuPercentNumeralRadius, vuAngleForPercent (percent), 9.0f, 4.5f);
}

inline TextSpot vuPercentSignSpot()
{
    auto s = vuFaceSpot (vuPercentNumeralRadius, vuAngleForPercent (100.0) - 0.13, 4.5f, 4.5f);
    s.turn = static_cast<float> (geometry::pi * 0.5 - vuAngleForPercent (100.0));
    return s;
}

inline TextSpot vuPeakSpot()
{
    const auto led = geometry::vuLedArea;
    return { static_cast<float> (led.x - 11), static_cast<float> (led.y + led.height / 2), 0.0f, 10.0f, 4.0f };
}

// The VU face's dark labels, black and red alike. The red zone's numbers belong to the
// scale: with the lamp off they dim like the percent scale.
inline std::vector<FaceLabel> vuFaceLabels()
{
    std::vector<FaceLabel> labels;
    for (auto db : vuNumberedMarks)
        labels.push_back ({ "VU numeral", vuNumeralSpot (db), db > vuRedZoneFromDb ? LabelRole::scale : LabelRole::label });
    for (auto p : vuPercentNumerals)
        labels.push_back ({ "percent numeral", vuPercentSpot (p), LabelRole::scale });
    labels.push_back ({ "percent sign", vuPercentSignSpot(), LabelRole::scale });
    labels.push_back ({ "PEAK", vuPeakSpot(), LabelRole::label });
    return labels;
}

//==============================================================================
// PPM face

constexpr double ppmDbMarkRadius = ppmArcRadius - 9.0;

inline TextSpot ppmFaceSpot (float pivotX, double radius, double angle, bool turned, float halfLength,
                             float halfHeight)
{
    const double cx = geometry::pivotCentre (pivotX), cy = geometry::pivotCentre (geometry::ppmPivotY);
    return { static_cast<float> (cx + radius * std::cos (angle)), static_cast<float> (cy - radius * std::sin (angle)),
             turned ? static_cast<float> (geometry::pi * 0.5 - angle) : 0.0f, halfLength, halfHeight };
}

inline TextSpot ppmNumeralSpot (float pivotX, int mark) // marks 1 .. 7
{
    return ppmFaceSpot (pivotX, ppmNumeralRadius, ppmAngleForDb (ppmMarkDb[mark - 1]), false, 7.0f, 7.0f);
}

inline TextSpot ppmDbMarkSpot (float pivotX, int mark)
{
    return ppmFaceSpot (pivotX, ppmDbMarkRadius, ppmAngleForDb (ppmMarkDb[mark - 1]), true, 8.5f, 4.0f);
}

inline TextSpot ppmUnitSpot (float pivotX)
{
    return { static_cast<float> (geometry::pivotCentre (pivotX)), 93.0f, 0.0f, 33.0f, 4.5f };
}

inline TextSpot ppmOverSpot()
{
    const auto led = geometry::ppmLedArea;
    return { static_cast<float> (led.x - 12), static_cast<float> (led.y + led.height / 2), 0.0f, 10.0f, 4.0f };
}

inline std::vector<FaceLabel> ppmFaceLabels (float pivotX)
{
    std::vector<FaceLabel> labels;
    for (int mark = 1; mark <= 7; ++mark)
    {
        labels.push_back ({ "PPM numeral", ppmNumeralSpot (pivotX, mark), LabelRole::label });
        labels.push_back ({ "dB mark", ppmDbMarkSpot (pivotX, mark), LabelRole::scale });
    }
    labels.push_back ({ "dB rel. reference", ppmUnitSpot (pivotX), LabelRole::label });
    labels.push_back ({ "OVER", ppmOverSpot(), LabelRole::label });
    return labels;
}

//==============================================================================
// Panels

enum class LabelStyle
{
    caption,   // a control's name on a back panel
    channel,   // a meter window's name, or a front panel's control
    unit,      // a unit beside a knob's legends
    product,   // maker and product name
    subtitle,  // the line under the product name
    hint,      // how to turn the panel over
    turnSign,  // the sign on a front panel's name plate that it turns the panel over
    note       // a sentence on a mono back panel
};

struct PanelLabel
{
    const char* text;
    LabelStyle style;
    TextSpot spot;
};

inline PanelLabel panelLabel (const char* text, LabelStyle style, float x, float y, float halfLength,
                              float halfHeight)
{
    return { text, style, { x, y, 0.0f, halfLength, halfHeight } };
}

// Knob positions on the back panels (the knob's bounds' origin).
struct KnobOrigin
{
    int x, y;
};

constexpr KnobOrigin vuReferenceKnob { 24, 34 }, vuIntegrationKnob { 105, 33 }, vuBacklightKnob { 195, 33 },
                     vuHoldTimeKnob { 64, 108 }, vuOverReferenceKnob { 434, 33 }, vuOverCountKnob { 475, 109 };
constexpr KnobOrigin ppmReferenceKnob { 24, 34 }, ppmIntegrationKnob { 136, 33 }, ppmHoldTimeKnob { 80, 109 },
                     ppmReturnKnob { 192, 109 }, ppmOverReferenceKnob { 418, 33 }, ppmOverCountKnob { 475, 109 };

constexpr float knobCaptionY = 14.0f;
constexpr float lowerKnobCaptionY = 92.0f;

inline float knobCentre (KnobOrigin k)
{
    return static_cast<float> (k.x) + 21.5f;
}

inline PanelLabel knobCaption (const char* text, KnobOrigin k, float y, float halfLength)
{
    return panelLabel (text, LabelStyle::caption, knobCentre (k), y, halfLength, 4.5f);
}

// The product name and the line below it, centred on one column.
inline void addProductLabels (std::vector<PanelLabel>& labels, const char* product, const char* subtitle, float cx,
                              float nameY, float nameHalfLength, float subtitleY, float subtitleHalfLength,
                              float subtitleHalfHeight)
{
    labels.push_back (panelLabel (product, LabelStyle::product, cx, nameY, nameHalfLength, 7.0f));
    labels.push_back (panelLabel (subtitle, LabelStyle::subtitle, cx, subtitleY, subtitleHalfLength,
                                  subtitleHalfHeight));
}

// A turning arrow: the name plate turns the panel over.
constexpr const char* turnSign = "\xe2\x86\xbb"; // U+21BB, UTF-8

// Front panels: window captions above the meters, the hold switch's name, the product name
// in the zone that turns the panel over, and the sign that it does.
inline std::vector<PanelLabel> stereoFrontLabels (bool midSide, const char* product, const char* subtitle)
{
    std::vector<PanelLabel> labels {
        panelLabel (midSide ? "MID" : "LEFT", LabelStyle::channel, 137.0f, 6.0f, 22.0f, 4.5f),
        panelLabel (midSide ? "SIDE" : "RIGHT", LabelStyle::channel, 402.0f, 6.0f, 22.0f, 4.5f),
        panelLabel ("HOLD", LabelStyle::channel, 416.0f, 154.0f, 13.0f, 4.5f),
    };
    addProductLabels (labels, product, subtitle, 273.0f, 150.0f, 50.0f, 160.5f, 44.0f, 3.5f);
    labels.push_back (panelLabel (turnSign, LabelStyle::turnSign, 322.0f, 159.5f, 6.0f, 6.0f));
    return labels;
}

inline std::vector<PanelLabel> monoFrontLabels (const char* product, const char* subtitle)
{
    std::vector<PanelLabel> labels {
        panelLabel ("MONO", LabelStyle::channel, 137.0f, 6.0f, 22.0f, 4.5f),
        panelLabel ("HOLD", LabelStyle::channel, 150.0f, 154.0f, 13.0f, 4.5f),
    };
    addProductLabels (labels, product, subtitle, 64.5f, 150.0f, 52.0f, 160.5f, 48.0f, 3.5f);
    labels.push_back (panelLabel (turnSign, LabelStyle::turnSign, 115.0f, 159.5f, 6.0f, 6.0f));
    return labels;
}

inline void addSetUpBlock (std::vector<PanelLabel>& labels, const char* product, float cx)
{
    addProductLabels (labels, product, "SET-UP", cx, 47.0f, 55.0f, 62.0f, 20.0f, 4.5f);
    labels.push_back (panelLabel ("CLICK THE PANEL TO TURN BACK", LabelStyle::hint, cx, 118.0f, 56.0f, 4.0f));
}

inline std::vector<PanelLabel> vuBackLabels()
{
    std::vector<PanelLabel> labels {
        knobCaption ("REFERENCE", vuReferenceKnob, knobCaptionY, 26.0f),
        knobCaption ("INTEGRATION", vuIntegrationKnob, knobCaptionY, 30.0f),
        knobCaption ("BACKLIGHT", vuBacklightKnob, knobCaptionY, 24.0f),
        knobCaption ("OVER REF", vuOverReferenceKnob, knobCaptionY, 22.0f),
        knobCaption ("OVER COUNT", vuOverCountKnob, lowerKnobCaptionY, 28.0f),
        panelLabel ("dBFS", LabelStyle::unit, knobCentre (vuOverReferenceKnob), 82.0f, 11.0f, 4.5f),
        // The integration readout sits above the hold knob, so its caption goes to the side.
        panelLabel ("HOLD", LabelStyle::caption, 35.0f, 124.0f, 13.0f, 4.5f),
        panelLabel ("TIME", LabelStyle::caption, 35.0f, 134.0f, 13.0f, 4.5f),
        panelLabel ("VU TYPE", LabelStyle::caption, 172.5f, 130.0f, 20.0f, 4.5f),
        panelLabel ("MS MID", LabelStyle::caption, 250.0f, 130.0f, 20.0f, 4.5f),
    };
    addSetUpBlock (labels, "ORVID", 345.0f);
    return labels;
}

inline std::vector<PanelLabel> ppmBackLabels()
{
    std::vector<PanelLabel> labels {
        knobCaption ("REFERENCE", ppmReferenceKnob, knobCaptionY, 26.0f),
        knobCaption ("INTEGRATION", ppmIntegrationKnob, knobCaptionY, 30.0f),
        knobCaption ("HOLD TIME", ppmHoldTimeKnob, lowerKnobCaptionY, 24.0f),
        knobCaption ("RETURN", ppmReturnKnob, lowerKnobCaptionY, 20.0f),
        knobCaption ("OVER REF", ppmOverReferenceKnob, knobCaptionY, 22.0f),
        knobCaption ("OVER COUNT", ppmOverCountKnob, lowerKnobCaptionY, 28.0f),
        panelLabel ("dBFS", LabelStyle::unit, knobCentre (ppmOverReferenceKnob), 82.0f, 11.0f, 4.5f),
        panelLabel ("MS MID", LabelStyle::caption, 235.0f, 14.0f, 20.0f, 4.5f),
    };
    addSetUpBlock (labels, "TARNEL", 335.0f);
    return labels;
}

inline std::vector<PanelLabel> monoBackLabels (const char* product, const char* kind, float cx, const char* firstNote,
                                               const char* secondNote)
{
    std::vector<PanelLabel> labels;
    addProductLabels (labels, product, kind, cx, 38.0f, 70.0f, 56.5f, 88.0f, 4.5f);
    labels.push_back (panelLabel (firstNote, LabelStyle::note, cx, 116.0f, 100.0f, 5.0f));
    labels.push_back (panelLabel (secondNote, LabelStyle::note, cx, 127.0f, 100.0f, 5.0f));
    labels.push_back (panelLabel ("CLICK THE PANEL TO TURN BACK", LabelStyle::hint, cx, 152.0f, 56.0f, 4.0f));
    return labels;
}

inline std::vector<PanelLabel> vuMonoBackLabels()
{
    return monoBackLabels ("ORVID M", "MONO VU METER", 139.0f, "Reference, integration, hold time, overs",
                           "and backlight follow the set-up of Velk Orvid.");
}

inline std::vector<PanelLabel> ppmMonoBackLabels()
{
    return monoBackLabels ("TARNEL M", "MONO PEAK PROGRAMME METER", 137.0f,
                           "Reference, integration, hold and return times",
                           "and overs follow the set-up of Velk Tarnel.");
}

// The smallest contrast ratio a label must have against the surface around it.
constexpr double leastLabelContrast = 4.5;
constexpr double leastUnlitScaleContrast = 3.0; // scale marks on a VU face with its lamp off

} // namespace velk::art::layout
