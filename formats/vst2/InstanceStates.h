// What the entry point keeps for each live instance, found from the audio callbacks without a
// lock or an allocation: the block size the host declared, as the wrapper was given it, and
// whether the instance is suspended.

#pragma once

#include <atomic>

namespace Vst2
{
struct AEffect;
} // namespace Vst2

namespace velk::vst2
{
/** The longest block the host may declare; a longer declaration is taken as this. */
constexpr int maxDeclaredBlock = 65536;

/** JUCE's wrapper's block size until the host declares one. */
constexpr int defaultDeclaredBlock = 1024;

struct InstanceState
{
    /** The last block size handed to the wrapper (always 1..maxDeclaredBlock). */
    std::atomic<int> declaredBlock { defaultDeclaredBlock };

    /** The smallest block size handed to the wrapper since it last dropped its temporary
        channels (on resume and on suspend). The wrapper makes each temporary channel
        2 x the block size of that moment, so a slice of at most this many frames fits
        every temporary it holds. */
    std::atomic<int> smallestSinceRestart { defaultDeclaredBlock };

    /** After a suspend the wrapper has dropped the channel table its audio callbacks
        write into; until the next resume they must not reach it. */
    std::atomic<bool> suspended { false };

    /** The frames one call may hand the wrapper. */
    int sliceFrames() const noexcept
    {
        const int declared = declaredBlock.load (std::memory_order_relaxed);
        const int smallest = smallestSinceRestart.load (std::memory_order_relaxed);
        return declared < smallest ? declared : smallest;
    }
};

/** Every live instance's state, keyed by its effect. add() and remove() are called with the
    entry point's lifecycle lock held; find() may run on any thread at any time. */
namespace instanceStates
{
/** Makes the state of a new instance; false when the table is full. */
bool add (const Vst2::AEffect* effect);

/** Drops the state of a closed instance. */
void remove (const Vst2::AEffect* effect);

/** The instance's state, or nullptr for an effect that is not ours or not live. */
InstanceState* find (const Vst2::AEffect* effect) noexcept;

/** Whether another instance can be added. */
bool hasRoom() noexcept;
} // namespace instanceStates
} // namespace velk::vst2
