#pragma once

#include "EditorTestSupport.h"

#include "orvid/VelkOrvidAudioProcessorEditor.h"
#include "platform/StoredDefaults.h"
#include "tests/orvid/OrvidTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velk::orvid
{
using Access = ProcessorTestAccess;
using Editor = VelkOrvidAudioProcessorEditor;

/** A stored-defaults folder of its own and a fresh process-wide record for every test. */
using IsolatedStoreTest = StoreTest;

/** Records what the processor tells the host about its parameters. */
struct HostNotifications : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> changes;
};

/** A prepared processor (44100 Hz) and its editor, with the editor's timer stopped: the
    tests run the display ticks themselves, on a clock they set. */
class EditorTest : public IsolatedStoreTest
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
        IsolatedStoreTest::TearDown();
    }

    /** Opens the editor; stored defaults written before this are the ones loaded. */
    void openEditor()
    {
        if (processor == nullptr)
        {
            processor = makePreparedProcessor (2, 2, sampleRate, 441);
            processor->addListener (&host);
        }

        editor = std::make_unique<Editor> (*processor);
        editor->stopTimer();
        editor->setClockForTesting ([this] { return clockMs; });
        test::deliverPendingMessages();
    }

    void closeEditor()
    {
        editor.reset();
        test::deliverPendingMessages();
    }

    /** One block of a steady value on both channels (the input filters are bypassed). */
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

    /** The clock reading of the last block's start plus an offset. */
    juce::uint32 blockStartMs() const
    {
        return (juce::uint32) juce::roundToInt (Access::blockStartTime (*processor) * 1000.0);
    }

    void tick() { editor->timerCallback(); }

    FrontPanel& front() { return *editor->frontPanel; }
    BackPanel& back() { return *editor->backPanel; }
    COldVuMeter2& leftMeter() { return *editor->frontPanel->leftMeter; }
    COldVuMeter2& rightMeter() { return *editor->frontPanel->rightMeter; }

    std::unique_ptr<VelkOrvidAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
    HostNotifications host;
    juce::uint32 clockMs = 0;
};
} // namespace velk::orvid
