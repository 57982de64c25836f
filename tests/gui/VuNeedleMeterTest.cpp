/*
 * Checks the meter the VU front panels build: the values it stores, the areas it asks to repaint,
 * the angles and colours of its two needles, its LED frames and what a mouse press does.
 * FrontPanelMeter shows a 250×116 meter and puts a RepaintRecorder in as its cached image, so
 * repaint requests collect in a vector. The fixture paints that meter through velk::test::render,
 * and the pixel helpers measure needle strokes around the pivot centre. The last test puts the
 * meter over the face artwork, moves each needle between every pair of test values, and checks
 * that repainting only the requested areas leaves no stale pixel.
 */
#include "common/VuNeedleMeter.h"

#include "GuiTestSupport.h"
#include "NeedleStroke.h"
#include "RepaintRecorder.h"
#include "RepaintScreen.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using velk::orvid::COldVuMeter2;
using Area = juce::Rectangle<int>;

// Fed to setMeterValues, and also set as an already painted value, to see what the meter does with
// a value that compares false to everything.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// Bands as x, y, width, height: lowBand spans columns 20..139, middleBand 70..179, highBand
// 130..230 and wholeBand 20..239. The repaint cases show a move that stays in one band asking for
// that band, and a move across bands asking for wholeBand.
const Area lowBand { 20, 20, 120, 96 };
const Area middleBand { 70, 20, 110, 96 };
const Area highBand { 130, 20, 101, 96 }; // reaches column 230, where a needle at 1.5 ends
const Area wholeBand { 20, 20, 220, 96 };
// 20×20, the size of one frame of the LED strip artwork.
const Area ledArea { 181, 90, 20, 20 };

// Centre of the pivot pixel of the VU front panels' meters.
constexpr double centreX = 128.5;
// The pivot lies below the component's last row (115), so only the upper part of each needle's
// line falls inside it.
constexpr double centreY = 155.5;

using velk::test::degrees;
using velk::test::radians;
using velk::test::RepaintRecorder;

// A meter as the VU front panels build it, shown, with its repaint requests recorded.
struct FrontPanelMeter
{
    // Size and visibility are set before the recorder goes in, and the list is cleared last, so
    // each test sees only the requests it causes itself.
    FrontPanelMeter()
    {
        meter.setSize (250, 116);
        meter.setVisible (true);
        // JUCE's Component takes ownership of the cached image it is given, so nothing here
        // deletes the recorder.
        meter.setCachedComponentImage (new RepaintRecorder (requested));
        requested.clear();
    }

    COldVuMeter2 meter { 128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f };
    std::vector<Area> requested;
};

// Tests that need no fresh meter per case share this one meter, and later cases see the state
// earlier ones left.
struct VuNeedleMeter : ::testing::Test
{
    juce::Image paintMeter() { return velk::test::render (meter); }

    FrontPanelMeter panel;
    // Declared after panel, so it binds to a meter that already exists.
    COldVuMeter2& meter = panel.meter;
    // Decoded on its own as a reference for the drawn LED; frames are stacked 20 rows apart, so
    // frame n starts at row 20·n (the lit frame, 2, at row 40).
    const juce::Image ledStrip = velk::test::decodePng (VelkArt::ledStrip_png, VelkArt::ledStrip_pngSize);
};

// The meter as it shows on the front panel, over the left meter window, for the renders.
juce::Image onFace (const juce::Image& meterImage)
{
    // The offset (-12, -16) lines the face's left meter window up under the meter; the composed
    // picture only feeds saved renders.
    const auto face = velk::test::decodePng (VelkArt::frontLrImage_png, VelkArt::frontLrImage_pngSize);
    juce::Image composed (juce::Image::ARGB, meterImage.getWidth(), meterImage.getHeight(), true);
    juce::Graphics g (composed);
    g.drawImageAt (face, -12, -16);
    g.drawImageAt (meterImage, 0, 0);
    return composed;
}

//==============================================================================
// Pixel analysis of a drawn needle.

// How much of a pixel a needle covers: black needle pixels carry no red; the hold
// needle is the only source of red, 220 at full cover.
double blackCover (juce::Colour c)
{
    // The alpha of a dark pixel counts as its share of needle; for example (10, 10, 10) at alpha
    // 128 gives 0.502, and any pixel with a channel of 40 or more gives 0.
    return c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 40 ? c.getFloatAlpha() : 0.0;
}

double redCover (juce::Colour c)
{
    // Red is scaled so that full hold red counts as 1; for example red 110 at alpha 255 gives 0.5.
    // Dark needle pixels with little red add a small share too.
    return c.getGreen() < 40 && c.getBlue() < 40 ? c.getRed() / 220.0 * c.getFloatAlpha() : 0.0;
}

using Stroke = velk::test::NeedleStroke;

// Pixels of the stroke, outside the LED area (whose artwork may hold any colour).
Stroke measureStroke (const juce::Image& image, const std::function<double (juce::Colour)>& cover,
                      double expectedDegrees, double widthFromRadius = 100.0, double widthToRadius = 110.0)
{
    // The LED area is passed so that artwork colours there do not count as needle. The two radii
    // go through unchanged; the hold checks pass 123 and 132, which lie inside the 121..134 span
    // they expect the hold needle to cover.
    return velk::test::measureNeedleStroke (image, cover, { centreX, centreY }, ledArea, expectedDegrees,
                                            widthFromRadius, widthToRadius);
}

juce::Point<double> onNeedle (double angleDegrees, double radius)
{
    // The angle runs counter-clockwise from the positive x axis, and y is subtracted because
    // screen rows grow downward; for example 90° at radius 100 gives (128.5, 55.5).
    return { centreX + radius * std::cos (radians (angleDegrees)),
             centreY - radius * std::sin (radians (angleDegrees)) };
}

// Whether a pixel within two pixels of a point has exactly this colour.
bool hasPixelNear (const juce::Image& image, juce::Point<double> point, juce::Colour colour)
{
    // Scans a 5×5 square but keeps only pixels whose centres lie within 2.0 of the point. The
    // colour must match exactly, so partly covered edge pixels do not count.
    for (int y = (int) point.y - 2; y <= (int) point.y + 2; ++y)
        for (int x = (int) point.x - 2; x <= (int) point.x + 2; ++x)
            if (std::hypot (x + 0.5 - point.x, y + 0.5 - point.y) <= 2.0
                && image.getPixelAt (x, y).getARGB() == colour.getARGB())
                return true;

    return false;
}

// Opaque red at 220, the full-cover value redCover divides by.
const juce::Colour holdRed { 220, 0, 0 };
const juce::Colour black = juce::Colours::black;

//==============================================================================
TEST_F (VuNeedleMeter, StartsAtRestWithTheLedStripDecoded)
{
    // The meter starts with every needle value and painted value at 0.05 and the LED state at -1,
    // which the LED test shows drawn as frame 0.
    EXPECT_EQ (meter.needleValue, 0.05f);
    EXPECT_EQ (meter.holdValue, 0.05f);
    EXPECT_EQ (meter.paintedNeedleValue, 0.05f);
    EXPECT_EQ (meter.paintedHoldValue, 0.05f);
    EXPECT_EQ (meter.ledState, -1.0f);
    EXPECT_FALSE (meter.showHoldNeedle);
    EXPECT_FALSE (meter.holdResetRequested);
    EXPECT_FALSE (meter.ledResetRequested);
    ASSERT_TRUE (meter.ledImage.isValid());
    EXPECT_EQ (meter.ledImage.getWidth(), 20);
    // A 60-pixel height holds three 20-pixel frames.
    EXPECT_EQ (meter.ledImage.getHeight(), 60);
}

// Each case calls setMeterValues in the order needle, hold, hold mode, LED. The hold needle is
// shown from hold mode 1 upward (0.999 and negative modes hide it), and the LED state is stored as
// given.
TEST_F (VuNeedleMeter, StoresValuesWithinTheScaleAndReplacesNaN)
{
    struct Case
    {
        const char* name;
        float needle, hold, holdMode, led;
        float storedNeedle, storedHold;
        bool holdShown;
    };

    const Case cases[] = {
        { "NaN needle and hold", notANumber, notANumber, 0.0f, -1.0f, -0.5f, -0.05f, false },
        { "above the top", 5.0f, 4.0f, 2.0f, 1.0f, 3.0f, 3.0f, true },
        { "at both ends", 3.0f, -0.05f, 1.0f, 0.0f, 3.0f, -0.05f, true },
        { "below the bottom", -1.0f, -0.0500001f, 0.0f, 0.0f, -0.05f, -0.05f, false },
        { "inside", 1.44f, 0.7f, 0.999f, 0.5f, 1.44f, 0.7f, false },
        { "negative hold mode", 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        meter.setMeterValues (c.needle, c.hold, c.holdMode, c.led);
        EXPECT_EQ (meter.needleValue, c.storedNeedle);
        EXPECT_EQ (meter.holdValue, c.storedHold);
        EXPECT_EQ (meter.showHoldNeedle, c.holdShown);
        EXPECT_EQ (meter.ledState, c.led);
    }
}

// Each case builds a fresh meter so that no earlier request or painted value carries over; the
// painted and current values are set directly before one repaintNeedleAreas call.
TEST_F (VuNeedleMeter, RepaintsTheBandsOfOldAndNewNeedlePositions)
{
    struct Case
    {
        const char* name;
        float paintedNeedle, needle;
        bool holdShown;
        float paintedHold, hold;
        std::vector<Area> expected;
    };

    const Case cases[] = {
        { "low band", 0.3f, 0.4f, false, 0.3f, 0.4f, { lowBand, ledArea } },
        { "low to high", 0.3f, 1.2f, false, 0.3f, 0.3f, { wholeBand, ledArea } },
        { "middle to high", 1.0f, 1.2f, false, 0.3f, 0.3f, { wholeBand, ledArea } },
        { "high band", 1.2f, 1.3f, false, 0.3f, 0.3f, { highBand, ledArea } },
        { "middle band from 0.5", 0.5f, 1.0f, false, 0.3f, 0.3f, { middleBand, ledArea } },
        { "1.1 is high", 1.1f, 1.3f, false, 0.3f, 0.3f, { highBand, ledArea } },
        { "just below 1.1 is middle", 1.0999999f, 0.6f, false, 0.3f, 0.3f, { middleBand, ledArea } },
        { "just below 0.5 is low", 0.49999997f, 0.6f, false, 0.3f, 0.3f, { wholeBand, ledArea } },
        { "bottom of the scale is low", -0.05f, 0.2f, false, 0.3f, 0.3f, { lowBand, ledArea } },
        { "beyond the drawn range is high", 2.5f, 3.0f, false, 0.3f, 0.3f, { highBand, ledArea } },
        { "painted NaN", notANumber, 0.3f, false, 0.3f, 0.3f, { wholeBand, ledArea } },
        { "hold needle shown", 0.3f, 0.4f, true, 1.2f, 1.3f, { lowBand, highBand, ledArea } },
        { "hold needle crossing bands", 1.2f, 1.3f, true, 0.3f, 0.6f, { highBand, wholeBand, ledArea } },
        { "hold needle in the middle", 0.6f, 0.7f, true, 0.8f, 0.9f, { middleBand, middleBand, ledArea } },
    };

    // The cases give the band rule: below 0.5 is low, from 0.5 to just below 1.1 is middle, 1.1
    // and up is high. A painted NaN gets wholeBand. A shown hold needle adds its own area after
    // the needle's, and ledArea always comes last.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FrontPanelMeter each;
        auto& fresh = each.meter;
        auto& areas = each.requested;

        fresh.paintedNeedleValue = c.paintedNeedle;
        fresh.paintedHoldValue = c.paintedHold;
        fresh.needleValue = c.needle;
        fresh.holdValue = c.hold;
        fresh.showHoldNeedle = c.holdShown;
        // After the call the painted values equal the current ones, so the next call compares
        // against what it just asked to draw.
        fresh.repaintNeedleAreas();

        EXPECT_EQ (areas, c.expected);
        EXPECT_EQ (fresh.paintedNeedleValue, c.needle);
        EXPECT_EQ (fresh.paintedHoldValue, c.hold);
    }
}

// Two settled rounds with hold mode 2 make the shown hold the painted one before the requests are
// cleared. Hiding then asks once for the band the hold needle was painted in, not the band of its
// new, hidden value (0.3 shown, 1.3 hidden gives lowBand). A second call with the hold still
// hidden asks only for the needle band and the LED.
TEST_F (VuNeedleMeter, HidingTheHoldNeedleRepaintsItsLastBandOnce)
{
    struct Case
    {
        const char* name;
        float shownHold, hiddenHold;
        Area lastHoldBand;
    };

    const Case cases[] = {
        { "hidden from the low band", 0.3f, 1.3f, lowBand },
        { "hidden from the high band", 1.25f, 0.2f, highBand },
        { "hidden from the middle band", 0.8f, 0.1f, middleBand },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FrontPanelMeter each;
        auto& fresh = each.meter;
        auto& areas = each.requested;

        fresh.setMeterValues (0.3f, c.shownHold, 2.0f, 0.0f);
        fresh.repaintNeedleAreas();
        fresh.setMeterValues (0.3f, c.shownHold, 2.0f, 0.0f);
        fresh.repaintNeedleAreas();
        areas.clear();

        fresh.setMeterValues (0.3f, c.hiddenHold, 0.0f, 0.0f);
        fresh.repaintNeedleAreas();
        EXPECT_EQ (areas, (std::vector<Area> { lowBand, c.lastHoldBand, ledArea }));
        EXPECT_EQ (fresh.paintedHoldValue, c.hiddenHold);

        areas.clear();
        fresh.setMeterValues (0.3f, c.hiddenHold, 0.0f, 0.0f);
        fresh.repaintNeedleAreas();
        EXPECT_EQ (areas, (std::vector<Area> { lowBand, ledArea }));
    }
}

TEST_F (VuNeedleMeter, NeedleFollowsTheScaleLaw)
{
    struct Case
    {
        float value;
        double degrees;
    };

    // Values and angles of the VU scale; values beyond 1.5 are drawn at 1.5.
    const Case cases[] = {
        { -0.05f, 139.66 }, { 0.0f, 136.5 }, { 0.5f, 110.93 }, { 1.0f, 77.75 },
        { 1.1f, 70.63 },    { 1.44f, 45.5 }, { 1.5f, 40.93 },  { 2.7f, 40.93 },
    };

    std::vector<juce::Image> sheet;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // LED state 0.5 draws no frame and hold mode 0 hides the hold needle, so the only ink near
        // the needle is the needle.
        meter.setMeterValues (c.value, 0.0f, 0.0f, 0.5f); // no LED, no hold needle
        const auto image = paintMeter();
        sheet.push_back (onFace (image));

        const auto stroke = measureStroke (image, blackCover, c.degrees);
        ASSERT_GT (stroke.coverage, 100.0);
        EXPECT_NEAR (stroke.angle, c.degrees, 0.1);
        EXPECT_NEAR (stroke.offset, 0.0, 0.15);
        EXPECT_NEAR (stroke.outerRadius, 134.0, 1.0);
        EXPECT_NEAR (stroke.width, 2.4, 0.15);
        // No red anywhere along the stroke confirms the hidden hold needle is not drawn.
        EXPECT_EQ (measureStroke (image, redCover, c.degrees).coverage, 0.0);
    }

    EXPECT_EQ (meter.needleValue, 1.5f);
    velk::test::saveRender (velk::test::sideBySide (sheet), "vu_meter_needle_law");
}

// A NaN needle is drawn at 139.66°, the angle of the scale's bottom (-0.05), and LED state -1
// shows frame 0.
TEST_F (VuNeedleMeter, NaNValuesRestTheNeedleAtTheBottomAndHideTheHoldNeedle)
{
    meter.setMeterValues (notANumber, notANumber, 0.0f, -1.0f);
    const auto image = paintMeter();

    const auto needle = measureStroke (image, blackCover, 139.66);
    EXPECT_NEAR (needle.angle, 139.66, 0.1);
    EXPECT_EQ (measureStroke (image, redCover, 139.66).coverage, 0.0);
    EXPECT_EQ (meter.needleValue, -0.05f);
    EXPECT_EQ (meter.holdValue, -0.05f);
    EXPECT_EQ (velk::test::matchingFrames (image, ledArea.getPosition(), ledStrip, 20, 20), std::vector<int> { 0 });
}

TEST_F (VuNeedleMeter, OverrangeDrawsBothNeedlesAtTheTopWithTheLitLed)
{
    meter.setMeterValues (5.0f, 4.0f, 2.0f, 1.0f);
    const auto image = paintMeter();
    velk::test::saveRender (onFace (image), "vu_meter_overrange");

    EXPECT_EQ (meter.needleValue, 1.5f);
    EXPECT_EQ (meter.holdValue, 1.5f);

    // Measured between radii 123 and 132, beyond where the black needle ends, so the red stroke is
    // read on its own.
    const auto hold = measureStroke (image, redCover, 40.93, 123.0, 132.0);
    EXPECT_NEAR (hold.angle, 40.93, 0.15);
    EXPECT_NEAR (hold.width, 2.8, 0.15);
    EXPECT_NEAR (hold.innerRadius, 121.0, 1.0);
    EXPECT_NEAR (hold.outerRadius, 134.0, 1.0);

    const auto needle = measureStroke (image, blackCover, 40.93);
    EXPECT_NEAR (needle.angle, 40.93, 0.1);
    EXPECT_LT (needle.outerRadius, 122.0); // the hold needle covers the rest

    // The lit frame shows wherever the needle leaves the LED uncovered.
    const double theta = radians (40.93);
    int compared = 0;

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const double dx = ledArea.getX() + x + 0.5 - centreX, dy = ledArea.getY() + y + 0.5 - centreY;

            if (std::abs (dx * std::sin (theta) + dy * std::cos (theta)) < 3.0)
                continue;

            ++compared;
            EXPECT_EQ (image.getPixelAt (ledArea.getX() + x, ledArea.getY() + y).getARGB(),
                       ledStrip.getPixelAt (x, 40 + y).getARGB()) << x << "," << y;
        }

    // Over half of the 400 LED pixels must be compared, so the skipped strip cannot empty the
    // check.
    EXPECT_GT (compared, 200);
}

TEST_F (VuNeedleMeter, HoldNeedleIsRedAndLiesOverTheNeedle)
{
    struct Case
    {
        const char* name;
        float needle, hold, holdMode;
        bool holdDrawn;
    };

    const Case cases[] = {
        { "Infinity", 1.0f, 1.0f, 1.0f, true },
        { "On", 1.0f, 1.0f, 2.0f, true },
        { "just below Infinity", 1.0f, 1.0f, 0.999f, false },
        { "Off", 1.0f, 1.0f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        meter.setMeterValues (c.needle, c.hold, c.holdMode, 0.5f);
        const auto image = paintMeter();
        // At radius 127.5 and angle 77.75° (value 1.0) both needles would pass, so the colour
        // found there tells which one lies on top.
        const auto atHold = onNeedle (77.75, 127.5);

        // Hold modes 1 and 2 draw the hold needle in red over the black one; 0.999 and 0 leave the
        // black needle visible there.
        if (c.holdDrawn)
        {
            EXPECT_TRUE (hasPixelNear (image, atHold, holdRed));
            EXPECT_FALSE (hasPixelNear (image, atHold, black));
            const auto hold = measureStroke (image, redCover, 77.75, 123.0, 132.0);
            EXPECT_NEAR (hold.angle, 77.75, 0.15);
            EXPECT_NEAR (hold.width, 2.8, 0.15);
            EXPECT_NEAR (hold.innerRadius, 121.0, 1.0);
        }
        else
        {
            EXPECT_TRUE (hasPixelNear (image, atHold, black));
            EXPECT_FALSE (hasPixelNear (image, atHold, holdRed));
            EXPECT_EQ (measureStroke (image, redCover, 77.75).coverage, 0.0);
        }
    }
}

TEST_F (VuNeedleMeter, HoldNeedleShowsItsOwnValue)
{
    meter.setMeterValues (0.0f, 1.1f, 1.0f, 0.0f);
    const auto image = paintMeter();
    velk::test::saveRender (onFace (image), "vu_meter_hold_needle");

    // The hold needle is at 70.63° (value 1.1) while the needle rests at 136.5° (value 0), so each
    // is drawn from its own value.
    EXPECT_NEAR (measureStroke (image, redCover, 70.63).angle, 70.63, 0.15);
    EXPECT_NEAR (measureStroke (image, blackCover, 136.5).angle, 136.5, 0.1);
}

TEST_F (VuNeedleMeter, LedShowsTheFrameOfItsState)
{
    struct Case
    {
        float state;
        int frame; // -1: nothing drawn
    };

    // States -1, 0 and 1 pick frames 0, 1 and 2; any other state (0.5, 2, -0.5) leaves the LED
    // area blank.
    const Case cases[] = { { -1.0f, 0 }, { 0.0f, 1 }, { 1.0f, 2 }, { 0.5f, -1 }, { 2.0f, -1 }, { -0.5f, -1 } };
    std::vector<juce::Image> sheet;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        meter.setMeterValues (0.0f, 0.0f, 0.0f, c.state);
        const auto image = paintMeter();
        sheet.push_back (image.getClippedImage (ledArea));

        if (c.frame < 0)
            EXPECT_TRUE (velk::test::isBlank (image, ledArea));
        else
            EXPECT_EQ (velk::test::matchingFrames (image, ledArea.getPosition(), ledStrip, 20, 20),
                       std::vector<int> { c.frame });
    }

    velk::test::saveRender (velk::test::sideBySide (sheet), "vu_meter_led_states");
}

TEST_F (VuNeedleMeter, NeedlePassesOverTheLed)
{
    meter.setMeterValues (1.44f, 0.0f, 0.0f, 1.0f);
    const auto image = paintMeter();

    // Where the needle crosses the most opaque part of the lit LED, the needle shows.
    juce::Point<double> crossing;
    int bestAlpha = -1;

    // Walks the needle at 45.5° (value 1.44) in half-pixel steps and keeps the point inside the
    // LED where the lit frame is most opaque. The 2-pixel margin keeps hasPixelNear's 5×5 search
    // inside the LED.
    for (double r = 60.0; r <= 110.0; r += 0.5)
    {
        const auto p = onNeedle (45.5, r);
        const int x = (int) p.x - ledArea.getX(), y = (int) p.y - ledArea.getY();

        if (x >= 2 && y >= 2 && x < 18 && y < 18 && ledStrip.getPixelAt (x, 40 + y).getAlpha() > bestAlpha)
        {
            bestAlpha = ledStrip.getPixelAt (x, 40 + y).getAlpha();
            crossing = p;
        }
    }

    // Both assertions guard the check itself: the LED must hide what lies under it there and have
    // no black of its own, so black near the crossing can only be the needle drawn after the LED.
    ASSERT_GE (bestAlpha, 128) << "the lit LED is nearly clear under the needle";
    juce::Image ledOnly (juce::Image::ARGB, 250, 116, true);
    juce::Graphics (ledOnly).drawImage (ledStrip, 181, 90, 20, 20, 0, 40, 20, 20);
    ASSERT_FALSE (hasPixelNear (ledOnly, crossing, black)) << "the LED itself is black there";

    EXPECT_TRUE (hasPixelNear (image, crossing, black));
}

// Every button, place and modifier, pressed twice, must raise both reset requests and leave the
// stored values, the LED state and the hold needle's visibility as they were.
TEST_F (VuNeedleMeter, AnyPressRaisesBothRequestsAndNothingElse)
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
        { "middle button at the edge", juce::ModifierKeys::middleButtonModifier, { 249.0f, 115.0f } },
        { "with Shift on the LED", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                       | juce::ModifierKeys::shiftModifier), { 190.0f, 100.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FrontPanelMeter each;
        auto& fresh = each.meter;
        fresh.setMeterValues (0.7f, 0.9f, 1.0f, 0.0f);

        fresh.mouseDown (velk::test::mouseEvent (fresh, c.position, c.mods, c.position, false));
        fresh.mouseDown (velk::test::mouseEvent (fresh, c.position, c.mods, c.position, false));

        EXPECT_TRUE (fresh.holdResetRequested);
        EXPECT_TRUE (fresh.ledResetRequested);
        EXPECT_EQ (fresh.needleValue, 0.7f);
        EXPECT_EQ (fresh.holdValue, 0.9f);
        EXPECT_EQ (fresh.ledState, 0.0f);
        EXPECT_TRUE (fresh.showHoldNeedle);
    }
}
//==============================================================================
// Every move of either needle, between any two of these values, repaints every pixel that
// changes: the areas the meter asks for, painted over the old picture, give the picture
// of a whole paint. The values lie on both sides of each band edge and at the ends.
// The meter over the left window of the face, as the front panel shows it.
class VuMeterOnFace : public juce::Component
{
public:
    // The face is painted as the parent's background with the meter as a child of the same size on
    // top, so a repaint of any area redraws the face under the needles.
    VuMeterOnFace()
    {
        setSize (250, 116);
        meter.setSize (250, 116);
        addAndMakeVisible (meter);
    }

    void paint (juce::Graphics& g) override { g.drawImageAt (face, -12, -16); }

    const juce::Image face = velk::test::decodePng (VelkArt::frontLrImage_png, VelkArt::frontLrImage_pngSize);
    COldVuMeter2 meter { 128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f };
};

// The values include NaN, both sides of each band edge (0.49999997 and 0.5, 1.0999999 and 1.1),
// the scale's ends and values past them.
TEST (VuNeedleMeterRepaint, EveryMoveRepaintsEveryPixelTheNeedlesLeaveOrReach)
{
    const float values[] = { notANumber, -1.0f, -0.05f, 0.0f, 0.3f, 0.49999997f, 0.5f, 0.8f,
                             1.0999999f, 1.1f, 1.3f, 1.44f, 1.47f, 1.5f, 3.0f };

    struct Needle
    {
        const char* name;
        std::function<void (COldVuMeter2&, float)> show;
    };

    const Needle needles[] = {
        { "needle", [] (COldVuMeter2& m, float v) { m.setMeterValues (v, 0.0f, 0.0f, -1.0f); } },
        { "hold needle", [] (COldVuMeter2& m, float v) { m.setMeterValues (0.0f, v, 2.0f, -1.0f); } },
        { "both needles", [] (COldVuMeter2& m, float v) { m.setMeterValues (v, v, 1.0f, 1.0f); } },
    };

    VuMeterOnFace onFace;
    auto& meter = onFace.meter;
    velk::test::RepaintScreen screen (onFace);
    int moves = 0, staleMoves = 0;

    for (const auto& needle : needles)
        for (size_t from = 0; from < std::size (values); ++from)
            for (size_t to = 0; to < std::size (values); ++to)
            {
                if (from == to)
                    continue;

                // The start value is repainted in full so the framebuffer matches it; after the
                // move only the requested areas are painted, then the framebuffer is compared with
                // a full paint.
                needle.show (meter, values[from]);
                meter.repaintNeedleAreas();
                screen.paintAll();

                needle.show (meter, values[to]);
                meter.repaintNeedleAreas();
                screen.paintRequested();
                ++moves;

                if (const int stale = screen.stalePixels(); stale != 0)
                {
                    // Only the first stale move is saved as a render, so a broad fault writes one
                    // picture.
                    if (++staleMoves == 1)
                        velk::test::saveRender (velk::test::sideBySide ({ screen.framebuffer(), screen.renderNow() }),
                                                "vu_meter_stale");

                    ADD_FAILURE() << needle.name << " from " << values[from] << " to " << values[to] << ": "
                                  << stale << " stale pixels";
                }
            }

    // 3 needle setups × 15 start values × 14 other end values = 630 moves.
    EXPECT_EQ (moves, 3 * 15 * 14);
    EXPECT_EQ (staleMoves, 0);
}
} // namespace
