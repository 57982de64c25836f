#pragma once

#include "tests/orvid_editor/EditorTestSupport.h"
#include "tests/tarnelm/MonoPpmTestSupport.h"

#include "tarnelm/VelkTarnelMAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velk::tarnelm
{
using Editor = VelkTarnelMAudioProcessorEditor;

/** Records what the processor tells the host about its parameter. */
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
class MonoPpmEditorTest : public MonoPpmStoreTest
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
        Editor::reloadTurnTaken = false;
        MonoPpmStoreTest::TearDown();
    }

    void makeProcessor()
    {
        if (processor == nullptr)
        {
            processor = makePreparedProcessor (2, 2, sampleRate, 441);
            processor->addListener (&host);
        }
    }

    /** Opens an editor; stored defaults written before this are the ones read. */
    std::unique_ptr<Editor> makeEditor()
    {
        makeProcessor();
        auto e = std::make_unique<Editor> (*processor);
        e->stopTimer();
        e->setClockForTesting ([this] { return clockMs; });
        test::deliverPendingMessages();
        return e;
    }

    void openEditor() { editor = makeEditor(); }

    void closeEditor()
    {
        editor.reset();
        test::deliverPendingMessages();
    }

    /** One block of a steady value on input channel 0. */
    void processBlock (int samples, float value = 0.0f)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();
        for (int i = 0; i < samples; ++i)
            buffer.setSample (0, i, value);
        process (*processor, buffer);
    }

    void tick() { editor->timerCallback(); }

    FrontPanel& front() { return *editor->frontPanel; }
    BackPanel& back() { return *editor->backPanel; }
    tarnel::COldVuMeter2& meter() { return *editor->frontPanel->meter; }

    std::unique_ptr<VelkTarnelMAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
    HostNotifications host;
    juce::uint32 clockMs = 0;
};

/** The same with the editor on the desktop, for clicks through its window. */
class MonoPpmEditorEvents : public MonoPpmEditorTest
{
protected:
    void TearDown() override
    {
        events.reset();
        MonoPpmEditorTest::TearDown();
    }

    void openWindow()
    {
        openEditor();
        events = std::make_unique<test::DesktopEvents> (*editor);
        ASSERT_TRUE (events->hasPeer()) << "needs an X display (run under xvfb-run)";
    }

    std::unique_ptr<test::DesktopEvents> events;
};
} // namespace velk::tarnelm
