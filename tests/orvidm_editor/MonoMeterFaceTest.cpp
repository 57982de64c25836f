/*
 * Checks, through a shared helper, that the front panel's meter draws the same as a fresh paint
 * across its five backlight faces and each needle step.
 */
#include "MonoEditorFixture.h"

#include "tests/common/MeterFaceCheck.h"

namespace velk::orvidm
{
namespace
{
// The five backlight frames.
TEST_F (MonoEditorTest, AMeterThatKeepsItsFaceShowsWhatAFreshPaintShows)
{
    openEditor();

    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, COldVuMeter2> (
        *editor, { front().meter.get() }, 5,
        [this] (int face) {
            // Faces 0 to 4 become backlight settings 0, 0.25, 0.5, 0.75 and 1.0.
            processor->setInternalParameter (backlightSetting, (float) face * 0.25f);
            tick();
        },
        [] (COldVuMeter2& meter, const test::NeedleStep& step) {
            meter.setMeterValues (step.needle, step.hold, step.holdShown ? 1.0f : 0.0f, step.led);
        },
        0.02f, 1.6f);
}
} // namespace
} // namespace velk::orvidm
