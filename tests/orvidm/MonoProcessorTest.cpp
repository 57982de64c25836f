/*
 * Checks the mono processor's host-facing surface: its fixed identity answers, and the single Hold
 * parameter with its three modes and their effect on the Infinity maximum. It checks the saved
 * state, one XML element with a hold attribute, and which restored values it accepts. It also
 * checks that unusable sample rates leave the earlier rate in force. The deprecated parameter
 * calls are used directly, so their warnings are silenced across all the tests.
 */
#include "MonoTestSupport.h"

#include <cmath>
#include <limits>

namespace velk::orvidm
{
namespace
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST_F (MonoStoreTest, AnswersItsIdentity)
{
    VelkOrvidMAudioProcessor p;
    EXPECT_EQ (p.getName(), "Velk OrvidM");
    EXPECT_EQ (p.getNumParameters(), 1);
    EXPECT_EQ (p.getParameterName (0), "Hold");
    EXPECT_TRUE (p.hasEditor());
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_TRUE (p.isOutputChannelStereoPair (1));
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
}

TEST_F (MonoStoreTest, AFreshProcessorIsOffWithItsInfinityMaximumArmed)
{
    VelkOrvidMAudioProcessor p;
    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameterText (0), "Off");
    EXPECT_EQ (Access::infiniteMax (p).get(), 0.0);
    EXPECT_EQ (Access::meter (p).level, 0.0f);
    EXPECT_EQ (Access::meter (p).hold, 0.0f);
    EXPECT_EQ (Access::meter (p).overCount, 0.0);
}

TEST_F (MonoStoreTest, HoldValuesChooseTheirMode)
{
    VelkOrvidMAudioProcessor p;
    // Below 0.25 is Off, 0.25 up to just under 0.75 is Infinity, and 0.75 and up is On; the stored
    // value reads back as given, and 0.24999999f is the float just under 0.25, which is still Off.
    const std::pair<float, const char*> cases[] = { { 0.0f, "Off" },      { 0.2499f, "Off" }, { 0.25f, "Infinity" },
                                                    { 0.7499f, "Infinity" }, { 0.75f, "On" },  { 1.0f, "On" },
                                                    { 0.24999999f, "Off" } };
    for (auto [value, text] : cases)
    {
        p.setParameter (0, value);
        EXPECT_EQ (p.getParameter (0), value);
        EXPECT_EQ (p.getParameterText (0), text) << value;
    }
}

TEST_F (MonoStoreTest, OffAndOnRestartTheInfinityMaximumInfinityKeepsIt)
{
    VelkOrvidMAudioProcessor p;
    auto& maximum = Access::infiniteMax (p);

    // Entering Infinity, or staying in it, keeps the maximum, while choosing Off or On sets it to
    // -0.05.
    maximum = 0.7;
    p.setParameter (0, 0.5f);
    EXPECT_EQ (maximum.get(), 0.7);
    p.setParameter (0, 0.6f); // Infinity again
    EXPECT_EQ (maximum.get(), 0.7);

    for (const float other : { 0.0f, 1.0f })
    {
        maximum = 0.7;
        p.setParameter (0, other);
        EXPECT_EQ (maximum.get(), -0.05) << other;
    }
}

TEST_F (MonoStoreTest, OnlyParameterZeroExists)
{
    VelkOrvidMAudioProcessor p;
    p.setParameter (0, 0.5f);
    // Indices other than 0 are ignored when set, and they read back as 0 with a single-space name
    // and text.
    p.setParameter (1, 1.0f);
    p.setParameter (-1, 1.0f);
    EXPECT_EQ (p.getParameter (0), 0.5f);
    EXPECT_EQ (p.getParameterText (0), "Infinity");
    EXPECT_EQ (p.getParameter (1), 0.0f);
    EXPECT_EQ (p.getParameterName (1), " ");
    EXPECT_EQ (p.getParameterText (1), " ");
}

//==============================================================================
juce::MemoryBlock stateWith (const juce::String& tag, const juce::String& holdText, bool withHold = true)
{
    // Builds a state block in the same binary XML form getStateInformation writes, with any tag
    // and hold text, or with no hold attribute at all.
    juce::XmlElement xml (tag);
    if (withHold)
        xml.setAttribute ("hold", holdText);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

TEST_F (MonoStoreTest, SavedStateIsOneElementWithTheHoldValue)
{
    VelkOrvidMAudioProcessor p;
    p.setParameter (0, 0.5f);
    juce::MemoryBlock block;
    p.getStateInformation (block);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VELKORVIDMsettings");
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getDoubleAttribute ("hold"), 0.5);
}

TEST_F (MonoStoreTest, RestoredHoldSetsTheModeAtOnce)
{
    VelkOrvidMAudioProcessor saved;
    saved.setParameter (0, 1.0f);
    juce::MemoryBlock block;
    saved.getStateInformation (block);

    VelkOrvidMAudioProcessor p;
    // The restored hold is On, so the maximum of 0.4 is replaced by -0.05, the same restart that
    // setParameter does.
    Access::infiniteMax (p) = 0.4;
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.getParameter (0), 1.0f);
    EXPECT_EQ (p.getParameterText (0), "On");
    EXPECT_EQ (Access::holdMode (p), 2.0f);
    EXPECT_EQ (Access::infiniteMax (p).get(), -0.05);

    // Infinity keeps the maximum, as setParameter does.
    p.setParameter (0, 0.5f);
    Access::infiniteMax (p) = 0.4;
    // A hand-built state with hold 0.5 restores Infinity, and the maximum of 0.4 survives it.
    const auto infinity = stateWith ("VELKORVIDMsettings", "0.5");
    p.setStateInformation (infinity.getData(), (int) infinity.getSize());
    EXPECT_EQ (p.getParameterText (0), "Infinity");
    EXPECT_EQ (Access::infiniteMax (p).get(), 0.4);
}

struct StateCase
{
    const char* tag;
    const char* hold; // nullptr: no attribute
    float expected;   // from a current value of 0.5
};

class RestoredState : public MonoStoreTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P (RestoredState, TakesOnlyWholeFiniteNumbersLimitedToTheRange)
{
    const auto c = GetParam();
    VelkOrvidMAudioProcessor p;
    p.setParameter (0, 0.5f);
    // A null hold is written as no attribute, not an empty one, so the missing case and the
    // empty-string case stay distinct.
    const auto block = stateWith (c.tag, c.hold == nullptr ? "" : c.hold, c.hold != nullptr);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.getParameter (0), c.expected) << c.tag << " hold=" << (c.hold ? c.hold : "(none)");
}

// Accepted: a tag matching in any letter case, and text that parses whole as a finite number,
// spaces around it allowed, clamped to 0..1, so 2 gives 1 and -3 gives 0. Anything else leaves
// 0.5, including another tag, nan, inf, the overflowing 1e400, trailing letters and an empty
// value.
INSTANTIATE_TEST_SUITE_P (
    State, RestoredState,
    ::testing::Values (StateCase { "VELKORVIDMsettings", "1", 1.0f }, StateCase { "velkorvidmSETTINGS", "0", 0.0f },
                       StateCase { "VELKORVIDMsettings", nullptr, 0.5f }, StateCase { "VELKORVIDsettings", "1", 0.5f },
                       StateCase { "other", "1", 0.5f }, StateCase { "VELKORVIDMsettings", "nan", 0.5f },
                       StateCase { "VELKORVIDMsettings", "inf", 0.5f }, StateCase { "VELKORVIDMsettings", "-inf", 0.5f },
                       StateCase { "VELKORVIDMsettings", "1e400", 0.5f }, StateCase { "VELKORVIDMsettings", "abc", 0.5f },
                       StateCase { "VELKORVIDMsettings", "0.75x", 0.5f }, StateCase { "VELKORVIDMsettings", "", 0.5f },
                       StateCase { "VELKORVIDMsettings", "2", 1.0f }, StateCase { "VELKORVIDMsettings", "-3", 0.0f },
                       StateCase { "VELKORVIDMsettings", " 0.25 ", 0.25f }));

TEST_F (MonoStoreTest, UnreadableStateChangesNothing)
{
    VelkOrvidMAudioProcessor p;
    p.setParameter (0, 0.5f);
    const char garbage[] = "not a saved state at all";
    // Neither bytes that are not a saved state nor a null, zero-length block may change the mode.
    p.setStateInformation (garbage, (int) sizeof (garbage));
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (p.getParameter (0), 0.5f);
    EXPECT_EQ (p.getParameterText (0), "Infinity");
}

//==============================================================================
TEST_F (MonoStoreTest, UnusableSampleRatesChangeNothing)
{
    // Zero, negative, NaN and infinite rates are each tried on a fresh processor, which must stay
    // at 44100, and on one prepared at 48000, which must stay there.
    for (const double bad : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        VelkOrvidMAudioProcessor p;
        p.setRateAndBufferSizeDetails (bad, 512);
        p.prepareToPlay (bad, 512);
        EXPECT_EQ (Access::highPassLeft (p).getSampleRate(), 44100.0) << bad;
        EXPECT_EQ (Access::attack (p).getSampleRate(), 44100.0) << bad;
        // The hold length also keeps its earlier value, 1 s at 44100.
        EXPECT_EQ (Access::holdSamples (p), 44100.0f) << bad;
        EXPECT_TRUE (std::isfinite (Access::holdDecay (p))) << bad;

        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        p.setRateAndBufferSizeDetails (bad, 512);
        p.prepareToPlay (bad, 512);
        EXPECT_EQ (Access::release (p).getSampleRate(), 48000.0) << bad;
        EXPECT_EQ (Access::highPassRight (p).getSampleRate(), 48000.0) << bad;
        EXPECT_EQ (Access::holdSamples (p), 48000.0f) << bad;

        juce::AudioBuffer<float> buffer (2, 480);
        buffer.clear();
        process (p, buffer);
        // The block duration comes from the rate still in force: 480 / 48000 = 0.01 s.
        EXPECT_EQ (Access::blockDuration (p), 0.01) << bad;
    }
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace
} // namespace velk::orvidm
