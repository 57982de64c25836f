/*
 * Checks that the front panel's two meters, repainted in place through ten face changes with
 * needle, hold and LED steps, end up matching a fresh paint of the same state.
 */
#include "EditorFixture.h"

#include "tests/common/MeterFaceCheck.h"

namespace velk::orvid
{
namespace
{
// Five backlight frames on either face, LR and MS.
TEST_F (EditorTest, MetersThatKeepTheirFacesShowWhatAFreshPaintShows)
{
    openEditor();

    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, COldVuMeter2> (
        *editor, { front().leftMeter.get(), front().rightMeter.get() }, 10,
        [this] (int face) {
            // Face 7, for example, gives backlight 0.5 on the MS face.
            processor->setInternalParameter ((float) (face % 5) * 0.25f, backlightSetting);
            processor->setParameter (lrmsSetting, face >= 5 ? 1.0f : 0.0f);
            tick();
        },
        [] (COldVuMeter2& meter, const test::NeedleStep& step) {
            meter.setMeterValues (step.needle, step.hold, step.holdShown ? 2.0f : 0.0f, step.led);
        },
        0.02f, 1.6f);
}
} // namespace
} // namespace velk::orvid
