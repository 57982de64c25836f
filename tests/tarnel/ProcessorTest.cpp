/*
 * Tests the metering audio processor as a host plug-in. It covers the two host parameters and
 * their texts, metering under each channel layout and sample rate, bit-for-bit audio pass-through,
 * saved state, display interpolation, and the stored defaults that the first processor loads and
 * each processor saves. Metering reads the process-wide tarnelSettings record, so prepareToPlay on
 * any instance rederives its rate values for all of them, and the last prepared rate wins.
 * ProcessorTestAccess reaches into levels, holds, hold ages, snapshots and Infinity maxima, so
 * tests can plant state before a call and inspect it afterwards.
 */
#include "TarnelTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace velk::tarnel
{
namespace
{
using Access = ProcessorTestAccess;
using Processor = StoreTest;

// Fills channel 0 with left and, when there is one, channel 1 with right; any further channels
// stay cleared.
juce::AudioBuffer<float> constantBuffer (int channels, int samples, float left, float right)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();

    for (int i = 0; i < samples; ++i)
    {
        buffer.setSample (0, i, left);
        if (channels > 1)
            buffer.setSample (1, i, right);
    }

    return buffer;
}

// Builds a 1 kHz sine at the given rate, scaled per channel; channels beyond two stay silent. The
// phase is computed in double and narrowed to float for each sample.
juce::AudioBuffer<float> toneBuffer (int channels, int samples, double rate, float amplitudeLeft, float amplitudeRight)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();

    for (int i = 0; i < samples; ++i)
    {
        const auto phase = (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * i / rate);
        buffer.setSample (0, i, amplitudeLeft * phase);
        if (channels > 1)
            buffer.setSample (1, i, amplitudeRight * phase);
    }

    return buffer;
}

//==============================================================================
TEST_F (Processor, IdentityAndTrivialAnswers)
{
    // Before any prepare the processor reports 44100 Hz, and the Infinity maxima start at -0.05,
    // below zero.
    VelkTarnelAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Velk Tarnel"));
    EXPECT_EQ (p.getNumParameters(), 2);
    EXPECT_EQ (p.getParameterName (0), juce::String ("Hold"));
    EXPECT_EQ (p.getParameterName (1), juce::String (" LR/MS "));
    EXPECT_EQ (p.getInputChannelName (0), juce::String ("1"));
    EXPECT_EQ (p.getOutputChannelName (1), juce::String ("2"));
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_EQ (p.getMeterSampleRate(), 44100.0);
    EXPECT_EQ (Access::infiniteMax (p, 0), -0.05);
    EXPECT_EQ (Access::infiniteMax (p, 1), -0.05);

    // Index 2 and beyond: empty, 0 and no effect.
    for (int index : { 2, 3, -1 })
    {
        EXPECT_TRUE (p.getParameterName (index).isEmpty()) << index;
        EXPECT_TRUE (p.getParameterText (index).isEmpty()) << index;
        EXPECT_EQ (p.getParameter (index), 0.0f) << index;
        // setParameter on these indices must not touch parameters 0 and 1, as the checks below
        // confirm.
        p.setParameter (index, 1.0f);
    }

    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameter (1), 0.0f);
}

TEST_F (Processor, HostParameterTexts)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };

    // Hold switches at 0.25 and 0.75: Off below 0.25, Infinity in between, On from 0.75. LR/MS
    // switches at 0.5. getParameter returns the raw value, not the band.
    const Case cases[] = {
        { 0, 0.0f, "Off" }, { 0, 0.2499f, "Off" }, { 0, 0.25f, "Infinity" }, { 0, 0.5f, "Infinity" },
        { 0, 0.7499f, "Infinity" }, { 0, 0.75f, "On" }, { 0, 1.0f, "On" },
        { 1, 0.0f, " LR " }, { 1, 0.49f, " LR " }, { 1, 0.5f, " MS " }, { 1, 1.0f, " MS " },
    };

    for (const auto& c : cases)
    {
        VelkTarnelAudioProcessor p;
        p.setParameter (c.index, c.value);
        EXPECT_EQ (p.getParameterText (c.index), juce::String (c.text)) << c.index << " at " << c.value;
        EXPECT_EQ (p.makeLabelText (c.index), juce::String (c.text)) << c.index << " at " << c.value;
        EXPECT_EQ (p.getParameter (c.index), c.value);
    }
}

TEST_F (Processor, HoldChangesRestartTheHoldsExceptIntoInfinity)
{
    struct Case
    {
        float value;
        bool restarts;
    };

    // Moving hold to Off or On restarts the holds: each hold and Infinity maximum takes the
    // current level, and the age goes to 0. Moving into Infinity keeps them.
    for (const auto& c : { Case { 0.0f, true }, Case { 1.0f, true }, Case { 0.75f, true }, Case { 0.5f, false }, Case { 0.25f, false } })
    {
        VelkTarnelAudioProcessor p;
        Access::setLevels (p, 0.3, 0.4);
        Access::setHolds (p, 0.9, 0.8, 17);
        Access::setInfiniteMaxima (p, 0.95, 0.85);
        p.setParameter (0, c.value);

        EXPECT_EQ (Access::hold (p, 0), c.restarts ? 0.3 : 0.9) << c.value;
        EXPECT_EQ (Access::hold (p, 1), c.restarts ? 0.4 : 0.8) << c.value;
        EXPECT_EQ (Access::infiniteMax (p, 0), c.restarts ? 0.3 : 0.95) << c.value;
        EXPECT_EQ (Access::infiniteMax (p, 1), c.restarts ? 0.4 : 0.85) << c.value;
        EXPECT_EQ (Access::holdAge (p, 0), c.restarts ? 0 : 17) << c.value;
    }

    // A meter click restarts in every mode, Infinity included.
    VelkTarnelAudioProcessor p;
    p.setParameter (0, 0.5f);
    Access::setLevels (p, 0.3, 0.4);
    Access::setHolds (p, 0.9, 0.8, 17);
    // resetHolds restarts the holds even while hold is in Infinity.
    p.resetHolds();
    EXPECT_EQ (Access::hold (p, 0), 0.3);
    EXPECT_EQ (Access::infiniteMax (p, 1), 0.4);
    EXPECT_EQ (Access::holdAge (p, 1), 0);
}

TEST_F (Processor, MidSideOnlyAboveOneHalf)
{
    struct Case
    {
        float lrms;
        bool midSide;
    };

    // MS is used only when the value is strictly above 0.5; 0.5 itself stays LR.
    for (const auto& c : { Case { 0.0f, false }, Case { 0.5f, false }, Case { 0.5001f, true }, Case { 1.0f, true } })
    {
        auto p = makePreparedProcessor (2, 2, 48000.0);
        p->setParameter (1, c.lrms);
        auto buffer = toneBuffer (2, 4800, 48000.0, 0.5f, 0.0f); // left only: side equals mid
        process (*p, buffer);
        EXPECT_GT (Access::level (*p, 0), 0.1) << c.lrms;

        // A silent input meters only the filters' anti-denormal offsets.
        if (c.midSide)
            EXPECT_GT (Access::level (*p, 1), 0.1) << c.lrms;
        else
            EXPECT_LT (Access::level (*p, 1), 1.0e-9) << c.lrms;
    }
}

//==============================================================================
TEST_F (Processor, ChannelLayouts)
{
    const double rate = 48000.0;

    // 2 in, 4 out: the two extra outputs come out silent, the inputs untouched.
    {
        auto p = makePreparedProcessor (2, 4, rate);
        juce::AudioBuffer<float> buffer (4, 512);
        // A seeded Random gives the same noise on each run, with samples in -1..1.
        juce::Random random (7);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        juce::AudioBuffer<float> original (buffer);
        process (*p, buffer);

        // memcmp compares bits, so the inputs must come through exactly unchanged.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), 512 * sizeof (float)), 0) << ch;
        for (int ch = 2; ch < 4; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, 512), 0.0f) << ch;
    }

    // 1 in, 2 out: channel 1 becomes a copy; LR shows the same on both meters.
    {
        auto p = makePreparedProcessor (1, 2, rate);
        auto buffer = toneBuffer (2, 4800, rate, 0.5f, 0.9f);
        process (*p, buffer);
        // The input's second channel was built with a different amplitude (0.9), so identical
        // bytes show that channel 1 was overwritten with channel 0.
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), buffer.getReadPointer (1), 4800 * sizeof (float)), 0);
        EXPECT_GT (Access::level (*p, 0), 0.1);
        EXPECT_EQ (Access::level (*p, 0), Access::level (*p, 1));
    }

    // 1 in, MS: meter 2 reads 0, meter 1 the doubled signal times k (0.708 at the default 0.5).
    {
        auto mono = makePreparedProcessor (1, 2, rate);
        mono->setParameter (1, 1.0f);
        auto buffer = toneBuffer (2, 4800, rate, 0.25f, 0.0f);
        process (*mono, buffer);
        EXPECT_EQ (Access::level (*mono, 1), 0.0);

        auto lr = makePreparedProcessor (1, 2, rate);
        // 0.25 doubled is 0.5, times the mid gain 0.708; the LR processor meters that amplitude
        // directly.
        auto reference = toneBuffer (2, 4800, rate, 0.5f * 0.708f, 0.0f);
        process (*lr, reference);
        EXPECT_NEAR (Access::level (*mono, 0), Access::level (*lr, 0), 1.0e-6 * Access::level (*lr, 0));
    }

    // 0 inputs: nothing metered, the block times still set.
    {
        auto p = makePreparedProcessor (0, 2, rate);
        auto buffer = constantBuffer (2, 480, 0.5f, 0.5f);
        process (*p, buffer);
        EXPECT_EQ (Access::level (*p, 0), 0.0);
        EXPECT_EQ (buffer.getSample (0, 100), 0.5f);
        // The duration is samples over rate computed in float, 480 / 48000 = 0.01, then widened,
        // so equality needs the same float division.
        EXPECT_EQ (Access::blockDuration (*p), (double) (480.0f / 48000.0f));
    }
}

TEST_F (Processor, ABlockOfNoSamplesRefreshesSnapshotsAndTimes)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    Access::setLevels (*p, 0.25, 0.5);
    Access::setHolds (*p, 0.75, 1.0, 3);
    // A buffer of zero samples still counts as a block.
    juce::AudioBuffer<float> empty (2, 0);
    // The counter is read in seconds before processing, so the block's start time must be at or
    // after it.
    const double before = juce::Time::getMillisecondCounter() * 0.001;
    process (*p, empty);
    EXPECT_EQ (Access::blockDuration (*p), 0.0);
    EXPECT_GE (Access::blockStartTime (*p), before);
    // The snapshots take the current levels and holds as floats, and the level itself is left
    // alone.
    EXPECT_EQ (Access::levelSnapshot (*p, 0), 0.25f);
    EXPECT_EQ (Access::levelSnapshot (*p, 1), 0.5f);
    EXPECT_EQ (Access::holdSnapshot (*p, 0), 0.75f);
    EXPECT_EQ (Access::holdSnapshot (*p, 1), 1.0f);
    EXPECT_EQ (Access::level (*p, 0), 0.25);
}

TEST_F (Processor, ReleaseResourcesKeepsAgesAndMaxima)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    Access::setLevels (*p, 0.25, 0.5);
    Access::setHolds (*p, 0.75, 1.0, 3);
    Access::setInfiniteMaxima (*p, 0.8, 0.9);
    Access::overCount (*p, 0) = 2.0;
    // releaseResources zeroes levels, holds and over counts but keeps hold ages and Infinity
    // maxima.
    p->releaseResources();

    for (int ch : { 0, 1 })
    {
        EXPECT_EQ (Access::level (*p, ch), 0.0);
        EXPECT_EQ (Access::hold (*p, ch), 0.0);
        EXPECT_EQ (Access::overCount (*p, ch), 0.0);
        EXPECT_EQ (Access::holdAge (*p, ch), 3);
    }

    EXPECT_EQ (Access::infiniteMax (*p, 0), 0.8);
}

TEST_F (Processor, PassesAudioThroughBitForBit)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1024; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 4.0f);
    // NaN and infinity must pass through too; memcmp is used because NaN never equals itself under
    // ==.
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 11, std::numeric_limits<float>::infinity());
    juce::AudioBuffer<float> original (buffer);
    process (*p, buffer);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), 1024 * sizeof (float)), 0);

    // The meter levels stay finite despite the NaN and infinite samples.
    EXPECT_TRUE (std::isfinite (Access::level (*p, 0)));
    EXPECT_TRUE (std::isfinite (Access::level (*p, 1)));
}

//==============================================================================
TEST_F (Processor, PrepareDerivesTheSharedCoefficientsLastOneWins)
{
    // Each makePreparedProcessor call prepares at its own rate and rederives the shared settings;
    // with the default one-second hold, holdSamples equals the rate.
    auto a = makePreparedProcessor (2, 2, 44100.0);
    const double attack44 = tarnelSettings.attackCoefficient;
    const double release44 = tarnelSettings.releaseCoefficient;
    EXPECT_NEAR (tarnelSettings.holdSamples.get(), 44100.0, 1.0e-6);

    auto b = makePreparedProcessor (2, 2, 96000.0);
    EXPECT_NEAR (tarnelSettings.holdSamples.get(), 96000.0, 1.0e-6);
    // At a higher rate each sample covers less time, so both per-sample coefficients shrink.
    EXPECT_LT (tarnelSettings.attackCoefficient.get(), attack44);
    EXPECT_LT (tarnelSettings.releaseCoefficient.get(), release44);

    // Both instances meter with the 96 kHz values; each keeps its own rate for its filters.
    EXPECT_EQ (a->getMeterSampleRate(), 44100.0);
    EXPECT_EQ (Access::highPass (*a, 0).getSampleRate(), 44100.0);
    EXPECT_EQ (Access::highPass (*b, 0).getSampleRate(), 96000.0);

    // Preparing a again at 44.1 kHz restores the earlier coefficients exactly.
    a->prepareToPlay (44100.0, 512);
    EXPECT_EQ (tarnelSettings.attackCoefficient.get(), attack44);
    EXPECT_EQ (tarnelSettings.releaseCoefficient.get(), release44);

    // A set-up value set through an instance derives with that instance's rate.
    b->setInternalParameter (0.5f, holdTimeSetting);
    EXPECT_NEAR (tarnelSettings.holdSamples.get(), 96000.0, 1.0e-6);
}

TEST_F (Processor, AnUnusableSampleRateChangesNothing)
{
    // Zero, negative, NaN and infinite rates are all rejected.
    const double bad[] = { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };

    for (double rate : bad)
    {
        VelkTarnelAudioProcessor p;
        p.setPlayConfigDetails (2, 2, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        const double attack = tarnelSettings.attackCoefficient, release = tarnelSettings.releaseCoefficient;
        const double holdSamples = tarnelSettings.holdSamples;

        p.setPlayConfigDetails (2, 2, rate, 512);
        p.prepareToPlay (rate, 512);
        // The shared coefficients, hold samples, meter rate and filter rate all keep their 48 kHz
        // values, and metering afterwards still works at that rate.
        EXPECT_EQ (tarnelSettings.attackCoefficient.get(), attack) << rate;
        EXPECT_EQ (tarnelSettings.releaseCoefficient.get(), release) << rate;
        EXPECT_EQ (tarnelSettings.holdSamples.get(), holdSamples) << rate;
        EXPECT_EQ (p.getMeterSampleRate(), 48000.0) << rate;
        EXPECT_EQ (Access::highPass (p, 0).getSampleRate(), 48000.0) << rate;

        auto buffer = toneBuffer (2, 4800, 48000.0, 0.5f, 0.5f);
        process (p, buffer);
        EXPECT_TRUE (std::isfinite (Access::level (p, 0))) << rate;
        EXPECT_GT (Access::level (p, 0), 0.1) << rate;
        EXPECT_EQ (Access::blockDuration (p), (double) (4800.0f / 48000.0f)) << rate;
    }

    // Before any usable rate: 44100.
    VelkTarnelAudioProcessor fresh;
    fresh.prepareToPlay (0.0, 512);
    EXPECT_EQ (fresh.getMeterSampleRate(), 44100.0);
    EXPECT_EQ (Access::highPass (fresh, 0).getSampleRate(), 44100.0);
}

//==============================================================================
TEST_F (Processor, SavedStateRoundTripAndTagWithoutCase)
{
    VelkTarnelAudioProcessor p;
    p.setParameter (0, 0.5f);
    p.setParameter (1, 1.0f);
    juce::MemoryBlock block;
    // State is written as XML inside the host's binary wrapper, with tag VELKTARNELsettings and
    // the attributes hold and LRMS.
    p.getStateInformation (block);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("VELKTARNELsettings"));
    EXPECT_EQ (xml->getDoubleAttribute ("hold"), 0.5);
    EXPECT_EQ (xml->getDoubleAttribute ("LRMS"), 1.0);

    VelkTarnelAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getParameter (0), 0.5f);
    EXPECT_EQ (restored.getParameter (1), 1.0f);
    EXPECT_EQ (restored.getParameterText (0), juce::String ("Infinity"));
    EXPECT_EQ (restored.getParameterText (1), juce::String (" MS "));

    // Lower-case tag, hold alone: LR/MS stays.
    juce::XmlElement lower ("velktarnelsettings");
    lower.setAttribute ("hold", 1.0);
    juce::MemoryBlock lowerBlock;
    juce::AudioProcessor::copyXmlToBinary (lower, lowerBlock);
    // The tag matches regardless of case, and a missing LRMS attribute leaves the current 1.0.
    restored.setStateInformation (lowerBlock.getData(), (int) lowerBlock.getSize());
    EXPECT_EQ (restored.getParameter (0), 1.0f);
    EXPECT_EQ (restored.getParameter (1), 1.0f);
    EXPECT_EQ (restored.getParameterText (0), juce::String ("On"));
}

TEST_F (Processor, SavedStateValuesMustBeWhollyFiniteNumbers)
{
    struct Case
    {
        const char* hold;
        const char* lrms;
        float expectedHold, expectedLrms;
    };

    // Hold and LR/MS each need the whole text to be a finite number; anything else keeps the
    // current value (0.75 and 1.0). Finite numbers out of range are clamped, 1.5 to 1 and -2 to 0,
    // and surrounding spaces are accepted.
    const Case cases[] = {
        { "nan", "inf", 0.75f, 1.0f }, { "abc", "", 0.75f, 1.0f }, { "0.5x", "-inf", 0.75f, 1.0f },
        { "1.5", "-2", 1.0f, 0.0f }, { " 0.25 ", "0.4", 0.25f, 0.4f },
    };

    for (const auto& c : cases)
    {
        VelkTarnelAudioProcessor p;
        p.setParameter (0, 0.75f);
        p.setParameter (1, 1.0f);
        juce::XmlElement xml ("VELKTARNELsettings");
        xml.setAttribute ("hold", c.hold);
        xml.setAttribute ("LRMS", c.lrms);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getParameter (0), c.expectedHold) << c.hold;
        EXPECT_EQ (p.getParameter (1), c.expectedLrms) << c.lrms;
    }

    // Other tags and broken data change nothing.
    VelkTarnelAudioProcessor p;
    p.setParameter (0, 0.75f);
    juce::XmlElement other ("VELKORVIDsettings");
    other.setAttribute ("hold", 0.0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (other, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
    const char garbage[] = "not a state";
    p.setStateInformation (garbage, (int) sizeof (garbage));
    // A null pointer with zero size is ignored as well.
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (p.getParameter (0), 0.75f);
}

TEST_F (Processor, ARestoredHoldDerivesItsModeAndRestartsLikeSetParameter)
{
    struct Case
    {
        double hold;
        const char* text;
        bool restarts;
    };

    // A restored hold takes the same path as setParameter: starting from Infinity (0.5 is set
    // first), 0 and 1 restart the holds, while 0.5 keeps them.
    for (const auto& c : { Case { 0.0, "Off", true }, Case { 0.5, "Infinity", false }, Case { 1.0, "On", true } })
    {
        VelkTarnelAudioProcessor p;
        p.setParameter (0, 0.5f);
        Access::setLevels (p, 0.3, 0.4);
        Access::setHolds (p, 0.9, 0.8, 17);
        juce::XmlElement xml ("VELKTARNELsettings");
        xml.setAttribute ("hold", c.hold);
        xml.setAttribute ("LRMS", 0.6);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (p.getParameterText (0), juce::String (c.text)) << c.hold;
        EXPECT_EQ (p.getParameterText (1), juce::String (" MS ")) << c.hold;
        // LRMS 0.6 is above 0.5, so the mode is MS, which reads back as 1.
        EXPECT_EQ (Access::lrmsMode (p), 1.0);
        EXPECT_EQ (Access::hold (p, 0), c.restarts ? 0.3 : 0.9) << c.hold;
        EXPECT_EQ (Access::holdAge (p, 1), c.restarts ? 0 : 17) << c.hold;
    }
}

//==============================================================================
TEST_F (Processor, ARestartDuringABlockReachesTheNextBlock)
{
    // A loud start, then silence, with a 10 s hold: a hold restarted during the block stays
    // apart from what the block alone computes. A twin without the restart shows what a block
    // that overwrites the restart leaves.
    auto buffer = loudStartThenSilence();
    // Counts rounds in which the processor's hold matched the twin's, meaning the block's own
    // result stood where the restart should have been.
    int overwritten = 0;

    for (int round = 0; round < 5; ++round)
    {
        const RestartedDuringABlock run (buffer);
        auto& p = run.processor;
        auto& twin = run.twin;

        // The twin's hold must differ from its level; otherwise a restart would not show in the
        // comparison.
        ASSERT_NE (Access::hold (*twin, 0), Access::level (*twin, 0));

        if (Access::hold (*p, 0) == Access::hold (*twin, 0))
            ++overwritten;

        // An empty block is enough to apply a restart still pending from the last block.
        // Afterwards the holds and Infinity maximum equal the levels and the age is 0.
        juce::AudioBuffer<float> next (2, 0);
        process (*p, next);
        EXPECT_EQ (Access::hold (*p, 0), Access::level (*p, 0)) << round;
        EXPECT_EQ (Access::hold (*p, 1), Access::level (*p, 1)) << round;
        EXPECT_EQ (Access::holdAge (*p, 0), 0) << round;
        EXPECT_EQ (Access::infiniteMax (*p, 0), Access::level (*p, 0)) << round;
    }

    // The restart did land inside a block at least once.
    EXPECT_GT (overwritten, 0);
}

//==============================================================================
TEST_F (Processor, DisplayFunctionsInterpolateAndKeepTheInfinityMaximum)
{
    VelkTarnelAudioProcessor p;
    // Left has snapshot 1 and level 0.5. The shown level is snapshot * (1 - t) + level * t, so t =
    // 0.5 gives 0.75 and t = 2 gives -1 + 1 = 0.
    Access::setSnapshots (p, 1.0f, 1.0f);
    Access::setLevels (p, 0.5, 1.25);
    Access::setHolds (p, 0.5, 1.25, 0);

    EXPECT_EQ (p.displayLevelLeft (0.5f), 0.75f);
    EXPECT_EQ (p.displayLevelLeft (2.0f), 0.0f);
    EXPECT_EQ (p.displayLevelRight (0.5f), 1.25f); // a rise shows at once
    EXPECT_EQ (p.displayLevelLeft (0.25f), (float) ((double) (0.75f * 1.0f) + 0.25 * 0.5));

    // Off: no maximum kept.
    EXPECT_EQ (p.displayHoldLeft (0.5f), 0.75f);
    EXPECT_EQ (Access::infiniteMax (p, 0), -0.05);

    // Infinity: the shown hold never falls below the largest one shown.
    p.setParameter (0, 0.5f);
    // At t = 0 the shown hold is 1.0, which becomes the maximum. At t = 1 the interpolated hold
    // would be 0.5, but the maximum keeps 1.0 on screen.
    EXPECT_EQ (p.displayHoldLeft (0.0f), 1.0f);
    EXPECT_EQ (Access::infiniteMax (p, 0), 1.0);
    EXPECT_EQ (p.displayHoldLeft (1.0f), 1.0f);
    EXPECT_EQ (p.displayHoldRight (0.0f), 1.25f);
    EXPECT_EQ (Access::infiniteMax (p, 1), 1.25);
}

//==============================================================================
TEST_F (Processor, StoredDefaultsLoadOnceAndEveryProcessorSavesThem)
{
    // These entries exist before any processor is made, so the first constructor loads them.
    store ("tarnelReference", "0.25");
    store ("tarnelIntegration", "nan");
    store ("tarnelOverReference", "1.5");
    store ("tarnelMS", "0.75");

    auto first = std::make_unique<VelkTarnelAudioProcessor>();
    // getInternalParameter reads the shared set-up values by index. Index 0 is the stored 0.25, 2
    // and 4 fall back to defaults, 5 rejects 1.5 for the default 0, and 7 reads 0.
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (0), 0.25f);
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (1), 0.0f); // "nan" reads as 0
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (2), 0.5f);
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (4), 0.222f);
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (5), 0.0f);
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (6), 0.75f);
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (7), 0.0f);
    // Loading also derives, so the attack coefficient is finite even though integration read 0.
    EXPECT_TRUE (std::isfinite (tarnelSettings.attackCoefficient.get()));

    // A second processor does not read the store.
    store ("tarnelReference", "0.75");
    auto second = std::make_unique<VelkTarnelAudioProcessor>();
    EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (0), 0.25f);

    // Setting integration through the second processor quantises 0.52 to 0.5125, and destroying
    // that processor saves it.
    second->setInternalParameter (0.52f, integrationSetting);
    second.reset();
    // Every value is rewritten, including fallbacks: tarnelOverReference now holds 0, not 1.5.
    EXPECT_EQ (stored ("tarnelReference"), juce::String ("0.25"));
    EXPECT_EQ (stored ("tarnelIntegration"), juce::String ("0.512499988"));
    EXPECT_EQ (stored ("tarnelOverReference"), juce::String ("0"));
    EXPECT_EQ (stored ("tarnelHold"), juce::String ("0.5"));
    EXPECT_EQ (stored ("tarnelReturn"), juce::String ("0.5"));
    EXPECT_EQ (stored ("tarnelOver"), juce::String ("0.222000003"));
    EXPECT_EQ (stored ("tarnelMS"), juce::String ("0.75"));

    // The first processor also saves when destroyed, so the 0.1 written to the store is
    // overwritten with the shared 0.75.
    store ("tarnelMS", "0.1");
    first.reset();
    EXPECT_EQ (stored ("tarnelMS"), juce::String ("0.75"));
    EXPECT_TRUE (VelkTarnelAudioProcessor::saveDefaultsToRegistry());
}

TEST_F (Processor, ConcurrentFirstProcessorsBothMeterWithTheLoadedValues)
{
    // A stored reference of 1 and over count of 1 derive an inverse gain of 1 and a limit of 10,
    // both unlike the defaults, so a thread that saw unloaded settings is caught.
    store ("tarnelReference", "1");
    store ("tarnelOver", "1");

    for (int round = 0; round < 10; ++round)
    {
        // resetSettingsForTests makes each round start unloaded, so the four constructors race to
        // be first.
        resetSettingsForTests();
        std::atomic<int> ready { 0 };
        std::atomic<int> wrong { 0 };
        std::vector<std::thread> threads;

        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back ([&]
            {
                // The threads spin until all four have started, so their constructions overlap as
                // closely as possible.
                ++ready;
                while (ready < 4)
                    std::this_thread::yield();

                VelkTarnelAudioProcessor p;

                // Each constructor must return only once the loaded and derived values are
                // visible, even while another thread is still loading.
                if (tarnelSettings.referenceGainInverse.get() != 1.0 || tarnelSettings.overCountLimit.get() != 10.0
                    || tarnelSettings.integrationTimeMs.get() <= 0.0)
                    ++wrong;
            });
        }

        for (auto& t : threads)
            t.join();

        EXPECT_EQ (wrong.load(), 0) << round;
    }
}
} // namespace
} // namespace velk::tarnel
