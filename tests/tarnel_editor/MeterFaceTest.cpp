/*
 * Checks that both meters, on the LR face and on the MS face, show what a fresh paint shows. The
 * face is switched through the LR/MS parameter and a tick, and the needles are set through
 * setMeterValues.
 */
#include "EditorFixture.h"

#include "tests/common/MeterFaceCheck.h"

namespace velk::tarnel
{
namespace
{
// The LR face and the MS face.
TEST_F (EditorTest, MetersThatKeepTheirFacesShowWhatAFreshPaintShows)
{
    openEditor();

    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, COldVuMeter2> (
        *editor, { front().leftMeter.get(), front().rightMeter.get() }, 2,
        [this] (int face) {
            processor->setParameter (lrmsSetting, (float) face);
            // The editor picks up the parameter only when its timer body runs.
            tick();
        },
        [] (COldVuMeter2& meter, const test::NeedleStep& step) {
            meter.showHoldNeedle = step.holdShown;
            meter.setMeterValues (step.needle, step.led, step.hold);
        },
        0.1f, 40.0f);
}
} // namespace
} // namespace velk::tarnel
