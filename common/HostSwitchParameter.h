#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <initializer_list>
#include <optional>

namespace velk
{
/** What a value from a host becomes before anything reads it: limited to 0..1, with a value
    nearer 0 than the smallest normal float read as 0. A value that is not a number gives
    nothing: it is refused and changes nothing. */
std::optional<float> limitHostValue (float value) noexcept;

/** What one host switch is: its ID, which hosts keep in their projects and which never
    changes, its name and the texts of its positions, from the value 0 up. */
struct HostSwitchKind
{
    const char* id;
    const char* name;
    std::initializer_list<const char*> positionTexts;
};

/** The Hold switch: "Off", "Infinity", "On". */
extern const HostSwitchKind holdSwitchKind;

/** The LR/MS switch of the stereo products: " LR ", " MS ". */
extern const HostSwitchKind lrmsSwitchKind;

/** One of a meter's host parameters: a switch of a few positions that a host sets with a
    value 0..1, spread evenly over the positions, each value choosing the nearest position.
    The value itself is kept by the processor (read and write), exactly as the host gave
    it once limitHostValue has taken it; every format's host sets it through here. */
class HostSwitchParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostSwitchParameter (const HostSwitchKind& kind, std::function<float()> read, std::function<void (float)> write);

    /** The position a value 0..1 chooses (0 up to the number of positions less 1). */
    int positionOf (float value) const noexcept;

    /** Tells the host's listeners the value kept now, as after a host's own change. */
    void notifyHost();

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;

private:
    juce::StringArray texts;
    std::function<float()> read;
    std::function<void (float)> write;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostSwitchParameter)
};
} // namespace velk
