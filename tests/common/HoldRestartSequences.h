#pragma once

// Sequences of blocks, Hold changes, restored states, releases and prepares that both PPMs
// play on their processor and on a sample-by-sample model side by side (RestartSubject). A
// deliverable's test gives the model of its detector, a record with
//
//   meter (input, highPassLeft, highPassRight)   one block through the plain detector
//   restart()                                    holds and Infinity maxima to the levels, ages 0
//   release()                                    levels, holds and over counts to 0
//   keepMaximum (processor, value)               what a display tick in the Infinity mode keeps:
//                                                the Infinity maxima become value, in both
//   expectSame (processor)                       every field of the processor exactly as modelled
//   levels (processor), maxima (processor)       the processor's levels and Infinity maxima

#include "common/IirFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace velk::test
{
struct RestartStep
{
    enum Kind
    {
        block,
        hold,
        state,
        release,
        prepare,
        tick
    };

    Kind kind;
    double value = 0.0; // the signal of a block (RestartSignal), the hold value, the rate, the maximum
};

/** What a block step meters: a loud tone, a quiet one, silence, or no samples. */
enum RestartSignal
{
    loud = 0,
    quiet = 1,
    silent = 2,
    empty = 3
};

struct RestartSequence
{
    const char* name;
    std::vector<RestartStep> steps;
};

/** A block step's buffer: two channels of a 1 kHz tone, the second at a lower level, long
    enough at 48 kHz for a 100 ms hold to expire within a few blocks. */
inline juce::AudioBuffer<float> restartSignal (int signal, double rate)
{
    const int lengths[] = { 4000, 3000, 6000, 0 };
    const float gains[] = { 0.9f, 0.12f, 0.0f, 0.0f };
    juce::AudioBuffer<float> buffer (2, lengths[signal]);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto s = gains[signal] * (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * i / rate);
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, 0.6f * s);
    }

    return buffer;
}

inline const std::vector<RestartSequence>& holdRestartSequences()
{
    using S = RestartStep;
    const auto block = [] (RestartSignal signal) { return S { S::block, (double) signal }; };
    const auto hold = [] (double value) { return S { S::hold, value }; };
    const auto state = [] (double value) { return S { S::state, value }; };
    const S release { S::release };
    const auto prepare = [] (double rate) { return S { S::prepare, rate }; };
    const auto tick = [] (double maximum) { return S { S::tick, maximum }; };

    static const std::vector<RestartSequence> sequences {
        { "Off then Infinity, release, block", { block (loud), hold (0.0), hold (0.5), release, block (quiet) } },
        { "restored Off then Infinity, release, block",
          { block (loud), state (0.0), state (0.5), release, block (quiet) } },
        { "On, release, Infinity", { block (loud), hold (1.0), release, hold (0.5), block (silent), block (quiet) } },
        { "restored On, prepare at another rate",
          { block (loud), state (1.0), prepare (96000.0), hold (0.5), release, block (loud) } },
        { "Off twice around a block, release, prepare",
          { block (loud), hold (0.0), block (quiet), hold (0.2), release, prepare (44100.0), block (empty),
            block (quiet) } },
        { "Infinity throughout", { hold (0.5), block (loud), state (0.5), release, block (quiet), hold (0.75),
                                   block (silent) } },
        { "an empty block after the restart",
          { block (loud), hold (0.0), block (empty), hold (0.5), release, block (quiet) } },
        { "restarts before any block", { hold (0.0), state (0.25), block (loud), release, block (empty), block (silent) } },
        { "release twice, prepare, On",
          { block (loud), block (silent), hold (0.75), release, release, prepare (48000.0), state (1.0), block (loud),
            hold (0.25), block (quiet) } },
        { "a maximum a display tick kept after a restart", { block (loud), hold (0.0), hold (0.5), tick (5.0),
                                                              block (empty), block (quiet) } },
        { "restored On, a display tick, release",
          { block (loud), state (1.0), state (0.5), tick (4.5), release, block (quiet) } },
    };

    return sequences;
}

/** A processor and the model of its metering, driven alike. */
template <typename Processor, typename Model>
class RestartSubject
{
public:
    /** A short hold and return (set-up indices of the processor), so that holds expire and
        fall within the sequences; prepared at 48 kHz. */
    RestartSubject (const char* stateTag, int holdTimeIndex, int returnIndex) : tag (stateTag)
    {
        processor->setInternalParameter (0.0f, holdTimeIndex);
        processor->setInternalParameter (0.0f, returnIndex);
        prepare (48000.0);
    }

    double rate() const { return sampleRate; }

    void block (const juce::AudioBuffer<float>& input)
    {
        auto buffer = input;
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        model.meter (input, highPassLeft, highPassRight);
    }

    void hold (float value)
    {
        processor->setParameter (0, value);
        holdValue (value);
    }

    /** Restores a saved state that holds only this "hold". */
    void state (double value)
    {
        juce::XmlElement xml (tag);
        xml.setAttribute ("hold", value);
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (xml, data);
        processor->setStateInformation (data.getData(), (int) data.getSize());
        holdValue ((float) value);
    }

    void release()
    {
        processor->releaseResources();
        model.release();

        for (auto* f : { &highPassLeft, &highPassRight })
        {
            f->reset();
            f->calculateCoefficients();
        }
    }

    /** As the wrapper prepares: the play configuration, then prepareToPlay. */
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
        model.expectSame (*processor);
        EXPECT_EQ (processor->getHoldMode(), holdMode);
    }

    std::unique_ptr<Processor> processor = std::make_unique<Processor>();
    Model model;

private:
    // A Hold value: its mode, and a restart in every mode but Infinity.
    void holdValue (float value)
    {
        holdMode = (float) std::trunc ((double) value * 2.0 + 0.5);

        if (holdMode != 1.0f)
            model.restart();
    }

    const char* tag;
    double sampleRate = 0.0;
    IirFilter highPassLeft { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    IirFilter highPassRight { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    float holdMode = 0.0f;
};

/** The first sequence with its point spelled out: the maxima that a restart between blocks
    gave stand through Infinity, release and the next block. */
template <typename Subject>
void expectRestartedMaximaToStand (Subject& s)
{
    s.block (restartSignal (loud, s.rate()));
    const auto levels = s.model.levels (*s.processor);
    s.hold (0.0f);
    s.hold (0.5f);
    s.release();
    s.block (restartSignal (quiet, s.rate()));

    for (const double level : levels)
        EXPECT_GT (level, 0.1);

    EXPECT_EQ (s.model.maxima (*s.processor), levels);
    s.expectSame();
}

/** Plays every sequence on a fresh subject from makeSubject(), comparing after each step. */
template <typename MakeSubject>
void playHoldRestartSequences (MakeSubject&& makeSubject)
{
    const char* const kinds[] = { "block", "hold", "state", "release", "prepare", "tick" };

    for (const auto& sequence : holdRestartSequences())
    {
        auto subject = makeSubject();
        int number = 0;

        for (const auto& step : sequence.steps)
        {
            SCOPED_TRACE (std::string (sequence.name) + ", step " + std::to_string (++number) + " " + kinds[step.kind]
                          + " " + std::to_string (step.value));

            switch (step.kind)
            {
                case RestartStep::block:   subject->block (restartSignal ((int) step.value, subject->rate())); break;
                case RestartStep::hold:    subject->hold ((float) step.value); break;
                case RestartStep::state:   subject->state (step.value); break;
                case RestartStep::release: subject->release(); break;
                case RestartStep::prepare: subject->prepare (step.value); break;
                case RestartStep::tick:    subject->model.keepMaximum (*subject->processor, step.value); break;
            }

            subject->expectSame();
        }
    }
}
} // namespace velk::test
