#include "common/HoldRestartHandOff.h"

#include <gtest/gtest.h>

#include <optional>

namespace velk
{
namespace
{
/** How a restart meets the blocks: before it, while it writes, and after it. */
struct OverlapCase
{
    const char* name;
    bool blockRunsBefore;        // a block started before the restart and ends after it
    bool blockStartsWhileWriting;
    bool blockEndsWhileWriting;  // only with blockStartsWhileWriting
    bool marked;
};

TEST (HoldRestartHandOff, MarksARestartOnlyWhenABlockMayOverwriteIt)
{
    const OverlapCase cases[] = {
        { "no block", false, false, false, false },
        { "in a running block", true, false, false, true },
        { "a block starts while it writes", false, true, false, true },
        { "a whole block while it writes", false, true, true, true },
        { "a block ends while it writes", true, false, true, true },
    };

    for (const auto& c : cases)
    {
        HoldRestartHandOff handOff;

        // Blocks before it that have ended.
        for (int i = 0; i < 3; ++i)
        {
            const HoldRestartHandOff::Block earlier (handOff);
            EXPECT_FALSE (earlier.restartOverwritten()) << c.name;
        }

        std::optional<HoldRestartHandOff::Block> block;

        if (c.blockRunsBefore)
            block.emplace (handOff);

        int restarts = 0;
        handOff.restart ([&]
        {
            ++restarts;

            if (c.blockStartsWhileWriting)
                block.emplace (handOff);

            if (c.blockEndsWhileWriting)
                block.reset();
        });

        EXPECT_EQ (restarts, 1) << c.name;
        block.reset();

        // The next block makes a marked restart again, once.
        {
            const HoldRestartHandOff::Block next (handOff);
            EXPECT_EQ (next.restartOverwritten(), c.marked) << c.name;
            EXPECT_FALSE (next.restartOverwritten()) << c.name;
        }

        const HoldRestartHandOff::Block later (handOff);
        EXPECT_FALSE (later.restartOverwritten()) << c.name;
    }
}

TEST (HoldRestartHandOff, TheMarkIsTakenOnceOutsideBlocks)
{
    HoldRestartHandOff handOff;

    {
        const HoldRestartHandOff::Block running (handOff);
        handOff.restart ([] {});
    }

    EXPECT_TRUE (handOff.takeOverwritten());
    EXPECT_FALSE (handOff.takeOverwritten());

    const HoldRestartHandOff::Block next (handOff);
    EXPECT_FALSE (next.restartOverwritten());
}

TEST (HoldRestartHandOff, ARestartNoBlockOverlapsStandsForAMarkedOne)
{
    HoldRestartHandOff handOff;

    {
        const HoldRestartHandOff::Block running (handOff);
        handOff.restart ([] {});
    }

    // Made between blocks, from the levels the next block would have restarted from.
    handOff.restart ([] {});

    const HoldRestartHandOff::Block next (handOff);
    EXPECT_FALSE (next.restartOverwritten());

    // One that a running block may overwrite is marked again.
    handOff.restart ([] {});
    EXPECT_TRUE (handOff.takeOverwritten());
}
} // namespace
} // namespace velk
