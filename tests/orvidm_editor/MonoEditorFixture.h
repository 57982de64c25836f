#pragma once

#include "tests/orvid_editor/EditorTestSupport.h"
#include "tests/orvidm/MonoTestSupport.h"

#include "orvidm/VelkOrvidMAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velk::orvidm
{
using Editor = VelkOrvidMAudioProcessorEditor;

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
class MonoEditorTest : public MonoStoreTest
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
        MonoStoreTest::TearDown();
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

    /** One block of a steady value on both channels. */
    void processBlock (int samples, float value = 0.0f)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
        }
        process (*processor, buffer);
    }

    /** The clock reading at the last block's start. */
    juce::uint32 blockStartMs() const
    {
        return (juce::uint32) juce::roundToInt (Access::blockStartTime (*processor) * 1000.0);
    }

    void tick() { editor->timerCallback(); }

    FrontPanel& front() { return *editor->frontPanel; }
    BackPanel& back() { return *editor->backPanel; }
    COldVuMeter2& meter() { return *editor->frontPanel->meter; }

    std::unique_ptr<VelkOrvidMAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
    HostNotifications host;
    juce::uint32 clockMs = 0;
};

/** The same with the editor on the desktop, for clicks through its window. */
class MonoEditorEvents : public MonoEditorTest
{
protected:
    void TearDown() override
    {
        events.reset();
        MonoEditorTest::TearDown();
    }

    void openWindow()
    {
        openEditor();
        events = std::make_unique<test::DesktopEvents> (*editor);
        ASSERT_TRUE (events->hasPeer()) << "needs an X display (run under xvfb-run)";
    }

    std::unique_ptr<test::DesktopEvents> events;
};

/** Whether the face's meter window shows a backlight frame. */
inline bool windowShowsFrame (const juce::Image& face, const juce::Image& strip, int frame)
{
    const auto window = FrontPanel::meterWindow;
    for (int y = 0; y < window.getHeight(); ++y)
        for (int x = 0; x < window.getWidth(); ++x)
            if (face.getPixelAt (window.getX() + x, window.getY() + y).getARGB()
                != strip.getPixelAt (x, frame * 122 + y).getARGB())
                return false;
    return true;
}
} // namespace velk::orvidm
