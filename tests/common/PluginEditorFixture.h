#pragma once

#include "tests/common/HostNotifications.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/orvid_editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace velk::test
{
/** A prepared processor (44100 Hz, blocks of 441) and its editor, with the editor's timer
    stopped: the tests run the display ticks themselves, on a clock they set. StoreFixture
    gives every test its own stored-defaults folder; Access reaches the processor's private
    state. */
template <typename StoreFixture, typename Processor, typename Editor, typename Access>
class PluginEditorFixture : public StoreFixture
{
protected:
    static constexpr double sampleRate = 44100.0;

    void TearDown() override
    {
        closeEditor();
        dropProcessor();
        deliverPendingMessages();
        StoreFixture::TearDown();
    }

    /** Makes the processor unless there is one. */
    void makeProcessor()
    {
        if (processor == nullptr)
            makeFreshProcessor();
    }

    /** Replaces the processor by a new one. */
    void makeFreshProcessor()
    {
        dropProcessor();
        processor = makePrepared<Processor> (2, 2, sampleRate, 441);
        processor->addListener (&host);
    }

    /** Opens an editor and delivers its opening messages; stored defaults written before
        the processor's first load are the ones read. */
    std::unique_ptr<Editor> makeEditor()
    {
        makeProcessor();
        auto e = std::make_unique<Editor> (*processor);
        timerIntervalAtOpening = e->getTimerInterval();
        e->stopTimer();
        e->setClockForTesting ([this] { return clockMs; });
        deliverPendingMessages();
        return e;
    }

    void openEditor() { editor = makeEditor(); }

    void closeEditor()
    {
        editor.reset();
        deliverPendingMessages();
    }

    /** One block of steady values on channels 0 and 1. */
    void processBlock (int samples, float left = 0.0f, float right = 0.0f)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }
        processBuffer (*processor, buffer);
    }

    /** The clock reading at the last block's start. */
    juce::uint32 blockStartMs() const
    {
        return (juce::uint32) juce::roundToInt (Access::blockStartTime (*processor) * 1000.0);
    }

    void tick() { editor->timerCallback(); }

    auto& front() { return *editor->frontPanel; }
    auto& back() { return *editor->backPanel; }

    std::unique_ptr<Processor> processor;
    std::unique_ptr<Editor> editor;
    HostNotifications host;
    juce::uint32 clockMs = 0;
    int timerIntervalAtOpening = 0;

private:
    void dropProcessor()
    {
        if (processor != nullptr)
            processor->removeListener (&host);
        processor.reset();
    }
};

/** The same with the editor on the desktop, for clicks through its window. */
template <typename Fixture>
class EditorWindowFixture : public Fixture
{
protected:
    void TearDown() override
    {
        events.reset();
        Fixture::TearDown();
    }

    void openWindow()
    {
        this->openEditor();
        events = std::make_unique<DesktopEvents> (*this->editor);
        ASSERT_TRUE (events->hasPeer()) << "needs an X display (run under xvfb-run)";
    }

    std::unique_ptr<DesktopEvents> events;
};
} // namespace velk::test
