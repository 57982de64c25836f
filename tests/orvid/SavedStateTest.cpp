/*
 * Checks the Orvid processor's saved-state format against the shared reader and a set of hostile
 * chunks. A wide list of floats, edge cases plus a 0..1 grid, is paired end to end across the two
 * parameters. Each written state must have the saved-state shape and must restore to what the
 * processor kept of the host value. XML for each product tag, written by JUCE, must read back
 * equivalent. No hostile chunk may pass the reader or change a parameter.
 */
#include "OrvidTestSupport.h"

#include "../common/HostileStates.h"
#include "common/SavedStateReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velk::orvid
{
namespace
{
using namespace velk::hostile;

// Every value a host parameter can hold, as the products keep it (a float).
std::vector<float> parameterValues()
{
    std::vector<float> values { 0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 1.0f / 3.0f, 0.222f, 0.999984f, 1.0e-7f,
                                std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), -1.0f, 2.0f, 123456.789f };
    // Adds the 201 grid points i / 200 for i = 0..200, in steps of 0.005.
    for (int i = 0; i <= 200; ++i)
        values.push_back ((float) i / 200.0f);
    return values;
}

/** What a fresh processor keeps of a host's value and so saves: a value that is not a number
    is refused (its 0 stays), one nearer 0 than the smallest normal float is 0, any other is
    limited to 0..1. */
float keptHostValue (float value)
{
    // For example, 123456.789 and +infinity become 1, -infinity and -1.0 become 0, and denorm_min
    // and -0.0 become 0.
    if (std::isnan (value) || std::fabs (value) < std::numeric_limits<float>::min())
        return 0.0f;
    return std::clamp (value, 0.0f, 1.0f);
}

class SavedState : public StoreTest {};

TEST_F (SavedState, EveryStateTheProcessorWritesPassesAndRestores)
{
    const auto values = parameterValues();

    for (size_t i = 0; i < values.size(); ++i)
    {
        VelkOrvidAudioProcessor p;
        p.setParameter (0, values[i]);
        // Parameter 1 takes the list in reverse, so most states pair two different values.
        p.setParameter (1, values[values.size() - 1 - i]);

        juce::MemoryBlock block;
        p.getStateInformation (block);
        SCOPED_TRACE (block.toString().substring (8).toStdString());
        ASSERT_TRUE (hasSavedStateShape (block.getData(), (int) block.getSize()));

        // The state carries what the processor kept, and a restore brings it back.
        VelkOrvidAudioProcessor restored;
        // Seeded first, so the restore rather than the constructor decides the final values.
        restored.setParameter (0, 0.125f);
        restored.setParameter (1, 0.625f);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (restored.getParameter (0), keptHostValue (values[i]));
        EXPECT_EQ (restored.getParameter (1), keptHostValue (values[values.size() - 1 - i]));
    }
}

TEST_F (SavedState, EveryProductsElementPassesThroughJucesWriterAndReadsBackTheSame)
{
    const auto values = parameterValues();

    for (const char* tag : { "VELKORVIDsettings", "VELKTARNELsettings", "VELKORVIDMsettings", "VELKTARNELMsettings" })
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            juce::XmlElement xml (tag);
            // Each tag is written with every value pair, including the non-finite and out-of-range
            // ones.
            xml.setAttribute ("hold", (double) values[i]);
            xml.setAttribute ("LRMS", (double) values[values.size() - 1 - i]);
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (xml, block);

            const auto read = readSavedState (block.getData(), (int) block.getSize());
            ASSERT_NE (read, nullptr) << block.toString().substring (8);
            // Passing false to isEquivalentTo means the attributes must also come back in the same
            // order.
            EXPECT_TRUE (read->isEquivalentTo (&xml, false));
        }
    }
}

TEST_F (SavedState, AHostileStateNeverReachesTheParserAndChangesNothing)
{
    VelkOrvidAudioProcessor p;
    p.setParameter (0, 0.7f);
    p.setParameter (1, 0.3f);

    for (const auto& c : hostileChunks())
    {
        SCOPED_TRACE (c.what);
        const auto chunk = c.chunk();
        // The reader rejects each chunk, and the processor given that chunk keeps 0.7 and 0.3.
        EXPECT_EQ (readSavedState (chunk.data(), (int) chunk.size()), nullptr);
        p.setStateInformation (chunk.data(), (int) chunk.size());
        EXPECT_EQ (p.getParameter (0), 0.7f);
        EXPECT_EQ (p.getParameter (1), 0.3f);
    }
}
} // namespace
} // namespace velk::orvid
