/*
 * Renders the open editor's front and back panels to images saved for a person to inspect, and
 * checks by pixel counts that each change lands where it should. Playing levels may change only
 * the meters and the hold switch, each backlight frame must relight the left window, and the back
 * panel's labels must show. The fixture opens the editor once per test. showLevels writes each
 * level and hold into both the processor's live value and its snapshot, then ticks and delivers
 * pending messages before any render reads them.
 */
#include "EditorFixture.h"

#include <vector>

namespace velk::orvid
{
namespace
{
// Renders of the editor as a window would show it, written for a person to look at.
class PanelRenders : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        openEditor();
    }

    void showLevels (float left, float holdLeft, float right, float holdRight)
    {
        Access::levelLeft (*processor) = Access::levelSnapshotLeft (*processor) = left;
        Access::levelRight (*processor) = Access::levelSnapshotRight (*processor) = right;
        Access::holdLeft (*processor) = Access::holdSnapshotLeft (*processor) = holdLeft;
        Access::holdRight (*processor) = Access::holdSnapshotRight (*processor) = holdRight;
        tick();
        test::deliverPendingMessages();
    }
};

TEST_F (PanelRenders, FrontPanelWithNeedlesHoldNeedlesAndLeds)
{
    const auto atRest = test::renderWhole (*editor);
    test::saveRender (atRest, "front_lr_rest");

    processor->setParameter (1, 1.0f); // hold On
    processor->setInternalParameter (0.222f, overCountSetting);
    Access::overCountLeft (*processor) = 3.0;
    // Holds sit above their levels, 1.1 over 0.8 and 0.6 over 0.3, so each hold needle stands
    // apart from its needle.
    showLevels (0.8f, 1.1f, 0.3f, 0.6f);
    const auto playing = test::renderWhole (*editor);
    test::saveRender (playing, "front_lr_playing");

    // Only the meters and the hold switch changed; the needles turned away from their rest.
    juce::RectangleList<int> allowed;
    allowed.add (FrontPanel::leftMeterBounds);
    allowed.add (FrontPanel::rightMeterBounds);
    allowed.add (FrontPanel::holdSwitchBounds);
    EXPECT_EQ (test::countDifferencesOutside (atRest, playing, allowed), 0);
    EXPECT_GT (test::countDifferences (atRest, playing, FrontPanel::leftMeterBounds), 100);
    EXPECT_GT (test::countDifferences (atRest, playing, FrontPanel::rightMeterBounds), 100);
}

TEST_F (PanelRenders, FrontPanelInMidSideAtEveryBacklight)
{
    processor->setParameter (0, 1.0f);
    std::vector<juce::Image> faces;

    for (int frame = 0; frame <= 4; ++frame)
    {
        // Frames 0 to 4 set backlight 0, 0.25, 0.5, 0.75 and 1.0, and the panel must report that
        // same frame index.
        processor->setInternalParameter ((float) frame * 0.25f, backlightSetting);
        showLevels (0.5f, 0.5f, 0.05f, 0.05f);
        EXPECT_EQ (front().backlightFrame, frame);
        faces.push_back (test::renderWhole (*editor));
    }

    // Each backlight frame lights the face differently.
    for (int frame = 1; frame <= 4; ++frame)
        EXPECT_GT (test::countDifferences (faces[0], faces[(size_t) frame], FrontPanel::leftWindow), 1000) << frame;

    // Five 167-row renders with four 4-row grey gaps give 5*167 + 4*4 = 851 rows; frame k starts
    // at row k*171, so frame 4 starts at 684.
    juce::Image sheet (juce::Image::RGB, 540, 5 * 167 + 4 * 4, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::grey);
        for (int frame = 0; frame <= 4; ++frame)
            g.drawImageAt (faces[(size_t) frame], 0, frame * (167 + 4));
    }
    test::saveRender (sheet, "front_ms_backlight_0_to_4");
}

TEST_F (PanelRenders, BackPanelWithItsLabels)
{
    // The flip is requested the way the front panel would request it: set the flag, pass the
    // editor the change notification, then tick.
    front().flipRequested = true;
    editor->changeListenerCallback (&front());
    tick();

    const auto image = test::renderWhole (*editor);
    test::saveRender (image, "back_panel");

    // The back panel is what shows, labels and all.
    back().integrationText = back().referenceText = back().holdText = {};
    const auto unlabelled = test::renderWhole (back());
    EXPECT_GT (test::countDifferences (image, unlabelled, BackPanel::integrationLabelArea), 10);
    EXPECT_GT (test::countDifferences (image, unlabelled, BackPanel::referenceLabelArea), 10);
    EXPECT_GT (test::countDifferences (image, unlabelled, BackPanel::holdLabelArea), 10);
    EXPECT_EQ (test::countDifferences (image, unlabelled, { 0, 0, 540, 60 }), 0);
}
} // namespace
} // namespace velk::orvid
