/*
 * Tests COldVuMeter2, the needle meter of the stereo front panel, by setting its values and
 * checking what it stores, what it paints and what it asks to repaint. Painted images are measured
 * pixel by pixel: the needle's angle, width and colour, the red hold needle's radii, and which
 * frame of the LED strip shows. Repaint requests are caught in two ways: as an ordered list by
 * RecordedMeter's RepaintRecorder, or on a RepaintScreen that paints only the requested areas over
 * the face, so that any stale pixel shows. Some tests save their pictures with saveRender,
 * composed onto the face by onFace.
 */
#include "common/PpmNeedleMeter.h"

#include "GuiTestSupport.h"
#include "NeedleStroke.h"
#include "RepaintRecorder.h"
#include "RepaintScreen.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using velk::tarnel::COldVuMeter2;
using Area = juce::Rectangle<int>;

// NaN and infinity are inputs whose clamping the tests check; exact comparisons against them are
// never made.
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

const Area lowBand { 20, 28, 120, 87 };
const Area middleBand { 70, 28, 110, 87 };
const Area highBand { 120, 28, 115, 87 };
const Area wholeBand { 18, 28, 217, 87 };
const Area ledArea { 210, 14, 20, 20 };

using velk::test::degrees;
using velk::test::radians;
using velk::test::RepaintRecorder;

// The two meters of the stereo front panel differ in their pivot's x.
struct Placement
{
    const char* name;
    float pivotX;
    int faceX; // where the meter sits on the face
};

// The two meters' pivots are one pixel apart. measureStroke is given pivotX + 0.5, the pixel
// centre, so the left meter is measured at 126.5 and the right at 127.5.
const Placement leftPlacement { "left meter", 126.0f, 12 };
const Placement rightPlacement { "right meter", 127.0f, 277 };

std::unique_ptr<COldVuMeter2> makeMeter (const Placement& placement)
{
    // The second argument, 149.8, is the pivot y that measureStroke also assumes. The other
    // numbers are passed through unchanged.
    auto meter = std::make_unique<COldVuMeter2> (placement.pivotX, 149.8f, 3.0f, 121.0f, 108.0f, 121.0f);
    meter->setSize (250, 115);
    meter->setVisible (true);
    return meter;
}

struct RecordedMeter
{
    // Every repaint request reaches the installed RepaintRecorder, which appends it to requested.
    // Clearing the list afterwards drops anything recorded during setup, so each case's list holds
    // only what its own refresh asked for.
    RecordedMeter()
    {
        meter->setCachedComponentImage (new RepaintRecorder (requested));
        requested.clear();
    }

    std::unique_ptr<COldVuMeter2> meter = makeMeter (leftPlacement);
    std::vector<Area> requested;
};

// The meter over its window of the face, as the front panel shows it.
class MeterOnFace : public juce::Component
{
public:
    // placement is stored by reference, so the Placement passed in must outlive this component;
    // both placements are globals. It is declared before face and meter, and members are set up in
    // declaration order, so it is already bound when makeMeter reads it.
    explicit MeterOnFace (const Placement& placementToUse) : placement (placementToUse)
    {
        setSize (250, 115);
        addAndMakeVisible (*meter);
    }

    // The face is drawn shifted by the meter's place on it, so the meter's own window of the face
    // lands at this component's origin.
    void paint (juce::Graphics& g) override { g.drawImageAt (face, -placement.faceX, -16); }

    const Placement& placement;
    const juce::Image face = velk::test::decodePng (VelkArt::ppmFrontLrImage_png, VelkArt::ppmFrontLrImage_pngSize);
    std::unique_ptr<COldVuMeter2> meter = makeMeter (placement);
};

//==============================================================================
// Pixel analysis of a needle drawn on a transparent ground.

double lightCover (juce::Colour c)
{
    // Only light pixels count, those with green above 120. Each counts by its alpha, so an
    // antialiased edge adds a fraction of a pixel.
    return c.getGreen() > 120 ? c.getFloatAlpha() : 0.0;
}

double redCover (juce::Colour c)
{
    // Only strongly red pixels count, by their alpha. The pale needle never passes this test, so a
    // red measurement sees only the hold needle.
    return c.getRed() > 150 && c.getGreen() < 60 && c.getBlue() < 60 ? c.getFloatAlpha() : 0.0;
}

using Stroke = velk::test::NeedleStroke;

// Pixels of the stroke around a meter's pivot, outside the LED area.
Stroke measureStroke (const juce::Image& image, const std::function<double (juce::Colour)>& cover,
                      double centreX, double expectedDegrees, double fromRadius = 95.0, double toRadius = 105.0)
{
    // The pivot's y, 149.8, moved half a pixel to the pixel centre as centreX is. The default
    // radii 95 to 105 sample the width along the needle's middle, away from both the pivot and the
    // hold needle's 108 to 121.
    const double centreY = 149.8f + 0.5;
    return velk::test::measureNeedleStroke (image, cover, { centreX, centreY }, ledArea, expectedDegrees, fromRadius,
                                            toRadius);
}

// Colours of the pixels that a stroke covers fully.
std::vector<juce::uint32> fullyCoveredColours (const juce::Image& image, const std::function<double (juce::Colour)>& cover)
{
    // This holds the distinct ARGB values of fully opaque covered pixels. The linear search keeps
    // each value once; with a single needle colour the list stays one or two long.
    std::vector<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (cover (c) > 0.0 && c.getAlpha() == 255
                && std::find (colours.begin(), colours.end(), c.getARGB()) == colours.end())
                colours.push_back (c.getARGB());
        }

    return colours;
}

juce::Image onFace (const juce::Image& meterImage)
{
    // This composes the picture for saved renders only; nothing is measured on it. The offsets −12
    // and −16 are the left meter's place on the face, as in MeterOnFace.
    const auto face = velk::test::decodePng (VelkArt::ppmFrontLrImage_png, VelkArt::ppmFrontLrImage_pngSize);
    juce::Image composed (juce::Image::ARGB, meterImage.getWidth(), meterImage.getHeight(), true);
    juce::Graphics g (composed);
    g.drawImageAt (face, -12, -16);
    g.drawImageAt (meterImage, 0, 0);
    return composed;
}

struct PpmNeedleMeter : ::testing::Test
{
    juce::Image paintMeter() { return velk::test::render (*meter); }

    std::unique_ptr<COldVuMeter2> meter = makeMeter (leftPlacement);
    const juce::Image ledStrip = velk::test::decodePng (VelkArt::ppmLedStrip_png, VelkArt::ppmLedStrip_pngSize);
    // leftPlacement's pivot x 126, plus half a pixel.
    static constexpr double leftCentreX = 126.5;
};

//==============================================================================
TEST_F (PpmNeedleMeter, StartsAtRestWithItsOwnLedStrip)
{
    // The meter rests at 0.19 before any value arrives. The painted values match the stored ones,
    // so nothing is pending repaint.
    EXPECT_EQ (meter->needleValue, 0.19f);
    EXPECT_EQ (meter->holdValue, 0.19f);
    EXPECT_EQ (meter->paintedNeedleValue, 0.19f);
    EXPECT_EQ (meter->paintedHoldValue, 0.19f);
    EXPECT_EQ (meter->ledState, -1);
    EXPECT_FALSE (meter->showHoldNeedle);
    EXPECT_FALSE (meter->holdResetRequested);
    EXPECT_FALSE (meter->ledResetRequested);
    ASSERT_TRUE (meter->ledImage.isValid());
    EXPECT_EQ (meter->ledImage.getWidth(), 20);
    EXPECT_EQ (meter->ledImage.getHeight(), 60);
    // The strip is 20 by 60, three 20×20 frames, and the meter holds a copy identical to the
    // decoded art.
    EXPECT_TRUE (velk::test::sameArea (meter->ledImage, { 0, 0 }, ledStrip, ledStrip.getBounds()));
}

TEST_F (PpmNeedleMeter, StoresValuesWithinTheScale)
{
    struct Case
    {
        const char* name;
        float needle, led, hold;
        float storedNeedle, storedHold;
        int storedLed;
    };

    // From these cases, needle and hold are clamped to 0.16 through 32. NaN, zero, negative, tiny
    // and −infinity values all become 0.16, and +infinity becomes 32. The LED state truncates
    // toward zero and is not clamped: 2 stays 2.
    const Case cases[] = {
        { "NaN needle and hold", notANumber, -1.0f, notANumber, 0.16f, 0.16f, -1 },
        { "above the top", 100.0f, 1.0f, 32.0f, 32.0f, 32.0f, 1 },
        { "both ends kept", 0.16f, 0.0f, 32.0f, 0.16f, 32.0f, 0 },
        { "just below the bottom", 0.15999999f, 0.0f, 0.15999999f, 0.16f, 0.16f, 0 },
        { "zero and negative", 0.0f, 0.0f, -2.0f, 0.16f, 0.16f, 0 },
        { "tiny values", 1.0e-9f, 0.0f, 1.0e-8f, 0.16f, 0.16f, 0 },
        { "infinities", infinity, 0.0f, -infinity, 32.0f, 0.16f, 0 },
        { "inside", 1.0f, 0.0f, 6.25f, 1.0f, 6.25f, 0 },
        { "LED 0.9 truncates to 0", 1.0f, 0.9f, 1.0f, 1.0f, 1.0f, 0 },
        { "LED -0.5 truncates to 0", 1.0f, -0.5f, 1.0f, 1.0f, 1.0f, 0 },
        { "LED -1.5 truncates to -1", 1.0f, -1.5f, 1.0f, 1.0f, 1.0f, -1 },
        { "LED 2 is kept", 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The flag is set before each call so the check after it shows that setMeterValues leaves
        // it alone.
        meter->showHoldNeedle = true;
        meter->setMeterValues (c.needle, c.led, c.hold);
        EXPECT_EQ (meter->needleValue, c.storedNeedle);
        EXPECT_EQ (meter->holdValue, c.storedHold);
        EXPECT_EQ (meter->ledState, c.storedLed);
        EXPECT_TRUE (meter->showHoldNeedle) << "the refresh alone shows and hides the hold needle";
    }
}

TEST_F (PpmNeedleMeter, AnLedStateThatIsNoNumberDrawsNoLed)
{
    meter->setMeterValues (1.0f, notANumber, 1.0f);
    // The stored state is left unchecked beyond not being one of the three drawn states, and the
    // test requires that nothing is drawn in the LED area.
    EXPECT_NE (meter->ledState, -1);
    EXPECT_NE (meter->ledState, 0);
    EXPECT_NE (meter->ledState, 1);
    EXPECT_TRUE (velk::test::isBlank (paintMeter(), ledArea));
}

TEST_F (PpmNeedleMeter, RepaintsTheBandsOfOldAndNewNeedlePositions)
{
    struct Case
    {
        const char* name;
        float paintedNeedle, needle;
        bool holdShown;
        float paintedHold, hold;
        std::vector<Area> expected; // needle, LED, then hold needle
    };

    // Each case forces the painted and current values directly. For example, "middle from 0.5"
    // goes from 0.5 to 1.0: both are in 0.5 up to below 1.1, so only middleBand is asked for. The
    // hold values are ignored when holdShown is false.
    const Case cases[] = {
        { "high band, hold shown", 1.2f, 1.3f, true, 1.2f, 1.3f, { highBand, ledArea, highBand } },
        { "middle to high", 1.0f, 1.2f, true, 1.0f, 1.2f, { wholeBand, ledArea, wholeBand } },
        { "low band", 0.2f, 0.4f, false, 0.2f, 0.4f, { lowBand, ledArea } },
        { "low to middle", 0.3f, 0.6f, false, 0.3f, 0.3f, { wholeBand, ledArea } },
        { "middle from 0.5", 0.5f, 1.0f, false, 0.3f, 0.3f, { middleBand, ledArea } },
        { "just below 0.5 is low", 0.49999997f, 0.16f, false, 0.3f, 0.3f, { lowBand, ledArea } },
        { "1.1 is high", 1.1f, 32.0f, false, 0.3f, 0.3f, { highBand, ledArea } },
        { "just below 1.1 is middle", 1.0999999f, 0.5f, false, 0.3f, 0.3f, { middleBand, ledArea } },
        { "painted NaN", notANumber, 0.3f, false, 0.3f, 0.3f, { wholeBand, ledArea } },
        { "hold in its own band", 0.3f, 0.4f, true, 0.6f, 0.9f, { lowBand, ledArea, middleBand } },
        { "hold crossing bands", 6.25f, 2.0f, true, 0.3f, 1.5f, { highBand, ledArea, wholeBand } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh recorded meter per case, so requests and painted values never carry over from
        // one case to the next.
        RecordedMeter each;
        auto& fresh = *each.meter;

        fresh.paintedNeedleValue = c.paintedNeedle;
        fresh.paintedHoldValue = c.paintedHold;
        fresh.needleValue = c.needle;
        fresh.holdValue = c.hold;
        fresh.showHoldNeedle = c.holdShown;
        fresh.repaintNeedleAreas();

        EXPECT_EQ (each.requested, c.expected);
        // After the repaint request, the painted values catch up with the current ones, so the
        // next refresh compares against them.
        EXPECT_EQ (fresh.paintedNeedleValue, c.needle);
        EXPECT_EQ (fresh.paintedHoldValue, c.hold);
    }
}

TEST_F (PpmNeedleMeter, HidingTheHoldNeedleRepaintsItsLastBandOnce)
{
    struct Case
    {
        const char* name;
        float shownHold, hiddenHold;
        Area lastHoldBand;
    };

    const Case cases[] = {
        { "hidden from the low band", 0.3f, 6.0f, lowBand },
        { "hidden from the middle band", 0.8f, 0.2f, middleBand },
        { "hidden from the high band", 6.25f, 0.2f, highBand },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordedMeter each;
        auto& fresh = *each.meter;

        fresh.showHoldNeedle = true;
        // Two refreshes settle the painted values on the shown hold before the requests are
        // cleared.
        fresh.setMeterValues (0.3f, 0.0f, c.shownHold);
        fresh.repaintNeedleAreas();
        fresh.repaintNeedleAreas();
        each.requested.clear();

        fresh.showHoldNeedle = false;
        // The hold changes while hidden, for example 0.3 to 6.0 in the first case. The request is
        // still for the band last painted, lowBand, not the new value's band. The following
        // refresh asks for no hold band at all.
        fresh.setMeterValues (0.3f, 0.0f, c.hiddenHold);
        fresh.repaintNeedleAreas();
        EXPECT_EQ (each.requested, (std::vector<Area> { lowBand, ledArea, c.lastHoldBand }));
        EXPECT_EQ (fresh.paintedHoldValue, c.hiddenHold);

        each.requested.clear();
        fresh.repaintNeedleAreas();
        EXPECT_EQ (each.requested, (std::vector<Area> { lowBand, ledArea }));
    }
}

TEST_F (PpmNeedleMeter, NeedleFollowsTheLogarithmicScale)
{
    struct Case
    {
        float value;
        double degrees;
    };

    // These angles fit 89.69 − 32.57·ln(value) degrees. For 0.5, ln 0.5 = −0.693, so the angle is
    // 89.69 + 22.58 = 112.27. The values 0.16 and 6.25 multiply to 1, so they lie 59.69° either
    // side of 89.69. Above 6.25 the needle stays at 30.
    const Case cases[] = {
        { 0.16f, 149.38 }, { 0.19f, 143.78 }, { 0.5f, 112.27 }, { 1.0f, 89.69 },
        { 1.1f, 86.59 },   { 6.25f, 30.0 },   { 32.0f, 30.0 },
    };

    std::vector<juce::Image> sheet;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // An LED state of 2 draws nothing. The hold needle stays hidden because showHoldNeedle
        // starts false.
        meter->setMeterValues (c.value, 2.0f, c.value); // no LED; hold needle hidden
        const auto image = paintMeter();
        sheet.push_back (onFace (image));

        const auto stroke = measureStroke (image, lightCover, leftCentreX, c.degrees);
        // The coverage floor makes sure a needle was found before its angle, offset, radius and
        // width are checked.
        ASSERT_GT (stroke.coverage, 100.0);
        EXPECT_NEAR (stroke.angle, c.degrees, 0.1);
        EXPECT_NEAR (stroke.offset, 0.0, 0.15);
        EXPECT_NEAR (stroke.outerRadius, 121.0, 1.0);
        EXPECT_NEAR (stroke.width, 2.4, 0.15);
        EXPECT_EQ (measureStroke (image, redCover, leftCentreX, c.degrees).coverage, 0.0);
        // Every fully opaque needle pixel has one and the same colour, so only the edges blend.
        EXPECT_EQ (fullyCoveredColours (image, lightCover),
                   std::vector<juce::uint32> { juce::Colour (229, 218, 202).getARGB() });
    }

    velk::test::saveRender (velk::test::sideBySide (sheet), "ppm_meter_needle_law");
}

TEST_F (PpmNeedleMeter, RightMeterTurnsAboutAPivotOnePixelFurtherRight)
{
    auto right = makeMeter (rightPlacement);
    right->setMeterValues (1.0f, 2.0f, 1.0f);
    const auto image = velk::test::render (*right);

    EXPECT_NEAR (measureStroke (image, lightCover, 127.5, 89.69).angle, 89.69, 0.1);
    EXPECT_NEAR (measureStroke (image, lightCover, 127.5, 89.69).offset, 0.0, 0.15);
    meter->setMeterValues (1.0f, 2.0f, 1.0f);
    // The left meter's needle, measured about the right meter's pivot, lies about one pixel off
    // that line. This shows the two pivots really differ.
    EXPECT_NEAR (measureStroke (paintMeter(), lightCover, 127.5, 89.69).offset, -1.0, 0.15);
}

TEST_F (PpmNeedleMeter, NaNValuesRestTheNeedleAtTheBottomOfTheScaleNotAtTheStop)
{
    meter->showHoldNeedle = true;
    meter->setMeterValues (notANumber, -1.0f, notANumber);
    const auto image = paintMeter();

    // A NaN needle shows at 0.16's angle of 149.38°, the same as the clamped value.
    EXPECT_NEAR (measureStroke (image, lightCover, leftCentreX, 149.38).angle, 149.38, 0.1);
    EXPECT_NEAR (measureStroke (image, redCover, leftCentreX, 149.38, 110.0, 119.0).angle, 149.38, 0.15);
    // A state of −1 shows frame 0 of the strip.
    EXPECT_EQ (velk::test::matchingFrames (image, ledArea.getPosition(), ledStrip, 20, 20), std::vector<int> { 0 });
}

TEST_F (PpmNeedleMeter, HoldNeedleIsPureRedOverItsOwnRadii)
{
    meter->showHoldNeedle = true;
    meter->setMeterValues (0.16f, 1.0f, 1.0f);
    const auto image = paintMeter();
    velk::test::saveRender (onFace (image), "ppm_meter_hold_needle");

    // The hold needle is sampled between 110 and 119, inside its own radii and beyond the needle's
    // measuring band.
    const auto hold = measureStroke (image, redCover, leftCentreX, 89.69, 110.0, 119.0);
    EXPECT_NEAR (hold.angle, 89.69, 0.15);
    EXPECT_NEAR (hold.width, 2.8, 0.15);
    EXPECT_NEAR (hold.innerRadius, 108.0, 1.0);
    EXPECT_NEAR (hold.outerRadius, 121.0, 1.0);
    EXPECT_EQ (fullyCoveredColours (image, redCover), std::vector<juce::uint32> { 0xffff0000 });
    EXPECT_NEAR (measureStroke (image, lightCover, leftCentreX, 149.38).angle, 149.38, 0.1);

    meter->showHoldNeedle = false;
    // Clearing the flag without any new values is enough for the next paint to drop the red.
    EXPECT_EQ (measureStroke (paintMeter(), redCover, leftCentreX, 89.69).coverage, 0.0);
}

TEST_F (PpmNeedleMeter, HoldNeedleLiesOverTheNeedle)
{
    meter->showHoldNeedle = true;
    // Both needles land on the 30° stop: 6.25 reaches it and 32 is clamped to it.
    meter->setMeterValues (6.25f, 2.0f, 32.0f);
    const auto image = paintMeter();

    // Where both stand at the 30 degree stop, the outer part is red only.
    const auto hold = measureStroke (image, redCover, leftCentreX, 30.0, 110.0, 119.0);
    EXPECT_NEAR (hold.width, 2.8, 0.15);
    const auto needle = measureStroke (image, lightCover, leftCentreX, 30.0);
    EXPECT_NEAR (needle.angle, 30.0, 0.1);
    // The light needle's outer reach, about 121 elsewhere, ends before 109 here, because the red
    // hold needle covers it from radius 108 outward.
    EXPECT_LT (needle.outerRadius, 109.0);
}

TEST_F (PpmNeedleMeter, LedShowsTheFrameOfItsState)
{
    struct Case
    {
        float state;
        int frame; // -1: nothing drawn
    };

    // From these cases, states −1, 0 and 1 show frames 0, 1 and 2, the state truncated first, so
    // 0.9 and −0.5 show frame 1. States 2 and −2 draw nothing.
    const Case cases[] = { { -1.0f, 0 }, { 0.0f, 1 }, { 1.0f, 2 }, { 0.9f, 1 }, { -0.5f, 1 }, { 2.0f, -1 }, { -2.0f, -1 } };
    std::vector<juce::Image> sheet;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        meter->setMeterValues (0.16f, c.state, 0.16f);
        const auto image = paintMeter();
        sheet.push_back (onFace (image).getClippedImage (ledArea));

        if (c.frame < 0)
            EXPECT_TRUE (velk::test::isBlank (image, ledArea));
        else
            EXPECT_EQ (velk::test::matchingFrames (image, ledArea.getPosition(), ledStrip, 20, 20),
                       std::vector<int> { c.frame });
    }

    velk::test::saveRender (velk::test::sideBySide (sheet), "ppm_meter_led_states");
}

TEST_F (PpmNeedleMeter, AnyPressRaisesBothRequestsAndNothingElse)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        juce::Point<float> position;
    };

    const Case cases[] = {
        { "left button on the scale", juce::ModifierKeys::leftButtonModifier, { 125.0f, 60.0f } },
        { "right button in a corner", juce::ModifierKeys::rightButtonModifier, { 0.0f, 0.0f } },
        { "with Shift on the LED", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                       | juce::ModifierKeys::shiftModifier), { 220.0f, 24.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto fresh = makeMeter (leftPlacement);
        fresh->setMeterValues (0.7f, 0.0f, 0.9f);

        fresh->mouseDown (velk::test::mouseEvent (*fresh, c.position, c.mods, c.position, false));
        // Pressing twice shows that a repeated press changes nothing more.
        fresh->mouseDown (velk::test::mouseEvent (*fresh, c.position, c.mods, c.position, false));

        EXPECT_TRUE (fresh->holdResetRequested);
        EXPECT_TRUE (fresh->ledResetRequested);
        EXPECT_EQ (fresh->needleValue, 0.7f);
        EXPECT_EQ (fresh->holdValue, 0.9f);
        // The LED state stays 0 after the presses. The requests are only flags here; neither the
        // values nor the LED are reset by the press itself.
        EXPECT_EQ (fresh->ledState, 0);
    }
}

//==============================================================================
// Values on both sides of every band edge and at both ends of the scale.
const float sweepValues[] = { 0.16f, 0.3f, 0.49999997f, 0.5f, 0.8f, 1.0999999f, 1.1f, 2.0f, 6.25f, 32.0f };

TEST (PpmNeedleMeterRepaint, LeavesNoStalePixelsAcrossEveryBandTransition)
{
    // There are 10 sweep values. Each ordered pair from × to is visited, with both of its values,
    // giving 200 steps per placement.
    constexpr int count = (int) std::size (sweepValues);

    for (const auto* placement : { &leftPlacement, &rightPlacement })
    {
        SCOPED_TRACE (placement->name);
        MeterOnFace onFace (*placement);
        auto& meter = *onFace.meter;
        velk::test::RepaintScreen screen (onFace);

        meter.showHoldNeedle = true;
        meter.setMeterValues (sweepValues[0], -1.0f, sweepValues[0]);
        meter.repaintNeedleAreas();
        screen.paintAll();

        int step = 0;

        // Every needle move from one sweep value to every other, with the hold needle
        // moving the other way and shown or hidden in turn, and the LED changing state.
        for (int from = 0; from < count; ++from)
            for (int to = 0; to < count; ++to)
                for (const int index : { from, to })
                {
                    ++step;
                    const float needle = sweepValues[index];
                    // The hold takes the mirrored value: index 0 gives needle 0.16 and hold 32.
                    const float hold = sweepValues[count - 1 - index];
                    // The hold needle is hidden on every third step, and the LED cycles through
                    // step % 3 − 1, that is 0, 1 and −1.
                    meter.showHoldNeedle = step % 3 != 0;
                    meter.setMeterValues (needle, (float) (step % 3 - 1), hold);
                    meter.repaintNeedleAreas();
                    screen.paintRequested();

                    const int stale = screen.stalePixels();
                    EXPECT_EQ (stale, 0) << "step " << step << ": needle " << needle << ", hold " << hold
                                         << (meter.showHoldNeedle ? " shown" : " hidden");

                    if (stale != 0)
                    {
                        velk::test::saveRender (velk::test::sideBySide ({ screen.framebuffer(), screen.renderNow() }),
                                                juce::String ("ppm_meter_stale_") + placement->name);
                        // The test stops at the first stale frame and saves it beside a fresh
                        // render. This return also skips the right placement.
                        return;
                    }
                }
    }
}

TEST (PpmNeedleMeterRepaint, RepaintsOnlyTheNeedleBandsAndTheLed)
{
    MeterOnFace onFace (leftPlacement);
    auto& meter = *onFace.meter;
    velk::test::RepaintScreen screen (onFace);
    screen.paintAll();

    meter.showHoldNeedle = true;
    meter.setMeterValues (2.0f, 0.0f, 3.0f);
    meter.repaintNeedleAreas();
    // This paint forgets the requests of the move to 2.0, so only the move from 2.0 to 2.5 is
    // counted. That move, and the hold at 3.0, stay in the high band.
    screen.paintAll();

    meter.setMeterValues (2.5f, 0.0f, 3.0f);
    meter.repaintNeedleAreas();

    juce::RectangleList<int> expected;
    expected.add (highBand);
    expected.add (ledArea);
    int expectedPixels = 0;
    // RectangleList keeps its rectangles apart, so this sum is the area of the union. highBand is
    // 10005 pixels and ledArea is 400, less their 20×6 overlap, giving 10285. That is under half
    // the meter's 14375.
    for (const auto& area : expected)
        expectedPixels += area.getWidth() * area.getHeight();

    EXPECT_EQ (screen.paintRequested(), expectedPixels);
    EXPECT_LT (expectedPixels, 250 * 115 / 2);
}
} // namespace
