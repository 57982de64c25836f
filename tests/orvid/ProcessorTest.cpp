/*
 * Tests the Orvid VU processor through its host-facing interface and its private state. They cover
 * the identity answers, the two host parameters and their texts, and saved-state round trips. They
 * also pin down the rules for restoring state from malformed, non-finite or out-of-range XML, and
 * what processBlock leaves in the buffer for several channel layouts, including no inputs and
 * empty blocks. Every fixture derives from StoreTest, so stored defaults and global settings start
 * fresh. ProcessorTestAccess seeds and reads the meter fields a host cannot see.
 */
#include "OrvidTestSupport.h"

#include <cmath>
#include <limits>

namespace velk::orvid
{
namespace
{
using Access = ProcessorTestAccess;

class Processor : public StoreTest {};

TEST_F (Processor, AnswersTheIdentityQuestions)
{
    // A processor built directly, without being prepared, already reports two inputs and two
    // outputs.
    VelkOrvidAudioProcessor p;

    EXPECT_EQ (p.getName(), "Velk Orvid");
    // Channel names are the one-based index as text, so index 9 gives "10".
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_EQ (p.getOutputChannelName (9), "10");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_TRUE (p.isOutputChannelStereoPair (3));
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST_F (Processor, CreatePluginFilterMakesAStereoVuProcessor)
{
    // createPluginFilter returns an owning raw pointer; the unique_ptr takes ownership so the test
    // frees it.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<VelkOrvidAudioProcessor*> (p.get()), nullptr);
}

TEST_F (Processor, HostSeesExactlyTwoSwitches)
{
    VelkOrvidAudioProcessor p;

    ASSERT_EQ (p.getNumParameters(), 2);
    // Parameter 0's name is padded with spaces, and the length-limited overload returns the same
    // text.
    EXPECT_EQ (p.getParameterName (0), " LR/MS ");
    EXPECT_EQ (p.getParameterName (1), "Hold");
    EXPECT_EQ (p.getParameterName (0, 100), " LR/MS ");
    EXPECT_EQ (p.getParameters().size(), 2);
    EXPECT_TRUE (p.isParameterDiscrete (1));
    EXPECT_EQ (p.getParameterNumSteps (0), 2);
    // Two steps for the LR/MS switch and three for Hold, one for each of the texts Off, Infinity
    // and On.
    EXPECT_EQ (p.getParameterNumSteps (1), 3);
    EXPECT_TRUE (p.isParameterAutomatable (0));
    EXPECT_TRUE (p.isParameterAutomatable (1));
}

// One row of the text table: the parameter index, a normalized value and the text expected for it.
struct ParameterCase
{
    int index;
    float value;
    const char* text;
};

class ParameterTexts : public StoreTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P (ParameterTexts, FollowTheValue)
{
    const auto c = GetParam();
    VelkOrvidAudioProcessor p;
    // Every value in the table lies in 0..1, so getParameter must return exactly what was set.
    p.setParameter (c.index, c.value);

    EXPECT_EQ (p.getParameter (c.index), c.value);
    EXPECT_EQ (p.getParameterText (c.index), juce::String (c.text)) << c.index << " " << c.value;
    EXPECT_EQ (p.getParameterText (c.index, 100), juce::String (c.text));
}

// Rows sit on both sides of each text boundary: Hold changes at 0.25 and 0.75, LR/MS at 0.5.
INSTANTIATE_TEST_SUITE_P (
    Values, ParameterTexts,
    ::testing::Values (ParameterCase { 1, 0.0f, "Off" }, ParameterCase { 1, 0.24f, "Off" },
                       ParameterCase { 1, 0.25f, "Infinity" }, ParameterCase { 1, 0.74f, "Infinity" },
                       ParameterCase { 1, 0.75f, "On" }, ParameterCase { 1, 1.0f, "On" },
                       ParameterCase { 0, 0.0f, " LR " }, ParameterCase { 0, 0.49f, " LR " },
                       ParameterCase { 0, 0.5f, " MS " }, ParameterCase { 0, 1.0f, " MS " }));

TEST_F (Processor, HoldModeIsTheRoundedDoubledValue)
{
    VelkOrvidAudioProcessor p;
    // The mode is the doubled value rounded. For example, 0.24 gives 0.48, which rounds to 0; 0.25
    // gives 0.5, which rounds to 1; 0.74 gives 1.48, which is 1; 0.75 gives 1.5, which is 2.
    const std::pair<float, float> cases[] = { { 0.24f, 0.0f }, { 0.25f, 1.0f }, { 0.74f, 1.0f }, { 0.75f, 2.0f }, { 1.0f, 2.0f } };

    for (auto [value, mode] : cases)
    {
        p.setParameter (1, value);
        EXPECT_EQ (Access::holdMode (p), mode) << value;
    }
}

TEST_F (Processor, EverySetOfHoldRestartsTheInfinityMaxima)
{
    VelkOrvidAudioProcessor p;
    p.setParameter (1, 0.5f);
    Access::infiniteMaxLeft (p) = 0.3;
    Access::infiniteMaxRight (p) = 0.4;

    // Setting Hold again, even to the value it already has, resets both maxima to -0.05; setting
    // LR/MS leaves them as they were.
    p.setParameter (1, 0.5f);
    EXPECT_EQ (Access::infiniteMaxLeft (p).get(), -0.05);
    EXPECT_EQ (Access::infiniteMaxRight (p).get(), -0.05);

    Access::infiniteMaxLeft (p) = 0.3;
    p.setParameter (0, 0.9f);
    EXPECT_EQ (Access::infiniteMaxLeft (p).get(), 0.3);
}

TEST_F (Processor, OtherIndicesAreIgnored)
{
    VelkOrvidAudioProcessor p;
    p.setParameter (0, 0.3f);
    p.setParameter (1, 0.8f);
    p.setParameter (5, 0.9f);

    // Index 5 lies outside the two parameters: it reads as 0 with a single-space name and text,
    // and setting it leaves parameters 0 and 1 untouched.
    EXPECT_EQ (p.getParameter (5), 0.0f);
    EXPECT_EQ (p.getParameterName (5), " ");
    EXPECT_EQ (p.getParameterText (5), " ");
    EXPECT_EQ (p.getParameter (0), 0.3f);
    EXPECT_EQ (p.getParameter (1), 0.8f);
}

//==============================================================================
juce::MemoryBlock stateOf (const juce::String& xmlText)
{
    // Wraps XML text in the binary state format copyXmlToBinary writes, so tests feed
    // setStateInformation as a host would. xmlText must be well-formed, since the parsed element
    // is dereferenced.
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (xmlText);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

TEST_F (Processor, SavedStateHoldsBothParametersAsDoubles)
{
    VelkOrvidAudioProcessor p;
    p.setParameter (0, 0.3f);
    p.setParameter (1, 0.5f);

    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VELKORVIDsettings");
    EXPECT_EQ (xml->getNumAttributes(), 2);
    // 0.5 is exact in both float and double, so it compares directly; 0.3f widened to double is
    // not exactly 0.3, hence the cast to float on LRMS.
    EXPECT_EQ (xml->getDoubleAttribute ("hold"), 0.5);
    EXPECT_EQ ((float) xml->getDoubleAttribute ("LRMS"), 0.3f);

    // A second processor restores from the same block to close the round trip.
    VelkOrvidAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getParameter (0), 0.3f);
    EXPECT_EQ (restored.getParameter (1), 0.5f);
}

// One restore case: the XML to load, the Hold and LR/MS values expected afterwards, and Hold's
// text.
struct StateCase
{
    const char* xml;
    float hold, lrms;
    const char* holdText;
};

class RestoredState : public StoreTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P (RestoredState, SetsOnlyWhatTheElementValidlyHolds)
{
    const auto c = GetParam();
    VelkOrvidAudioProcessor p;
    // These start values, 0.3 and 0.7, are what a case expects for any attribute the restore
    // refuses.
    p.setParameter (1, 0.3f);
    p.setParameter (0, 0.7f);
    Access::infiniteMaxLeft (p) = 0.6;

    const auto block = stateOf (c.xml);
    p.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (p.getParameter (1), c.hold) << c.xml;
    EXPECT_EQ (p.getParameter (0), c.lrms) << c.xml;
    EXPECT_EQ (p.getParameterText (1), juce::String (c.holdText)) << c.xml;
}

// The tag is matched regardless of case, and a different product's tag is refused whole. A
// missing, non-numeric, non-finite, overflowing or trailing-text attribute leaves its parameter
// unchanged, while surrounding spaces are accepted. Finite out-of-range values are clamped: hold
// 1.5 becomes 1, LRMS -2 becomes 0, and LRMS 7 becomes 1.
INSTANTIATE_TEST_SUITE_P (
    Elements, RestoredState,
    ::testing::Values (StateCase { "<VELKORVIDsettings hold=\"0.8\" LRMS=\"0.2\"/>", 0.8f, 0.2f, "On" },
                       StateCase { "<velkorvidSETTINGS hold=\"0.0\" LRMS=\"1\"/>", 0.0f, 1.0f, "Off" },
                       StateCase { "<VELKORVIDsettings LRMS=\"0.1\"/>", 0.3f, 0.1f, "Infinity" },
                       StateCase { "<VELKORVIDsettings hold=\"0.5\"/>", 0.5f, 0.7f, "Infinity" },
                       StateCase { "<VELKTARNELsettings hold=\"1\" LRMS=\"0\"/>", 0.3f, 0.7f, "Infinity" },
                       StateCase { "<VELKORVIDsettings hold=\"nan\" LRMS=\"inf\"/>", 0.3f, 0.7f, "Infinity" },
                       StateCase { "<VELKORVIDsettings hold=\"-inf\" LRMS=\"1e999\"/>", 0.3f, 0.7f, "Infinity" },
                       StateCase { "<VELKORVIDsettings hold=\"letters\" LRMS=\"\"/>", 0.3f, 0.7f, "Infinity" },
                       StateCase { "<VELKORVIDsettings hold=\"0.9x\" LRMS=\" 0.25 \"/>", 0.3f, 0.25f, "Infinity" },
                       StateCase { "<VELKORVIDsettings hold=\"1.5\" LRMS=\"-2\"/>", 1.0f, 0.0f, "On" },
                       StateCase { "<VELKORVIDsettings hold=\"-0.25\" LRMS=\"7\"/>", 0.0f, 1.0f, "Off" }));

TEST_F (Processor, RestoredHoldDerivesTheModeAndRestartsTheMaxima)
{
    VelkOrvidAudioProcessor p;
    p.setParameter (1, 0.0f);
    Access::infiniteMaxLeft (p) = 0.6;
    Access::infiniteMaxRight (p) = 0.6;

    const auto block = stateOf ("<VELKORVIDsettings hold=\"0.5\" LRMS=\"0\"/>");
    p.setStateInformation (block.getData(), (int) block.getSize());

    // Restoring hold 0.5 sets the mode to round(2 * 0.5) = 1 and resets both maxima to -0.05, just
    // as setParameter does.
    EXPECT_EQ (Access::holdMode (p), 1.0f);
    EXPECT_EQ (Access::infiniteMaxLeft (p).get(), -0.05);
    EXPECT_EQ (Access::infiniteMaxRight (p).get(), -0.05);
}

TEST_F (Processor, DataThatDoesNotParseChangesNothing)
{
    VelkOrvidAudioProcessor p;
    p.setParameter (1, 0.3f);
    p.setParameter (0, 0.7f);

    juce::MemoryBlock valid;
    p.getStateInformation (valid);

    // Four inputs must be refused: text that is not a state, a valid block cut to 8 bytes, a null
    // pointer of size 0, and a block with one inner byte overwritten.
    const char garbage[] = "not a plug-in state at all";
    p.setStateInformation (garbage, (int) sizeof (garbage));
    p.setStateInformation (valid.getData(), 8);
    p.setStateInformation (nullptr, 0);

    auto broken = stateOf ("<VELKORVIDsettings hold=\"1\" LRMS=\"0\"/>");
    static_cast<char*> (broken.getData())[9] = '!';
    p.setStateInformation (broken.getData(), (int) broken.getSize());

    EXPECT_EQ (p.getParameter (1), 0.3f);
    EXPECT_EQ (p.getParameter (0), 0.7f);
}

//==============================================================================
// Channel layouts: what processBlock leaves in the buffer.
juce::AudioBuffer<float> testBuffer (int channels, int samples)
{
    // Each channel gets a sine whose frequency grows with the channel index, plus an offset of 0.1
    // per channel, so no two channels match. For example, channel 0 at sample 0 is 0.5 *
    // sin(0.01).
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (0.01f * (float) (i + 1) * (float) (c + 1)) + 0.1f * (float) c);

    return buffer;
}

// Compares exact floats sample by sample over a's length, so b must have at least that many
// samples.
bool channelsEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channelA, i) != b.getSample (channelB, i))
            return false;

    return true;
}

// True only if every sample is exactly 0.0f.
bool channelSilent (const juce::AudioBuffer<float>& a, int channel)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channel, i) != 0.0f)
            return false;

    return true;
}

TEST_F (Processor, OneInputIsCopiedToTheSecondOutputAndFurtherOutputsCleared)
{
    // One input and four outputs: the mono input reaches outputs 0 and 1, outputs 2 and 3 are
    // cleared, and both meter sides see the same signal.
    auto p = makePreparedProcessor (1, 4, 44100.0);
    auto buffer = testBuffer (4, 256);
    const auto original = buffer;

    process (*p, buffer);

    EXPECT_TRUE (channelsEqual (buffer, 0, original, 0));
    EXPECT_TRUE (channelsEqual (buffer, 1, original, 0));
    EXPECT_TRUE (channelSilent (buffer, 2));
    EXPECT_TRUE (channelSilent (buffer, 3));
    EXPECT_GT (Access::levelLeft (*p), 0.0f);
    EXPECT_EQ (Access::levelLeft (*p), Access::levelRight (*p));
}

TEST_F (Processor, TwoInputsPassThroughAndExtraOutputsComeOutSilent)
{
    auto p = makePreparedProcessor (2, 4, 44100.0);
    auto buffer = testBuffer (4, 256);
    const auto original = buffer;

    process (*p, buffer);

    EXPECT_TRUE (channelsEqual (buffer, 0, original, 0));
    EXPECT_TRUE (channelsEqual (buffer, 1, original, 1));
    EXPECT_TRUE (channelSilent (buffer, 2));
    EXPECT_TRUE (channelSilent (buffer, 3));
    // Channel 1 has a different frequency and a 0.1 offset, so the two levels must differ.
    EXPECT_NE (Access::levelLeft (*p), Access::levelRight (*p));
}

TEST_F (Processor, StereoAudioIsLeftUntouched)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    auto buffer = testBuffer (2, 300);
    const auto original = buffer;

    process (*p, buffer);

    EXPECT_TRUE (channelsEqual (buffer, 0, original, 0));
    EXPECT_TRUE (channelsEqual (buffer, 1, original, 1));
}

TEST_F (Processor, NoInputsClearsNothingAndMetersNothingButStampsTheBlock)
{
    // With no inputs, the buffer, the levels and the filter memory stay as they were. Snapshots
    // still copy the levels and holds, and the block duration is recorded: 441 / 44100 = 0.01
    // seconds.
    auto p = makePreparedProcessor (0, 2, 44100.0);
    ASSERT_EQ (p->getTotalNumInputChannels(), 0);

    Access::levelLeft (*p) = 0.4f;
    Access::holdRight (*p) = 0.2f;
    const auto filterMemory = Access::highPassLeft (*p).getMemory();

    auto buffer = testBuffer (2, 441);
    const auto original = buffer;
    process (*p, buffer);

    EXPECT_TRUE (channelsEqual (buffer, 0, original, 0));
    EXPECT_TRUE (channelsEqual (buffer, 1, original, 1));
    EXPECT_EQ (Access::levelLeft (*p), 0.4f);
    EXPECT_EQ (Access::levelSnapshotLeft (*p), 0.4f);
    EXPECT_EQ (Access::holdSnapshotRight (*p), 0.2f);
    EXPECT_EQ (Access::holdAgeLeft (*p), 0.0f);
    EXPECT_EQ (Access::highPassLeft (*p).getMemory().x1, filterMemory.x1);
    EXPECT_EQ (Access::blockDuration (*p), 441.0 / 44100.0);
    EXPECT_GT (Access::blockStartTime (*p), 0.0);
}

TEST_F (Processor, EmptyBlockRefreshesSnapshotsAndTimeOnly)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    auto buffer = testBuffer (2, 480);
    process (*p, buffer);

    Access::levelLeft (*p) = 0.7f;
    Access::levelRight (*p) = 0.6f;
    Access::holdLeft (*p) = 0.9f;
    Access::holdRight (*p) = 0.8f;
    const float age = Access::holdAgeLeft (*p);

    // A zero-sample block copies the planted levels and holds into the snapshots and leaves the
    // levels and hold ages alone. The duration becomes 0, and the start time falls between two
    // readings of the millisecond counter, taken in seconds.
    juce::AudioBuffer<float> empty (2, 0);
    const double before = juce::Time::getMillisecondCounter() * 0.001;
    process (*p, empty);
    const double after = juce::Time::getMillisecondCounter() * 0.001;

    EXPECT_EQ (Access::levelSnapshotLeft (*p), 0.7f);
    EXPECT_EQ (Access::levelSnapshotRight (*p), 0.6f);
    EXPECT_EQ (Access::holdSnapshotLeft (*p), 0.9f);
    EXPECT_EQ (Access::holdSnapshotRight (*p), 0.8f);
    EXPECT_EQ (Access::levelLeft (*p), 0.7f);
    EXPECT_EQ (Access::holdAgeLeft (*p), age);
    EXPECT_EQ (Access::blockDuration (*p), 0.0);
    EXPECT_GE (Access::blockStartTime (*p), before);
    EXPECT_LE (Access::blockStartTime (*p), after);
}

TEST_F (Processor, BlockTimesStartAtZero)
{
    // A processor that has never run a block has both block times at 0.
    VelkOrvidAudioProcessor p;
    EXPECT_EQ (Access::blockStartTime (p), 0.0);
    EXPECT_EQ (Access::blockDuration (p), 0.0);
}
} // namespace
} // namespace velk::orvid
