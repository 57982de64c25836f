#pragma once

// Sequences of blocks, Hold changes, restored states, releases and prepares that both PPMs
// play on their processor and on a sample-by-sample model side by side. A deliverable's test
// plays them through a subject with
//
//   block (const juce::AudioBuffer<float>&)   meter one block
//   hold (float)                              setParameter (Hold)
//   state (double)                            setStateInformation with this "hold"
//   release()                                 releaseResources
//   prepare (double rate)                     as the wrapper prepares at a new rate
//   rate()                                    the rate it was last prepared at
//   expectSame()                              compare processor and model, every field exactly

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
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
        prepare
    };

    Kind kind;
    double value = 0.0; // the signal of a block (RestartSignal), the hold value, the rate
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
    };

    return sequences;
}

/** Plays every sequence on a fresh subject from makeSubject(), comparing after each step. */
template <typename MakeSubject>
void playHoldRestartSequences (MakeSubject&& makeSubject)
{
    const char* const kinds[] = { "block", "hold", "state", "release", "prepare" };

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
            }

            subject->expectSame();
        }
    }
}
} // namespace velk::test
