#pragma once

#include "EditorTestSupport.h"

#include "tarnel/VelkTarnelAudioProcessorEditor.h"
#include "tests/tarnel/TarnelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velk::tarnel
{
using Access = ProcessorTestAccess;
using Editor = VelkTarnelAudioProcessorEditor;

/** Records what the processor tells the host about its parameters. */
struct HostNotifications : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;

        bool operator== (const Change& other) const { return index == other.index && value == other.value; }
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> changes;
};

inline void PrintTo (const HostNotifications::Change& c, std::ostream* os)
{
    *os << "(" << c.index << ", " << c.value << ")";
}

/** A prepared processor (44100 Hz) and its editor, the editor's timer stopped: the tests
    run the display ticks themselves, on a clock they set. */
class EditorTest : public StoreTest
{
protected:
    static constexpr double sampleRate = 44100.0;

    void TearDown() override
    {
        closeEditor();
        if (processor != nullptr)
            processor->removeListener (&host);
        processor.reset();
        test::deliverPendingMessages();
        StoreTest::TearDown();
    }

    void makeProcessor()
    {
        processor = makePreparedProcessor (2, 2, sampleRate, 441);
        processor->addListener (&host);
    }

    /** Opens the editor and delivers its opening broadcast; stored defaults written before
        the first processor are the ones loaded. */
    void openEditor()
    {
        if (processor == nullptr)
            makeProcessor();

        editor = std::make_unique<Editor> (*processor);
        EXPECT_EQ (editor->getTimerInterval(), 30);
        editor->stopTimer();
        editor->setClockForTesting ([this] { return clockMs; });
        test::deliverPendingMessages();
    }

    void closeEditor()
    {
        editor.reset();
        test::deliverPendingMessages();
    }

    /** One block of a steady value on both channels. */
    void processBlock (int samples, float left = 0.0f, float right = 0.0f)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }
        process (*processor, buffer);
    }

    /** The clock reading of the last block's start. */
    juce::uint32 blockStartMs() const
    {
        return (juce::uint32) juce::roundToInt (Access::blockStartTime (*processor) * 1000.0);
    }

    void tick() { editor->timerCallback(); }

    FrontPanel& front() { return *editor->frontPanel; }
    BackPanel& back() { return *editor->backPanel; }
    COldVuMeter2& leftMeter() { return *editor->frontPanel->leftMeter; }
    COldVuMeter2& rightMeter() { return *editor->frontPanel->rightMeter; }

    std::unique_ptr<VelkTarnelAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
    HostNotifications host;
    juce::uint32 clockMs = 0;
};
} // namespace velk::tarnel
