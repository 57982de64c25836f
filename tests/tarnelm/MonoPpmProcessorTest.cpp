// The mono PPM processor: identity, the "Hold" parameter, saved state.

#include "MonoPpmTestSupport.h"

#include <limits>

namespace velk::tarnelm
{
namespace
{
TEST_F (MonoPpmStoreTest, AnswersTheHostsQuestions)
{
    // A default-constructed processor, never prepared, answers the identity queries.
    VelkTarnelMAudioProcessor p;
    EXPECT_EQ (p.getName(), "Velk TarnelM");
    EXPECT_EQ (p.getNumParameters(), 1);
    EXPECT_EQ (p.getParameterName (0), "Hold");
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_TRUE (p.isOutputChannelStereoPair (1));
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Program calls are accepted and change nothing: the program index stays 0 and its name empty.
    p.setCurrentProgram (3);
    p.changeProgramName (0, "x");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    // Hold starts at 0, shown as Off, mode 0.
    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameterText (0), "Off");
    EXPECT_EQ (p.getHoldMode(), 0.0f);
}

TEST_F (MonoPpmStoreTest, OtherParameterIndicesAreEmptyAndIgnored)
{
    VelkTarnelMAudioProcessor p;
    p.setParameter (0, 0.5f);
    // Indices other than 0, including -1, read as 0 with empty name and text, and writing them
    // leaves parameter 0 at 0.5, mode 1.
    for (const int index : { 1, 2, -1 })
    {
        p.setParameter (index, 1.0f);
        EXPECT_EQ (p.getParameter (index), 0.0f);
        EXPECT_EQ (p.getParameterName (index), "");
        EXPECT_EQ (p.getParameterText (index), "");
    }
    EXPECT_EQ (p.getParameter (0), 0.5f);
    EXPECT_EQ (p.getHoldMode(), 1.0f);
}

TEST_F (MonoPpmStoreTest, HoldValueGivesItsMode)
{
    struct Case { float value; float mode; const char* text; };
    // Mode edges: below 0.25 is Off (0), from 0.25 to below 0.75 Infinity (1), from 0.75 up On
    // (2); getParameter returns the raw value, not the mode.
    const Case cases[] = { { 0.0f, 0, "Off" },      { 0.24f, 0, "Off" }, { 0.25f, 1, "Infinity" },
                           { 0.5f, 1, "Infinity" }, { 0.74f, 1, "Infinity" }, { 0.75f, 2, "On" },
                           { 1.0f, 2, "On" } };
    VelkTarnelMAudioProcessor p;
    for (const auto& c : cases)
    {
        p.setParameter (0, c.value);
        EXPECT_EQ (p.getParameter (0), c.value);
        EXPECT_EQ (p.getHoldMode(), c.mode) << c.value;
        EXPECT_EQ (p.getParameterText (0), c.text) << c.value;
    }
}

TEST_F (MonoPpmStoreTest, OffAndOnRestartTheHoldEveryTimeInfinityLeavesIt)
{
    struct Case { float value; bool restarts; };
    // Off and On restart on every write, even a repeated Off such as 0.0 then 0.1; Infinity values
    // leave hold, maximum and age alone.
    const Case cases[] = { { 0.0f, true }, { 0.1f, true }, { 0.25f, false }, { 0.6f, false },
                           { 0.75f, true }, { 1.0f, true } };
    VelkTarnelMAudioProcessor p;
    for (const auto& c : cases)
    {
        // The state is set again before each case, so every write is judged from the same level
        // 0.4, hold 0.9, maximum 0.8 and age 77.
        Access::level (p) = 0.4;
        Access::hold (p) = 0.9;
        Access::infiniteMax (p) = 0.8;
        Access::holdAge (p) = 77;
        p.setParameter (0, c.value);
        // A restart sets the hold and the infinity maximum to the current level and the age to 0.
        EXPECT_EQ (Access::hold (p).get(), c.restarts ? 0.4 : 0.9) << c.value;
        EXPECT_EQ (Access::infiniteMax (p).get(), c.restarts ? 0.4 : 0.8) << c.value;
        EXPECT_EQ (Access::holdAge (p).get(), c.restarts ? 0 : 77) << c.value;
    }
}

TEST_F (MonoPpmStoreTest, ClickRestartWorksInEveryMode)
{
    VelkTarnelMAudioProcessor p;
    for (const float value : { 0.0f, 0.5f, 1.0f })
    {
        p.setParameter (0, value);
        Access::level (p) = 0.3;
        Access::hold (p) = 0.9;
        Access::infiniteMax (p) = 0.95;
        Access::holdAge (p) = 5;
        // resetHolds performs that same restart in Off, Infinity and On.
        p.resetHolds();
        EXPECT_EQ (Access::hold (p).get(), 0.3);
        EXPECT_EQ (Access::infiniteMax (p).get(), 0.3);
        EXPECT_EQ (Access::holdAge (p).get(), 0);
    }
}

TEST_F (MonoPpmStoreTest, AHoldRestartOverwrittenByARunningBlockIsAppliedByTheNextBlock)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    Access::bypassInputFilters (*p);
    Access::level (*p) = 0.5;
    Access::hold (*p) = 0.9;

    {
        // While this Block is alive a block counts as running; the restart made meanwhile is
        // overwritten by the writes below, as that block's write-back would do.
        const HoldRestartHandOff::Block running (Access::holdRestarts (*p));
        p->setParameter (0, 0.0f); // restarts: hold 0.5

        // A block that was running copied the hold before the restart and writes it back.
        Access::hold (*p) = 0.9;
        Access::holdAge (*p) = 12;
    }

    juce::AudioBuffer<float> silence (2, 1);
    silence.clear();
    // Once the running block has ended, the next block applies the pending restart first: its hold
    // snapshot reads 0.5, not the written 0.9.
    process (*p, silence);
    EXPECT_EQ (Access::holdSnapshot (*p), 0.5f) << "the block starts from the restarted hold";
    EXPECT_LT (Access::hold (*p).get(), 0.9);

    // Once applied, the restart is not repeated.
    Access::hold (*p) = 0.9;
    process (*p, silence);
    // The second block starts from the 0.9 written just before it, showing the restart was
    // consumed.
    EXPECT_EQ (Access::holdSnapshot (*p), 0.9f);
}

//==============================================================================
juce::MemoryBlock stateOf (const juce::String& xmlText)
{
    // Wraps XML text in JUCE's binary state format, the form setStateInformation receives;
    // parseXML's result is dereferenced, so each text passed here must parse.
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

void restore (VelkTarnelMAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

TEST_F (MonoPpmStoreTest, StateRoundTripsTheHoldValue)
{
    for (const float value : { 0.0f, 0.5f, 1.0f, 0.3f })
    {
        VelkTarnelMAudioProcessor a, b;
        a.setParameter (0, value);
        juce::MemoryBlock block;
        // The saved state is an element named VELKTARNELMsettings with the single attribute hold,
        // whose value read back as float equals the parameter, e.g. 0.3.
        a.getStateInformation (block);

        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "VELKTARNELMsettings");
        EXPECT_EQ (xml->getNumAttributes(), 1);
        EXPECT_EQ ((float) xml->getDoubleAttribute ("hold"), value);

        // Restoring onto a fresh processor gives the same value and so the same mode.
        restore (b, block);
        EXPECT_EQ (b.getParameter (0), value);
        EXPECT_EQ (b.getHoldMode(), a.getHoldMode());
    }
}

TEST_F (MonoPpmStoreTest, RestoredStateFollowsTheTagAndTheAttributeRules)
{
    struct Case
    {
        const char* name;
        const char* xml; // empty: not XML at all
        float expected;  // the hold value after restoring onto 0.75
    };
    // Every case restores onto a hold of 0.75: the tag matches in any letter case, another tag or
    // a missing hold attribute changes nothing, a non-finite or non-numeric value keeps 0.75, and
    // numbers outside 0 to 1 are limited to the nearer end.
    const Case cases[] = {
        { "tag in other letter case", "<velktarnelmSETTINGS hold=\"0.25\"/>", 0.25f },
        { "other tag", "<VELKTARNELsettings hold=\"0.25\"/>", 0.75f },
        { "missing attribute", "<VELKTARNELMsettings LRMS=\"1\"/>", 0.75f },
        { "nan keeps the value", "<VELKTARNELMsettings hold=\"nan\"/>", 0.75f },
        { "inf keeps the value", "<VELKTARNELMsettings hold=\"inf\"/>", 0.75f },
        { "letters keep the value", "<VELKTARNELMsettings hold=\"abc\"/>", 0.75f },
        { "above 1 is limited", "<VELKTARNELMsettings hold=\"7\"/>", 1.0f },
        { "below 0 is limited", "<VELKTARNELMsettings hold=\"-2\"/>", 0.0f },
    };

    for (const auto& c : cases)
    {
        VelkTarnelMAudioProcessor p;
        p.setParameter (0, 0.75f);
        restore (p, stateOf (c.xml));
        EXPECT_EQ (p.getParameter (0), c.expected) << c.name;
    }
}

TEST_F (MonoPpmStoreTest, DataThatIsNoStateIsIgnored)
{
    VelkTarnelMAudioProcessor p;
    p.setParameter (0, 0.5f);
    const char garbage[] = "not a saved state at all";
    // Plain text, a null pointer with size 0 and the first half of a real saved state are each
    // rejected, leaving the 0.5 set before.
    p.setStateInformation (garbage, (int) sizeof (garbage));
    p.setStateInformation (nullptr, 0);
    juce::MemoryBlock truncated;
    p.getStateInformation (truncated);
    p.setStateInformation (truncated.getData(), (int) truncated.getSize() / 2);
    EXPECT_EQ (p.getParameter (0), 0.5f);
}

TEST_F (MonoPpmStoreTest, RestoredHoldDerivesTheModeAndRestartsLikeSetParameter)
{
    struct Case { const char* hold; float mode; bool restarts; };
    const Case cases[] = { { "0", 0.0f, true }, { "0.5", 1.0f, false }, { "1", 2.0f, true } };

    for (const auto& c : cases)
    {
        VelkTarnelMAudioProcessor p;
        p.setParameter (0, 0.5f); // Infinity: leaves the held values alone
        Access::level (p) = 0.2;
        Access::hold (p) = 0.7;
        Access::infiniteMax (p) = 0.7;
        // A restored hold goes through the same mode rules: "0" (Off) and "1" (On) restart hold
        // and maximum to the level 0.2, "0.5" (Infinity) keeps 0.7.
        restore (p, stateOf (juce::String ("<VELKTARNELMsettings hold=\"") + c.hold + "\"/>"));
        EXPECT_EQ (p.getHoldMode(), c.mode) << c.hold;
        EXPECT_EQ (Access::hold (p).get(), c.restarts ? 0.2 : 0.7) << c.hold;
        EXPECT_EQ (Access::infiniteMax (p).get(), c.restarts ? 0.2 : 0.7) << c.hold;
    }
}

//==============================================================================
TEST_F (MonoPpmStoreTest, DisplayedLevelRisesAtOnceAndFallsByTheElapsedFraction)
{
    VelkTarnelMAudioProcessor p;
    // A level above the snapshot shows at once: 0.8 over a snapshot of 0.5 gives 0.8.
    Access::levelSnapshot (p) = 0.5f;
    Access::level (p) = 0.8;
    EXPECT_EQ (p.displayLevel (0.25f), 0.8f);

    Access::level (p) = 0.1;
    // A lower level is approached linearly from the snapshot: 0.75 * 0.5 + 0.25 * 0.1 = 0.4 a
    // quarter of the way through.
    EXPECT_EQ (p.displayLevel (0.25f), 0.75f * 0.5f + 0.25f * 0.1f);
    EXPECT_EQ (p.displayLevel (2.0f), -1.0f * 0.5f + 2.0f * 0.1f) << "no upper limit: it falls past the level";
    // The last computed value is kept as the displayed level.
    EXPECT_EQ (Access::displayedLevel (p), p.displayLevel (2.0f));
}

TEST_F (MonoPpmStoreTest, InfinityHoldNeverFallsBelowItsMaximum)
{
    VelkTarnelMAudioProcessor p;
    p.setParameter (0, 0.5f);
    Access::infiniteMax (p) = 0.6;
    Access::holdSnapshot (p) = 0.4f;
    Access::hold (p) = 0.3;
    // In Infinity the shown hold is the larger of the kept maximum and the hold: a hold of 0.3
    // shows the maximum 0.6.
    EXPECT_EQ (p.displayHold (0.5f), 0.6f);

    Access::hold (p) = 0.9;
    // A hold of 0.9 above the maximum is shown and becomes the new maximum, stored from the float
    // result, so it equals (double) 0.9f.
    EXPECT_EQ (p.displayHold (0.5f), 0.9f);
    EXPECT_EQ (Access::infiniteMax (p).get(), (double) 0.9f);

    p.setParameter (0, 1.0f); // On: the hold falls again
    Access::holdSnapshot (p) = 0.4f;
    Access::hold (p) = 0.2;
    // In On the hold is shown like the level: halfway from the snapshot 0.4 toward 0.2, which is
    // 0.3.
    EXPECT_EQ (p.displayHold (0.5f), 0.5f * 0.4f + 0.5f * 0.2f);
}

TEST (MonoPpmFactory, CreatesTheMonoPpm)
{
    // createPluginFilter must hand back this processor type; the unique_ptr owns and deletes it.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "Velk TarnelM");
    EXPECT_NE (dynamic_cast<VelkTarnelMAudioProcessor*> (p.get()), nullptr);
}
} // namespace
} // namespace velk::tarnelm
