#pragma once

#include "common/MonoEditorBase.h"
#include "orvidm/BackPanel.h"
#include "orvidm/FrontPanel.h"
#include "orvidm/VelkOrvidMAudioProcessor.h"

namespace velk::orvidm
{
/** The mono VU meter's window. Shows the front or the back panel, turns the hold switch into
    the "Hold" parameter, keeps the switch and the backlight in line, moves the needle every
    20 ms and re-reads the set-up values: when it opens, when the back panel turns to the
    front, and, for the one open editor that holds the reload turn, every 1501st tick.

    A display tick never waits for the audio thread; a reload reads the store first and only
    then waits, at most for the block in progress, to apply what it read. */
class VelkOrvidMAudioProcessorEditor
    : public MonoEditorBase<VelkOrvidMAudioProcessorEditor, VelkOrvidMAudioProcessor, FrontPanel, BackPanel>
{
public:
    explicit VelkOrvidMAudioProcessorEditor (VelkOrvidMAudioProcessor&);
    ~VelkOrvidMAudioProcessorEditor() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Brings the hold switch and the backlight frame in line; does nothing unless go. */
    void syncControls (bool go);

    static constexpr int refreshIntervalMs = 20;

private:
    friend MonoEditorBase;

    void refreshMeter();
    void drawBacklightFrame (int frame);
    int storedBacklightFrame() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkOrvidMAudioProcessorEditor)
};
} // namespace velk::orvidm
