// Hold restarts through blocks, Hold changes, restored states, releases and prepares: the
// processor against the sample-by-sample detector with the restart, release and prepare rules
// written plainly beside it.

#include "MonoPpmTestSupport.h"
#include "tests/common/HoldRestartSequences.h"

#include <vector>

namespace velk::tarnelm
{
namespace
{
using MonoHoldRestart = MonoPpmStoreTest;

/** The metering as the sample-by-sample detector and the plain restart and release rules. */
struct Model
{
    void meter (const juce::AudioBuffer<float>& input, IirFilter& highPassLeft, IirFilter& highPassRight)
    {
        meterMonoPpmReference (input.getReadPointer (0), input.getReadPointer (1), input.getNumSamples(), highPassLeft,
                               highPassRight, meteringConstants(), state);
    }

    void restart()
    {
        state.hold = infiniteMax = state.level;
        state.holdAge = 0;
    }

    void release() { state.level = state.hold = state.overCount = 0.0; }

    void keepMaximum (VelkTarnelMAudioProcessor& p, double value) { Access::infiniteMax (p) = infiniteMax = value; }

    void expectSame (VelkTarnelMAudioProcessor& p) const
    {
        EXPECT_EQ (Access::level (p).get(), state.level);
        EXPECT_EQ (Access::hold (p).get(), state.hold);
        EXPECT_EQ (Access::holdAge (p).get(), state.holdAge);
        EXPECT_EQ (Access::overCount (p), state.overCount);
        EXPECT_EQ (Access::infiniteMax (p).get(), infiniteMax);
    }

    static std::vector<double> levels (VelkTarnelMAudioProcessor& p) { return { Access::level (p).get() }; }
    static std::vector<double> maxima (VelkTarnelMAudioProcessor& p) { return { Access::infiniteMax (p).get() }; }

    MonoPpmState state;
    double infiniteMax = 0.0;
};

using Subject = test::RestartSubject<VelkTarnelMAudioProcessor, Model>;

std::unique_ptr<Subject> makeSubject()
{
    return std::make_unique<Subject> ("VELKTARNELMsettings", holdTimeSetting, returnSetting);
}

TEST_F (MonoHoldRestart, SequencesMatchTheSampleBySampleModel)
{
    test::playHoldRestartSequences (makeSubject);
}

TEST_F (MonoHoldRestart, ARestartBetweenBlocksKeepsItsMaximumThroughReleaseAndInfinity)
{
    test::expectRestartedMaximaToStand (*makeSubject());
}

TEST_F (MonoHoldRestart, AnOverwrittenRestartReachesReleaseFromTheLevelTheBlockLeft)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    Access::level (*p) = 0.3;
    Access::hold (*p) = 0.9;

    {
        // The block copied the state before the restart and writes back what it metered.
        const HoldRestartHandOff::Block running (Access::holdRestarts (*p));
        p->setParameter (0, 1.0f);
        Access::level (*p) = 0.5;
        Access::hold (*p) = 0.9;
        Access::holdAge (*p) = 40;
    }

    p->setParameter (0, 0.5f);
    p->releaseResources();
    EXPECT_EQ (Access::infiniteMax (*p).get(), 0.5);
    EXPECT_EQ (Access::holdAge (*p).get(), 0);
    EXPECT_EQ (Access::hold (*p).get(), 0.0);

    // Made once: the next block meters from the state as it stands.
    Access::infiniteMax (*p) = 0.8;
    juce::AudioBuffer<float> none (2, 0);
    process (*p, none);
    EXPECT_EQ (Access::infiniteMax (*p).get(), 0.8);
    EXPECT_EQ (Access::holdSnapshot (*p), 0.0f);
}
} // namespace
} // namespace velk::tarnelm
