#pragma once

#include "tests/orvid_editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace velk::test
{
/** The values one display tick gives a needle meter: the needle, the hold needle, whether the
    hold needle shows, and the LED state (-1 off, 0 held, 1 over, 0.5 none). */
struct NeedleStep
{
    float needle;
    float hold;
    bool holdShown;
    float led;
};

/** Steps across a scale from low to high: a slow sweep up and a fast one down (so that the
    needles cross the repaint bands in steps of every size), jumps from end to end, values
    beyond both ends and a NaN, with the hold needle shown and hidden and every LED state. */
inline std::vector<NeedleStep> needleSteps (float low, float high)
{
    std::vector<NeedleStep> steps;
    const float leds[] = { -1.0f, 0.0f, 1.0f, 0.5f };
    const auto at = [&] (double f) { return (float) (low * std::pow ((double) high / low, f)); };

    float hold = low;
    for (int i = 0; i <= 40; ++i)
    {
        const float needle = at (i / 40.0);
        hold = std::max (hold, needle);
        steps.push_back ({ needle, hold, i % 13 != 12, leds[(i / 5) % 4] });
    }

    for (int i = 10; i >= 0; --i)
        steps.push_back ({ at (i / 10.0), hold, i % 4 != 0, leds[i % 4] });

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const NeedleStep ends[] = {
        { high, low, true, 1.0f },   { low, high, true, -1.0f },   { -high, -high, true, 1.0f },   { high * 4.0f, high * 4.0f, true, 0.0f },
        { low * 0.25f, low * 0.25f, true, 0.5f }, { nan, nan, true, 1.0f }, { at (0.5), nan, false, -1.0f },
        { at (0.3), at (0.9), true, 0.0f }, { at (0.3), at (0.9), false, 0.0f },
    };
    steps.insert (steps.end(), std::begin (ends), std::end (ends));
    return steps;
}

/** Shows that a front panel whose meters keep the face under them looks, pixel for pixel,
    as the same panel painted afresh with transparent meters over the panel's own paint.

    The editor sits in a headless screen that, like a window, repaints only what was asked
    for. For every face the editor can show (setFace (i) for i below faces, followed by a
    display tick), and for every step of needle values (applied with setValues (meter index,
    step) and then the meters' own repaint requests, sometimes two steps between paints),
    the screen's pixels are compared with a fresh paint of the whole editor in which no
    meter has a face. */
template <typename Editor, typename Meter>
void expectKeptFacesShowWhatAFreshPaintShows (Editor& editor, std::vector<Meter*> meters, int faces,
                                              const std::function<void (int)>& setFace,
                                              const std::function<void (Meter&, const NeedleStep&)>& setValues,
                                              float low, float high)
{
    for (auto* meter : meters)
        ASSERT_TRUE (meter->isOpaque()) << "a meter without a face";

    HeadlessScreen screen (editor);
    screen.paintAll();

    int comparisons = 0;
    const auto compare = [&] (const std::string& where) {
        juce::Image fresh (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);

        // The panel's own paint beneath transparent meters, as before the meters kept faces.
        for (auto* meter : meters)
            meter->takeFace ({});
        {
            juce::Graphics g (fresh);
            editor.paintEntireComponent (g, true);
        }
        editor.frontPanel->faceChanged();
        screen.forgetDirtyRegion(); // the comparison's own repaints

        const auto& shown = screen.framebuffer();
        int differences = 0;
        juce::Point<int> first;
        for (int y = 0; y < fresh.getHeight(); ++y)
            for (int x = 0; x < fresh.getWidth(); ++x)
                if (shown.getPixelAt (x, y) != fresh.getPixelAt (x, y) && differences++ == 0)
                    first = { x, y };

        ++comparisons;
        EXPECT_EQ (differences, 0) << where << ", first at " << first.toString();
        return differences == 0;
    };

    const auto steps = needleSteps (low, high);

    for (int face = 0; face < faces; ++face)
    {
        setFace (face);
        screen.paintDirty();
        if (! compare ("face " + std::to_string (face)))
            return;

        for (size_t s = 0; s < steps.size(); ++s)
        {
            for (size_t m = 0; m < meters.size(); ++m)
            {
                // Each meter its own values: the next meter a few steps behind.
                setValues (*meters[m], steps[(s + steps.size() - 3 * m) % steps.size()]);
            }

            for (auto* meter : meters)
                meter->repaintNeedleAreas();

            // Every third step waits for the next one: two ticks' requests in one paint.
            if (s % 3 == 1)
                continue;

            screen.paintDirty();
            if (! compare ("face " + std::to_string (face) + ", step " + std::to_string (s)))
                return;
        }
    }

    EXPECT_GT (comparisons, faces * 30);
}
} // namespace velk::test
