/*
 * Renders the whole mono editor at rest, while playing, at each backlight frame and turned to the
 * back. Each image is saved for a person to look at, and the tests check which regions may change.
 * show writes a level and a hold into both the processor's meter and its snapshots through Access.
 * It then ticks and delivers pending messages, so the editor has repainted before the render.
 */
#include "MonoEditorFixture.h"

#include <VelkArt.h>

#include <vector>

namespace velk::orvidm
{
namespace
{
// Renders of the mono editor as a window would show it, written for a person to look at.
class MonoRenders : public MonoEditorTest
{
protected:
    void SetUp() override
    {
        MonoEditorTest::SetUp();
        // Every test starts from the same freshly opened editor.
        openEditor();
    }

    void show (float level, float hold)
    {
        auto& m = Access::meter (*processor);
        m.level = Access::levelSnapshot (*processor) = level;
        m.hold = Access::holdSnapshot (*processor) = hold;
        tick();
        test::deliverPendingMessages();
    }
};

TEST_F (MonoRenders, FrontWithNeedleHoldNeedleAndLed)
{
    const auto atRest = test::renderWhole (*editor);
    test::saveRender (atRest, "mono_front_rest");

    processor->setParameter (0, 1.0f); // hold On
    // Hold On plus a non-zero over count makes the hold switch, the needles and the LED all differ
    // from the rest image.
    Access::meter (*processor).overCount = 3.0;
    show (0.8f, 1.1f);
    const auto playing = test::renderWhole (*editor);
    test::saveRender (playing, "mono_front_playing");

    juce::RectangleList<int> allowed;
    allowed.add (FrontPanel::meterBounds);
    allowed.add (FrontPanel::holdSwitchBounds);
    // Only the meter and the hold switch may change. Every pixel outside them must match the rest
    // image.
    EXPECT_EQ (test::countDifferencesOutside (atRest, playing, allowed), 0);
    EXPECT_GT (test::countDifferences (atRest, playing, FrontPanel::meterBounds), 100);
    EXPECT_GT (test::countDifferences (atRest, playing, FrontPanel::holdSwitchBounds), 20);

    // The lit LED: its frame of the strip where the meter puts it.
    const auto led = FrontPanel::meterBounds.getPosition() + juce::Point<int> (181, 90);
    EXPECT_GT (test::countDifferences (atRest, playing, { led.x, led.y, 20, 20 }), 20);
}

TEST_F (MonoRenders, EveryBacklightFrame)
{
    std::vector<juce::Image> faces;
    for (int frame = 0; frame <= 4; ++frame)
    {
        processor->setInternalParameter (backlightSetting, (float) frame * 0.25f);
        show (0.5f, 0.5f);
        faces.push_back (test::renderWhole (*editor));
        test::saveRender (faces.back(), "mono_front_backlight_" + juce::String (frame));
    }
    for (int frame = 1; frame <= 4; ++frame)
        EXPECT_GT (test::countDifferences (faces[0], faces[(size_t) frame], FrontPanel::meterWindow), 1000) << frame;
}

TEST_F (MonoRenders, BackPanel)
{
    // This raises the front panel's flip request by hand. Delivering pending messages lets the
    // editor show the back panel before the render.
    front().flipRequested = true;
    front().sendChangeMessage();
    test::deliverPendingMessages();
    ASSERT_TRUE (back().isVisible());
    const auto image = test::renderWhole (*editor);
    test::saveRender (image, "mono_back_panel");

    const auto artwork = juce::ImageFileFormat::loadFrom (VelkArt::monoBackImage_png, (size_t) VelkArt::monoBackImage_pngSize);
    // Only the version area may differ from the back artwork, and it must differ there by more
    // than 10 pixels.
    EXPECT_EQ (test::countDifferencesOutside (image, artwork, juce::RectangleList<int> (BackPanel::versionArea)), 0);
    EXPECT_GT (test::countDifferences (image, artwork, BackPanel::versionArea), 10);
}
} // namespace
} // namespace velk::orvidm
