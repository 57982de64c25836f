// Hold restarts through blocks, Hold changes, restored states, releases and prepares: the
// processor against the sample-by-sample detector with the restart, release and prepare rules
// written plainly beside it.

#include "PpmReference.h"
#include "TarnelTestSupport.h"
#include "tests/common/HoldRestartSequences.h"

#include <vector>

namespace velk::tarnel
{
namespace
{
using Access = ProcessorTestAccess;
using HoldRestart = StoreTest;

/** The metering as the sample-by-sample detector and the plain restart and release rules. */
struct Model
{
    void meter (const juce::AudioBuffer<float>& input, IirFilter& highPassLeft, IirFilter& highPassRight)
    {
        const int n = input.getNumSamples();
        std::vector<PpmSetup> setups ((size_t) n, setupOf (tarnelSettings, 0.0));
        referencePpmBlock (input.getReadPointer (0), input.getReadPointer (1), n, 2, highPassLeft, highPassRight,
                           setups.data(), channels[0], channels[1]);
    }

    void restart()
    {
        for (int ch : { 0, 1 })
        {
            channels[ch].hold = infiniteMax[ch] = channels[ch].level;
            channels[ch].holdAge = 0;
        }
    }

    void release()
    {
        for (auto& c : channels)
            c.level = c.hold = c.overCount = 0.0;
    }

    void keepMaximum (VelkTarnelAudioProcessor& p, double value)
    {
        Access::setInfiniteMaxima (p, value, value);
        infiniteMax[0] = infiniteMax[1] = value;
    }

    void expectSame (VelkTarnelAudioProcessor& p) const
    {
        for (int ch : { 0, 1 })
        {
            EXPECT_EQ (Access::level (p, ch), channels[ch].level) << ch;
            EXPECT_EQ (Access::hold (p, ch), channels[ch].hold) << ch;
            EXPECT_EQ (Access::holdAge (p, ch), channels[ch].holdAge) << ch;
            EXPECT_EQ (Access::overCount (p, ch), channels[ch].overCount) << ch;
            EXPECT_EQ (Access::infiniteMax (p, ch), infiniteMax[ch]) << ch;
        }
    }

    static std::vector<double> levels (VelkTarnelAudioProcessor& p) { return { Access::level (p, 0), Access::level (p, 1) }; }

    static std::vector<double> maxima (VelkTarnelAudioProcessor& p)
    {
        return { Access::infiniteMax (p, 0), Access::infiniteMax (p, 1) };
    }

    PpmChannel channels[2];
    double infiniteMax[2] = { -0.05, -0.05 };
};

using Subject = test::RestartSubject<VelkTarnelAudioProcessor, Model>;

std::unique_ptr<Subject> makeSubject()
{
    return std::make_unique<Subject> ("VELKTARNELsettings", holdTimeSetting, returnSetting);
}

TEST_F (HoldRestart, SequencesMatchTheSampleBySampleModel)
{
    test::playHoldRestartSequences (makeSubject);
}

TEST_F (HoldRestart, ARestartBetweenBlocksKeepsItsMaximaThroughReleaseAndInfinity)
{
    test::expectRestartedMaximaToStand (*makeSubject());
}

TEST_F (HoldRestart, ARestartThatARunningBlockOverwritesIsMadeFromTheLevelsThatBlockLeft)
{
    struct Case
    {
        const char* name;
        bool releaseFirst;
    };

    for (const auto& c : { Case { "next block", false }, Case { "release", true } })
    {
        auto p = makePreparedProcessor (2, 2, 48000.0);
        Access::setLevels (*p, 0.3, 0.4);
        Access::setHolds (*p, 0.9, 0.8, 17);

        {
            // The block copied the state before the restart and writes back what it metered.
            const HoldRestartHandOff::Block running (Access::holdRestarts (*p));
            p->setParameter (0, 0.0f);
            Access::setLevels (*p, 0.5, 0.6);
            Access::setHolds (*p, 0.9, 0.8, 40);
        }

        p->setParameter (0, 0.5f);

        if (c.releaseFirst)
            p->releaseResources();

        juce::AudioBuffer<float> none (2, 0);
        process (*p, none);

        const double left = c.releaseFirst ? 0.0 : 0.5, right = c.releaseFirst ? 0.0 : 0.6;
        EXPECT_EQ (Access::hold (*p, 0), left) << c.name;
        EXPECT_EQ (Access::hold (*p, 1), right) << c.name;
        EXPECT_EQ (Access::holdAge (*p, 0), 0) << c.name;
        EXPECT_EQ (Access::holdAge (*p, 1), 0) << c.name;
        EXPECT_EQ (Access::infiniteMax (*p, 0), 0.5) << c.name;
        EXPECT_EQ (Access::infiniteMax (*p, 1), 0.6) << c.name;

        // Made once: the next block meters from the state as it stands.
        Access::setHolds (*p, 0.7, 0.7, 3);
        process (*p, none);
        EXPECT_EQ (Access::holdSnapshot (*p, 0), 0.7f) << c.name;
        EXPECT_EQ (Access::holdAge (*p, 0), 3) << c.name;
    }
}

TEST_F (HoldRestart, ARestartDuringARealBlockSurvivesReleaseAndInfinity)
{
    // As a host does it: a block on another thread, the restart in its middle, then Infinity,
    // release and the next block. The maxima keep the levels the overwriting block left, which
    // a 10 s return leaves small but above 0.
    auto buffer = loudStartThenSilence();
    int overwritten = 0;

    for (int round = 0; round < 5 && overwritten == 0; ++round)
    {
        const RestartedDuringABlock run (buffer);
        auto& p = run.processor;
        auto& twin = run.twin;

        const double left = Access::level (*p, 0), right = Access::level (*p, 1);
        ASSERT_NE (Access::hold (*twin, 0), left);

        // Overwritten: the block's hold, not the restarted one.
        if (Access::hold (*p, 0) == Access::hold (*twin, 0))
            ++overwritten;

        p->setParameter (0, 0.5f);
        p->releaseResources();
        juce::AudioBuffer<float> none (2, 0);
        process (*p, none);

        EXPECT_EQ (Access::infiniteMax (*p, 0), left) << round;
        EXPECT_EQ (Access::infiniteMax (*p, 1), right) << round;
        EXPECT_EQ (Access::holdAge (*p, 0), 0) << round;
        EXPECT_EQ (Access::hold (*p, 0), 0.0) << round;
        EXPECT_GT (left, 0.0) << round;
    }

    EXPECT_GT (overwritten, 0);
}
} // namespace
} // namespace velk::tarnel
