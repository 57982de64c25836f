#pragma once

#include "common/MonoEditorBase.h"
#include "tarnelm/BackPanel.h"
#include "tarnelm/FrontPanel.h"
#include "tarnelm/VelkTarnelMAudioProcessor.h"

namespace velk::tarnelm
{
/** The mono PPM's window. Shows the front or the back panel, turns the hold switch into the
    "Hold" parameter, moves the needle every 30 ms and re-reads the set-up values: when it
    opens, when the back panel turns to the front, and, for the one open editor that holds
    the reload turn, every 1501st counted tick.

    A display tick never waits for the audio thread, and a reload never reads the store while
    the tick holds the callback lock. */
class VelkTarnelMAudioProcessorEditor
    : public MonoEditorBase<VelkTarnelMAudioProcessorEditor, VelkTarnelMAudioProcessor, FrontPanel, BackPanel>
{
public:
    explicit VelkTarnelMAudioProcessorEditor (VelkTarnelMAudioProcessor&);
    ~VelkTarnelMAudioProcessorEditor() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Puts the hold switch where the "Hold" parameter says, without a change report; does
        nothing unless go. */
    void syncControls (bool go);

    static constexpr int refreshIntervalMs = 30;

private:
    friend MonoEditorBase;

    void refreshMeter();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkTarnelMAudioProcessorEditor)
};
} // namespace velk::tarnelm
