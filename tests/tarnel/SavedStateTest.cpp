/*
 * Checks that the processor's saved state restores what it wrote, and that malformed chunks leave
 * the processor alone. The first test sets parameters 0 and 1 from a list of edge values and
 * evenly spaced values, saves them, and checks the block's shape. It then restores the block into
 * a second processor set to other values and compares each parameter with what the writer keeps.
 * The second test feeds each chunk from hostileChunks to one processor and expects its two
 * parameters to stay as set.
 */
#include "TarnelTestSupport.h"

#include "../common/HostileStates.h"
#include "common/SavedStateReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velk::tarnel
{
namespace
{
using namespace velk::hostile;

class PpmSavedState : public StoreTest {};

TEST_F (PpmSavedState, EveryStateTheProcessorWritesPassesAndRestores)
{
    // Edge cases: both signs of zero, the smallest denormal, the largest finite value, both
    // infinities, NaN, and values outside 0..1.
    std::vector<float> values { 0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 1.0f / 3.0f, 0.999984f,
                                std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), -1.0f, 2.0f };
    for (int i = 0; i <= 200; ++i)
        values.push_back ((float) i / 200.0f);

    for (size_t i = 0; i < values.size(); ++i)
    {
        // Pairs each value with its mirror from the end of the list, so the two parameters differ.
        // For example, index 0 takes 0.0 and the last entry, 200 / 200 = 1.0.
        const float value = values[i], other = values[values.size() - 1 - i];
        VelkTarnelAudioProcessor p;
        p.setParameter (0, value);
        p.setParameter (1, other);

        juce::MemoryBlock block;
        p.getStateInformation (block);
        SCOPED_TRACE (block.toString().substring (8).toStdString());
        ASSERT_TRUE (hasSavedStateShape (block.getData(), (int) block.getSize()));

        VelkTarnelAudioProcessor restored;
        // A restore that changed nothing still fails here, unless the kept values happen to be
        // exactly 0.625 and 0.125.
        restored.setParameter (0, 0.625f);
        restored.setParameter (1, 0.125f);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        // The state carries what the processor kept (a value not a number refused, one nearer
        // 0 than the smallest normal float as 0, any other limited to 0..1).
        const auto kept = [] (float v) { return std::isnan (v) || std::fabs (v) < std::numeric_limits<float>::min() ? 0.0f : std::clamp (v, 0.0f, 1.0f); };
        // For example, kept(-1.0) and kept(denorm_min) are 0, while kept(2.0) and kept(infinity)
        // are 1.
        EXPECT_EQ (restored.getParameter (0), kept (value));
        EXPECT_EQ (restored.getParameter (1), kept (other));
    }
}

TEST_F (PpmSavedState, AHostileStateChangesNothing)
{
    VelkTarnelAudioProcessor p;
    p.setParameter (0, 0.3f);
    p.setParameter (1, 0.7f);

    for (const auto& c : hostileChunks())
    {
        SCOPED_TRACE (c.what);
        const auto chunk = c.chunk();
        // One processor is reused, so each chunk is checked against the values left after all the
        // earlier chunks.
        p.setStateInformation (chunk.data(), (int) chunk.size());
        EXPECT_EQ (p.getParameter (0), 0.3f);
        EXPECT_EQ (p.getParameter (1), 0.7f);
    }
}
} // namespace
} // namespace velk::tarnel
