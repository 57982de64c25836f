/*
 * Checks that the mono PPM's meter, when it keeps its face between needle, LED and hold steps,
 * shows the same pixels as a fresh paint would.
 */
#include "MonoPpmEditorFixture.h"

#include "tests/common/MeterFaceCheck.h"

namespace velk::tarnelm
{
namespace
{
// The one face.
TEST_F (MonoPpmEditorTest, AMeterThatKeepsItsFaceShowsWhatAFreshPaintShows)
{
    openEditor();

    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, tarnel::COldVuMeter2> (
        *editor, { front().meter.get() }, 1, [this] (int) { tick(); },
        [] (tarnel::COldVuMeter2& meter, const test::NeedleStep& step) {
            meter.showHoldNeedle = step.holdShown;
            meter.setMeterValues (step.needle, step.led, step.hold);
        },
        0.1f, 40.0f);
}
} // namespace
} // namespace velk::tarnelm
