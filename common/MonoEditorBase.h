#pragma once

#include "common/BlockInterpolation.h"
#include "common/EditorPanels.h"
#include "common/SettingsReloadTurn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velk
{
/** What the two mono editors share. Editor is the product's editor itself; it gives
    refreshIntervalMs, syncControls (go) and refreshMeter(), the meter work of a display tick
    that holds the processor's callback lock.

    The base builds the editor at the front panel's size with the hidden back panel under
    the front one; the editor then resets its meter and calls open(). Each tick tries the
    callback lock for the meter work, brings the controls in line unless a change is still
    waiting for the change callback, and then, outside the lock, counts towards the periodic
    reload of the set-up values. */
template <typename Editor, typename Processor, typename Front, typename Back>
class MonoEditorBase : public juce::AudioProcessorEditor,
                       public juce::Timer,
                       public juce::ChangeListener
{
public:
    void paint (juce::Graphics&) override
    {
        // The opaque panels cover the whole editor.
    }

    void handleCommandMessage (int) override
    {
        // Nothing posts commands to this editor.
    }

    void timerCallback() override
    {
        {
            const juce::ScopedTryLock lock (meter.getCallbackLock());

            if (lock.isLocked())
                editor().refreshMeter();

            // A change the change callback has not handled yet is not overwritten.
            editor().syncControls (! frontPanel->controlsChanged);
        }

        // Outside the try-lock: a due reload never reads the store while the tick holds the lock.
        if (reloadTurn.tick())
            meter.reloadSettings();
    }

    /** Replaces the millisecond clock of the display refresh. */
    void setClockForTesting (MillisecondClock newClock)
    {
        clock = std::move (newClock);
    }

    static constexpr int ticksBetweenReloads = SettingsReloadTurn::ticksBetweenReloads;

    /** One open editor of the deliverable holds the periodic reload turn. */
    static inline bool reloadTurnTaken = false;

    std::unique_ptr<Front> frontPanel;
    std::unique_ptr<Back> backPanel;
    SettingsReloadTurn reloadTurn { reloadTurnTaken };
    bool overLedLatched = false;

protected:
    explicit MonoEditorBase (Processor& p)
        : juce::AudioProcessorEditor (&p),
          meter (p),
          clock ([] { return juce::Time::getMillisecondCounter(); })
    {
        createPanels (*this, frontPanel, backPanel, *this);
    }

    /** The rest of opening: reads the set-up values, takes a free reload turn, brings the
        controls in line, lets the first change callback run and starts the display tick. */
    void open()
    {
        meter.reloadSettings();
        reloadTurn.takeIfFree();
        editor().syncControls (true);

        frontPanel->sendChangeMessage();
        startTimer (Editor::refreshIntervalMs);
    }

    /** Sends the "Hold" parameter to the host. */
    void sendHoldToHost (float value)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        meter.setParameterNotifyingHost (0, value);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    Processor& meter;
    MillisecondClock clock;

private:
    Editor& editor() { return static_cast<Editor&> (*this); }
};
} // namespace velk
