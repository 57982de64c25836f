#pragma once

// What both mono meters do alike with their saved state: every state the processor writes
// has the checked shape and restores its "Hold", and a hostile one changes nothing. A
// deliverable's test program instantiates these with a record of
//
//   Fixture     its stored-defaults fixture
//   Processor   its processor

#include "common/SavedStateReader.h"
#include "tests/common/HostileStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velk::test
{
template <typename Cases>
class MonoSavedStateCases : public Cases::Fixture
{
};

TYPED_TEST_SUITE_P (MonoSavedStateCases);

TYPED_TEST_P (MonoSavedStateCases, EveryStateTheProcessorWritesPassesAndRestores)
{
    using Processor = typename TypeParam::Processor;
    std::vector<float> values { 0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 1.0f / 3.0f, 0.999984f,
                                std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), -1.0f, 2.0f };
    for (int i = 0; i <= 200; ++i)
        values.push_back ((float) i / 200.0f);

    for (const float value : values)
    {
        Processor p;
        p.setParameter (0, value);

        juce::MemoryBlock block;
        p.getStateInformation (block);
        SCOPED_TRACE (block.toString().substring (8).toStdString());
        ASSERT_TRUE (hasSavedStateShape (block.getData(), (int) block.getSize()));

        Processor restored;
        restored.setParameter (0, 0.625f);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        // The state carries what the processor kept (a value not a number refused, one nearer
        // 0 than the smallest normal float as 0, any other limited to 0..1).
        const bool zero = std::isnan (value) || std::fabs (value) < std::numeric_limits<float>::min();
        EXPECT_EQ (restored.getParameter (0), zero ? 0.0f : std::clamp (value, 0.0f, 1.0f));
    }
}

TYPED_TEST_P (MonoSavedStateCases, AHostileStateChangesNothing)
{
    typename TypeParam::Processor p;
    p.setParameter (0, 0.3f);

    for (const auto& c : hostile::hostileChunks())
    {
        SCOPED_TRACE (c.what);
        const auto chunk = c.chunk();
        p.setStateInformation (chunk.data(), (int) chunk.size());
        EXPECT_EQ (p.getParameter (0), 0.3f);
    }
}

REGISTER_TYPED_TEST_SUITE_P (MonoSavedStateCases,
                             EveryStateTheProcessorWritesPassesAndRestores,
                             AHostileStateChangesNothing);
} // namespace velk::test
