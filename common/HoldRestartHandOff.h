#pragma once

#include <atomic>
#include <cstdint>

namespace velk
{
/** Hands a hold restart made on another thread to the audio thread without a lock.

    A block meters on copies of the hold state and writes them back at its end, so a restart
    made while a block runs is overwritten. Such a restart is marked, and the next block makes
    it again before it reads the state. A restart that no block can overwrite stands as it was
    made and is not made again; it also drops an earlier mark, whose restart it makes from the
    same levels the next block would start from.

    The blocks are counted at their start and at their end, so the count is odd while one
    runs. A restart reads the count before it writes and again after: when a block ran at that
    first moment, or the count moved, a block may have read the state before the restart and
    written it back after it. Otherwise the last block wrote back before the restart read the
    state, and the next one reads it after the restart. */
class HoldRestartHandOff
{
public:
    /** Marks a block as running while it lives (audio thread). */
    class Block
    {
    public:
        explicit Block (HoldRestartHandOff& handOff) noexcept : owner (handOff)
        {
            owner.blocks.fetch_add (1, std::memory_order_acq_rel);
        }

        ~Block() { owner.blocks.fetch_add (1, std::memory_order_release); }

        Block (const Block&) = delete;
        Block& operator= (const Block&) = delete;

        /** True once for a restart that an earlier block overwrote: make it again now, before
            the block reads the state. */
        bool restartOverwritten() const noexcept { return owner.takeOverwritten(); }

    private:
        HoldRestartHandOff& owner;
    };

    /** Runs makeRestart (which restarts the hold state from the levels) on any thread, and
        marks it for the next block when a running block may overwrite it. */
    template <typename Restart>
    void restart (Restart&& makeRestart) noexcept
    {
        overwritten.store (false, std::memory_order_relaxed);
        const auto before = blocks.load (std::memory_order_acquire);
        makeRestart();
        // A read-modify-write reads the latest count, and a block that starts after it reads
        // the restarted state.
        const auto after = blocks.fetch_add (0, std::memory_order_acq_rel);

        if ((before & 1u) != 0 || after != before)
            overwritten.store (true, std::memory_order_release);
    }

    /** True while a block runs. */
    bool isBlockRunning() const noexcept { return (blocks.load (std::memory_order_acquire) & 1u) != 0; }

    /** Drops the mark, true when there was one. Outside blocks (under the callback lock) the
        caller then makes the restart itself, or a restart of its own in its place. */
    bool takeOverwritten() noexcept { return overwritten.exchange (false, std::memory_order_acq_rel); }

private:
    std::atomic<std::uint32_t> blocks { 0 };
    std::atomic<bool> overwritten { false };
};
} // namespace velk
