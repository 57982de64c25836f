// Hold restarts through blocks, Hold changes, restored states, releases and prepares: the
// processor against the sample-by-sample detector with the restart, release and prepare rules
// written plainly beside it.

#include "PpmReference.h"
#include "TarnelTestSupport.h"
#include "tests/common/HoldRestartSequences.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace velk::tarnel
{
namespace
{
using Access = ProcessorTestAccess;
using HoldRestart = StoreTest;

/** The processor and its model side by side. */
struct Subject
{
    Subject()
    {
        // A short hold and return, so that holds expire and fall within the sequences.
        processor->setInternalParameter (0.0f, holdTimeSetting);
        processor->setInternalParameter (0.0f, returnSetting);
        prepare (48000.0);
    }

    double rate() const { return sampleRate; }

    void block (const juce::AudioBuffer<float>& input)
    {
        auto buffer = input;
        process (*processor, buffer);

        const int n = input.getNumSamples();
        std::vector<PpmSetup> setups ((size_t) n, setupOf (tarnelSettings, 0.0));
        referencePpmBlock (input.getReadPointer (0), input.getReadPointer (1), n, 2, highPassLeft, highPassRight,
                           setups.data(), channels[0], channels[1]);
    }

    void hold (float value)
    {
        processor->setParameter (holdSetting, value);
        holdValue (value);
    }

    void state (double value)
    {
        juce::XmlElement xml ("VELKTARNELsettings");
        xml.setAttribute ("hold", value);
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (xml, data);
        processor->setStateInformation (data.getData(), (int) data.getSize());
        holdValue ((float) value);
    }

    void release()
    {
        processor->releaseResources();

        for (auto& c : channels)
            c.level = c.hold = c.overCount = 0.0;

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
        for (int ch : { 0, 1 })
        {
            EXPECT_EQ (Access::level (*processor, ch), channels[ch].level) << ch;
            EXPECT_EQ (Access::hold (*processor, ch), channels[ch].hold) << ch;
            EXPECT_EQ (Access::holdAge (*processor, ch), channels[ch].holdAge) << ch;
            EXPECT_EQ (Access::overCount (*processor, ch), channels[ch].overCount) << ch;
            EXPECT_EQ (Access::infiniteMax (*processor, ch), infiniteMax[ch]) << ch;
        }

        EXPECT_EQ (processor->getHoldMode(), holdMode);
    }

    // A Hold value: its mode, and a restart in every mode but Infinity.
    void holdValue (float value)
    {
        holdMode = (float) std::trunc ((double) value * 2.0 + 0.5);

        if (holdMode != 1.0f)
            for (int ch : { 0, 1 })
            {
                channels[ch].hold = infiniteMax[ch] = channels[ch].level;
                channels[ch].holdAge = 0;
            }
    }

    std::unique_ptr<VelkTarnelAudioProcessor> processor = std::make_unique<VelkTarnelAudioProcessor>();
    double sampleRate = 0.0;
    IirFilter highPassLeft { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    IirFilter highPassRight { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    PpmChannel channels[2];
    double infiniteMax[2] = { -0.05, -0.05 };
    float holdMode = 0.0f;
};

TEST_F (HoldRestart, SequencesMatchTheSampleBySampleModel)
{
    test::playHoldRestartSequences ([] { return std::make_unique<Subject>(); });
}

TEST_F (HoldRestart, ARestartBetweenBlocksKeepsItsMaximaThroughReleaseAndInfinity)
{
    Subject s;
    s.block (test::restartSignal (test::loud, 48000.0));
    const double levels[] = { Access::level (*s.processor, 0), Access::level (*s.processor, 1) };
    s.hold (0.0f);
    s.hold (0.5f);
    s.release();
    s.block (test::restartSignal (test::quiet, 48000.0));

    for (int ch : { 0, 1 })
    {
        EXPECT_GT (levels[ch], 0.1) << ch;
        EXPECT_EQ (Access::infiniteMax (*s.processor, ch), levels[ch]) << ch;
    }

    s.expectSame();
}

TEST_F (HoldRestart, ARestartBetweenBlocksIsNotMadeAgainByTheNextBlock)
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

        // What a display tick in the Infinity mode kept, and holds apart from the levels.
        Access::setInfiniteMaxima (*s.processor, 1.5, 1.25);
        Access::setHolds (*s.processor, 0.9, 0.8, 17);
        juce::AudioBuffer<float> none (2, 0);
        process (*s.processor, none);

        EXPECT_EQ (Access::infiniteMax (*s.processor, 0), 1.5) << c.restored << " " << c.value;
        EXPECT_EQ (Access::infiniteMax (*s.processor, 1), 1.25) << c.restored << " " << c.value;
        EXPECT_EQ (Access::holdSnapshot (*s.processor, 1), 0.8f) << c.restored << " " << c.value;
        EXPECT_EQ (Access::holdAge (*s.processor, 0), 17) << c.restored << " " << c.value;
    }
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
    // release and the next block. The maxima keep the levels the overwriting block left.
    const int length = 1 << 21;
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, (ch == 0 ? 0.5f : 0.25f) * (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * i / 48000.0));

    int overwritten = 0;

    for (int round = 0; round < 5 && overwritten == 0; ++round)
    {
        auto p = makePreparedProcessor (2, 2, 48000.0);
        auto twin = makePreparedProcessor (2, 2, 48000.0);
        process (*twin, buffer);

        std::atomic<bool> started { false };
        std::thread audio ([&]
        {
            started = true;
            process (*p, buffer);
        });

        while (! started)
            std::this_thread::yield();

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        p->setParameter (0, 0.0f);
        audio.join();

        // A restart that landed before the block read the state or after it ended is not the case.
        if (Access::hold (*p, 0) != Access::hold (*twin, 0))
            continue;

        ++overwritten;
        const double left = Access::level (*p, 0), right = Access::level (*p, 1);
        p->setParameter (0, 0.5f);
        p->releaseResources();
        juce::AudioBuffer<float> none (2, 0);
        process (*p, none);

        EXPECT_EQ (Access::infiniteMax (*p, 0), left) << round;
        EXPECT_EQ (Access::infiniteMax (*p, 1), right) << round;
        EXPECT_EQ (Access::holdAge (*p, 0), 0) << round;
        EXPECT_EQ (Access::hold (*p, 0), 0.0) << round;
        EXPECT_GT (left, 0.1) << round;
    }

    EXPECT_GT (overwritten, 0);
}
} // namespace
} // namespace velk::tarnel
