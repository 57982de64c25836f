// Hold restarts through blocks, Hold changes, restored states, releases and prepares: the
// processor against the sample-by-sample detector with the restart, release and prepare rules
// written plainly beside it.

#include "MonoPpmTestSupport.h"
#include "tests/common/HoldRestartSequences.h"

#include <cmath>

namespace velk::tarnelm
{
namespace
{
using MonoHoldRestart = MonoPpmStoreTest;

/** The processor and its model side by side. */
struct Subject
{
    Subject()
    {
        // A short hold and return, so that the hold expires and falls within the sequences.
        processor->setInternalParameter (0.0f, holdTimeSetting);
        processor->setInternalParameter (0.0f, returnSetting);
        prepare (48000.0);
    }

    double rate() const { return sampleRate; }

    void block (const juce::AudioBuffer<float>& input)
    {
        auto buffer = input;
        process (*processor, buffer);

        MonoPpmConstants k;
        k.referenceGainInverse = monoPpmSettings.referenceGainInverse;
        k.attackCoefficient = monoPpmSettings.attackCoefficient;
        k.releaseCoefficient = monoPpmSettings.releaseCoefficient;
        k.holdSamples = monoPpmSettings.holdSamples;
        k.overCountLimit = monoPpmSettings.overCountLimit;
        k.overReferenceStep = monoPpmSettings.overReferenceStep;
        meterMonoPpmReference (input.getReadPointer (0), input.getReadPointer (1), input.getNumSamples(), highPassLeft,
                               highPassRight, k, meter);
    }

    void hold (float value)
    {
        processor->setParameter (0, value);
        holdValue (value);
    }

    void state (double value)
    {
        juce::XmlElement xml ("VELKTARNELMsettings");
        xml.setAttribute ("hold", value);
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (xml, data);
        processor->setStateInformation (data.getData(), (int) data.getSize());
        holdValue ((float) value);
    }

    void release()
    {
        processor->releaseResources();
        meter.level = meter.hold = meter.overCount = 0.0;

        for (auto* f : { &highPassLeft, &highPassRight })
        {
            f->reset();
            f->calculateCoefficients();
        }
    }

    void prepare (double rate)
    {
        sampleRate = rate;
        processor->setPlayConfigDetails (2, 2, rate, 512);
        processor->prepareToPlay (rate, 512);
        highPassLeft.setSampleRate (rate);
        highPassRight.setSampleRate (rate);
    }

    void expectSame()
    {
        EXPECT_EQ (Access::level (*processor).get(), meter.level);
        EXPECT_EQ (Access::hold (*processor).get(), meter.hold);
        EXPECT_EQ (Access::holdAge (*processor).get(), meter.holdAge);
        EXPECT_EQ (Access::overCount (*processor), meter.overCount);
        EXPECT_EQ (Access::infiniteMax (*processor).get(), infiniteMax);
        EXPECT_EQ (processor->getHoldMode(), holdMode);
    }

    // A Hold value: its mode, and a restart in every mode but Infinity.
    void holdValue (float value)
    {
        holdMode = (float) std::trunc ((double) value * 2.0 + 0.5);

        if (holdMode != 1.0f)
        {
            meter.hold = infiniteMax = meter.level;
            meter.holdAge = 0;
        }
    }

    std::unique_ptr<VelkTarnelMAudioProcessor> processor = std::make_unique<VelkTarnelMAudioProcessor>();
    double sampleRate = 0.0;
    IirFilter highPassLeft { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    IirFilter highPassRight { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    MonoPpmState meter;
    double infiniteMax = 0.0;
    float holdMode = 0.0f;
};

TEST_F (MonoHoldRestart, SequencesMatchTheSampleBySampleModel)
{
    test::playHoldRestartSequences ([] { return std::make_unique<Subject>(); });
}

TEST_F (MonoHoldRestart, ARestartBetweenBlocksKeepsItsMaximumThroughReleaseAndInfinity)
{
    Subject s;
    s.block (test::restartSignal (test::loud, 48000.0));
    const double level = Access::level (*s.processor).get();
    s.hold (0.0f);
    s.hold (0.5f);
    s.release();
    s.block (test::restartSignal (test::quiet, 48000.0));

    EXPECT_GT (level, 0.1);
    EXPECT_EQ (Access::infiniteMax (*s.processor).get(), level);
    s.expectSame();
}

TEST_F (MonoHoldRestart, ARestartBetweenBlocksIsNotMadeAgainByTheNextBlock)
{
    struct Case
    {
        bool restored;
        double value;
    };

    for (const auto& c : { Case { false, 0.0 }, Case { false, 1.0 }, Case { true, 0.0 }, Case { true, 0.75 } })
    {
        Subject s;
        s.block (test::restartSignal (test::loud, 48000.0));
        c.restored ? s.state (c.value) : s.hold ((float) c.value);
        s.hold (0.5f);

        // What a display tick in the Infinity mode kept, and a hold apart from the level.
        Access::infiniteMax (*s.processor) = 1.5;
        Access::hold (*s.processor) = 0.9;
        Access::holdAge (*s.processor) = 17;
        juce::AudioBuffer<float> none (2, 0);
        process (*s.processor, none);

        EXPECT_EQ (Access::infiniteMax (*s.processor).get(), 1.5) << c.restored << " " << c.value;
        EXPECT_EQ (Access::holdSnapshot (*s.processor), 0.9f) << c.restored << " " << c.value;
        EXPECT_EQ (Access::holdAge (*s.processor).get(), 17) << c.restored << " " << c.value;
    }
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
