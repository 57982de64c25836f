// A pass-through processor with nothing of its own, built as a VST 2.4 plug-in the way the
// products are: meter_timing times it beside them, so that what the wrapper costs a block is
// told apart from what a product adds to it.

#include "common/MeterProcessor.h"

namespace
{
class BarePassThrough : public velk::MeterProcessor
{
public:
    BarePassThrough() : velk::MeterProcessor ("") {}

    const juce::String getName() const override { return "Velk Bare"; }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BarePassThrough();
}
