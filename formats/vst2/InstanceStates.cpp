/*
 * Keeps each live instance's state in one fixed static table of 4096 slots, keyed by the effect
 * pointer, so nothing is allocated after load. add() takes the first never-used or removed slot in
 * the probe run from the pointer's home index. remove() marks the slot. find() walks the same run
 * until it meets the effect or a never-used slot. A slot never goes back to never-used, so removed
 * marks pile up and stay.
 */
#include "InstanceStates.h"

#include <cstdint>

namespace velk::vst2::instanceStates
{
namespace
{
/** Open addressing with linear probing. A removed entry leaves a mark that lookups step
    over, so a lookup racing an add or a remove of another instance still finds its own. */
constexpr std::size_t capacity = 4096;
// add() and hasRoom() refuse once half the slots hold live instances, which keeps probe runs
// short.
constexpr std::size_t mostLive = capacity / 2;

const Vst2::AEffect* const removedMark = reinterpret_cast<const Vst2::AEffect*> (std::uintptr_t (1));

struct Slot
{
    // nullptr means the slot was never used and ends every lookup. removedMark means add() may
    // reuse the slot. Any other value is the live instance that owns the state beside it.
    std::atomic<const Vst2::AEffect*> effect { nullptr };
    InstanceState state;
};

Slot slots[capacity];
std::size_t live = 0;

// Mixes the pointer's bits, then masks with capacity - 1. The mask acts as a modulo only because
// capacity, 4096, is a power of two.
std::size_t home (const Vst2::AEffect* effect) noexcept
{
    auto bits = (std::uint64_t) reinterpret_cast<std::uintptr_t> (effect);
    bits ^= bits >> 29;
    bits *= 0xbf58476d1ce4e5b9ull;
    bits ^= bits >> 32;
    return (std::size_t) bits & (capacity - 1);
}
} // namespace

bool hasRoom() noexcept
{
    return live < mostLive;
}

bool add (const Vst2::AEffect* effect)
{
    if (effect == nullptr || ! hasRoom())
        return false;

    for (std::size_t i = home (effect), probes = 0; probes < capacity; ++probes, i = (i + 1) & (capacity - 1))
    {
        const auto* held = slots[i].effect.load (std::memory_order_relaxed);
        if (held != nullptr && held != removedMark)
            continue;

        // The state is reset before the effect is published with release, so a find() that
        // acquires the pointer sees these values and not a previous owner's.
        auto& state = slots[i].state;
        state.declaredBlock.store (defaultDeclaredBlock, std::memory_order_relaxed);
        state.smallestSinceRestart.store (defaultDeclaredBlock, std::memory_order_relaxed);
        state.suspended.store (false, std::memory_order_relaxed);
        slots[i].effect.store (effect, std::memory_order_release);
        ++live;
        return true;
    }

    return false;
}

void remove (const Vst2::AEffect* effect)
{
    for (std::size_t i = home (effect), probes = 0; probes < capacity; ++probes, i = (i + 1) & (capacity - 1))
    {
        const auto* held = slots[i].effect.load (std::memory_order_relaxed);
        // add() always places an effect at or before the first never-used slot of its run, so
        // reaching one means the effect is not in the table.
        if (held == nullptr)
            return;
        if (held == effect)
        {
            slots[i].effect.store (removedMark, std::memory_order_release);
            --live;
            return;
        }
    }
}

InstanceState* find (const Vst2::AEffect* effect) noexcept
{
    if (effect == nullptr)
        return nullptr;

    for (std::size_t i = home (effect), probes = 0; probes < capacity; ++probes, i = (i + 1) & (capacity - 1))
    {
        // Acquire pairs with add()'s release store, so the returned state is already reset.
        const auto* held = slots[i].effect.load (std::memory_order_acquire);
        if (held == nullptr)
            return nullptr;
        if (held == effect)
            return &slots[i].state;
    }

    // Reached only after a full circle of slots without a match or a never-used slot.
    return nullptr;
}
} // namespace velk::vst2::instanceStates
