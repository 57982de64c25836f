/*
 * Checks the two ways the display side updates a maximum shared with the host thread:
 * followSharedMaximum for a tick, and restartSharedMaximumAt for a click. Each reads the maximum
 * and then stores with compareExchange. MaximumRestartedAfterRead slips one host write in right
 * after that read, so the store meets changed bits. The cases show the host's restart standing
 * instead of being overwritten. Further tests check that a click asks for the level only when it
 * restarts, and that Relaxed::compareExchange compares bits.
 */
#include "common/Relaxed.h"
#include "common/SharedInfiniteMaximum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace velk
{
namespace
{
/** A shared maximum on which the host thread writes `meanwhile` just after the tick's first
    read, between the tick's load and its store. */
class MaximumRestartedAfterRead
{
public:
    MaximumRestartedAfterRead (double initial, std::optional<double> meanwhile) : value (initial), pending (meanwhile) {}

    double get() noexcept
    {
        const double read = value.get();

        // std::exchange empties pending, so the write happens on the first get only; any later get
        // reads the value as it then stands.
        if (pending)
            value.set (*std::exchange (pending, std::nullopt));

        // Returns the value from before the write, so the caller's expected value is stale and its
        // compareExchange fails against the new bits.
        return read;
    }

    bool compareExchange (double expected, double desired) noexcept { return value.compareExchange (expected, desired); }

    // Reads value directly rather than through get, so checking the result never triggers the
    // pending write.
    double stored() const noexcept { return value.get(); }

private:
    Relaxed<double> value;
    std::optional<double> pending;
};

constexpr double restart = restartedInfiniteMaximum;

TEST (SharedInfiniteMaximum, ARestartMadeBetweenTheTicksReadAndItsStoreStands)
{
    enum Step
    {
        tick,      // a display tick, left or without limit
        rightTick, // a display tick of the right-hand maximum, kept below 3
        click      // a meter click restarting from the shown level
    };

    struct Case
    {
        const char* what;
        Step step;
        double initial;
        float shown; // the shown hold for a tick, the shown level for a click
        std::optional<double> meanwhile;
        float expectedResult;
        double expectedStored;
    };

    // For "tick raises over a restart", 0.5 is read, the host stores restart, and the store of 0.8
    // fails. The tick still returns 0.8, but restart stays stored. Float results are widened for
    // expectedStored, hence (double) 0.8f.
    const Case cases[] = {
        { "tick raises, nothing meanwhile", tick, 0.5, 0.8f, std::nullopt, 0.8f, (double) 0.8f },
        { "tick holds, nothing meanwhile", tick, 0.9, 0.5f, std::nullopt, 0.9f, 0.9 },
        { "tick raises over a restart", tick, 0.5, 0.8f, restart, 0.8f, restart },
        { "tick holds over a restart", tick, 0.9, 0.5f, restart, 0.9f, restart },
        { "tick raises over a restart at a level", tick, 0.5, 0.8f, 0.25, 0.8f, 0.25 },
        { "tick raises a restart that restarts again", tick, restart, 0.6f, restart, 0.6f, (double) 0.6f },
        { "right limit starts again, nothing meanwhile", rightTick, 3.5, 0.4f, std::nullopt, 0.4f, (double) 0.4f },
        { "right limit starts again over a restart", rightTick, 3.5, 0.4f, restart, 0.4f, restart },
        { "right tick raises over a restart", rightTick, 1.0, 1.2f, restart, 1.2f, restart },
        { "right tick holds, nothing meanwhile", rightTick, 1.0, 0.2f, std::nullopt, 1.0f, 1.0 },
        { "click restarts, nothing meanwhile", click, 0.7, 0.4f, std::nullopt, 0.4f, (double) 0.4f },
        { "click over a restart", click, 0.7, 0.4f, restart, (float) restart, restart },
        { "click on a restarted maximum", click, restart, 0.4f, std::nullopt, (float) restart, restart },
    };

    for (const auto& c : cases)
    {
        // A fresh shared maximum per case, so each case's single meanwhile write cannot leak into
        // the next.
        MaximumRestartedAfterRead shared (c.initial, c.meanwhile);
        float result = 0.0f;

        if (c.step == tick)
            result = followSharedMaximum (c.shown, shared);
        else if (c.step == rightTick)
            result = followSharedMaximum (c.shown, shared, limitRightInfiniteMaximum);
        else
            result = (float) restartSharedMaximumAt (shared, [&] { return c.shown; });

        EXPECT_EQ (result, c.expectedResult) << c.what;
        EXPECT_EQ (shared.stored(), c.expectedStored) << c.what;
    }
}

TEST (SharedInfiniteMaximum, AClickAsksForTheLevelOnlyWhenItRestarts)
{
    int asked = 0;
    Relaxed<double> shared (restart);
    restartSharedMaximumAt (shared, [&] { return (float) ++asked; });
    EXPECT_EQ (asked, 0);

    shared = 0.5;
    // On 0.5 the click restarts, asks once, and gets 1.0f from the counter, which it also returns.
    EXPECT_EQ (restartSharedMaximumAt (shared, [&] { return (float) ++asked; }), 1.0);
    EXPECT_EQ (asked, 1);
}

TEST (RelaxedCompareExchange, StoresOnlyOverTheExpectedBits)
{
    Relaxed<double> value (0.5);
    EXPECT_FALSE (value.compareExchange (0.25, 1.0));
    EXPECT_EQ (value.get(), 0.5);
    EXPECT_TRUE (value.compareExchange (0.5, 1.0));
    EXPECT_EQ (value.get(), 1.0);

    // Bit for bit: a value that is not a number matches the one read, -0 does not match 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    value = nan;
    // NaN never equals itself under ==, yet this exchange succeeds, because the NaN passed in has
    // the stored bits.
    EXPECT_TRUE (value.compareExchange (value.get(), 2.0));
    EXPECT_EQ (value.get(), 2.0);

    value = -0.0;
    EXPECT_FALSE (value.compareExchange (0.0, 3.0));
    EXPECT_TRUE (std::signbit (value.get()));
}
} // namespace
} // namespace velk
