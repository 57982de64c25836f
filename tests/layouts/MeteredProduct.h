#pragma once

// What the channel-layout robustness tests need of one product: how to make its processor
// and every meter value its display refresh reads. Each product's test program defines
// meteredProduct() once and includes ChannelLayoutRobustness.inc after it.

#include "common/BlockInterpolation.h"
#include "common/OverLed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velk::layouts
{
struct MeterValue
{
    std::string name;
    double value;
};

struct MeteredProduct
{
    const char* name;

    /** A fresh processor, not yet configured or prepared. */
    std::function<std::unique_ptr<juce::AudioProcessor>()> create;

    /** Puts the process-wide set-up record back to its defaults. */
    std::function<void()> resetSettings;

    /** Runs one display refresh the way the editor does (elapsed fraction from the block
        stamps, the shown needle and hold values) and returns every value it read or showed:
        levels, holds, their snapshots and shown values, Infinity maxima, over counters and
        the block stamps. Called while nothing else uses the processor. */
    std::function<std::vector<MeterValue> (juce::AudioProcessor&)> refreshDisplay;

    /** The value of refreshDisplay that carries the first needle's ballistic level. */
    const char* firstLevel;
};

const MeteredProduct& meteredProduct();

/** Appends what a stereo editor shows at fraction: both needles, both hold needles and both
    over LEDs, each LED decided as the display refresh does from its over count. */
template <typename Processor>
void appendStereoDisplay (std::vector<MeterValue>& values, Processor& p, float fraction,
                          double& overCountLeft, double& overCountRight, double overCountLimit)
{
    bool latchedLeft = false, latchedRight = false;

    values.insert (values.end(), {
        { "shown level left", p.displayLevelLeft (fraction) },
        { "shown level right", p.displayLevelRight (fraction) },
        { "shown hold left", p.displayHoldLeft (fraction) },
        { "shown hold right", p.displayHoldRight (fraction) },
        { "over LED left", decideOverLed (overCountLeft, overCountLimit, latchedLeft, ledOff) },
        { "over LED right", decideOverLed (overCountRight, overCountLimit, latchedRight, ledOff) },
    });
}

/** Appends what a mono editor shows and reads at fraction: the needle, the hold needle and
    the over LED (decided from overCount as the display refresh does), then the meter's level,
    hold, hold age and over count and, through Access, its snapshots and Infinity maximum. */
template <typename Access, typename Processor>
void appendMonoDisplay (std::vector<MeterValue>& values, Processor& p, float fraction, double& overCount,
                        double overCountLimit, double level, double hold, double holdAge)
{
    bool latched = false;

    values.insert (values.end(), {
        { "shown level", p.displayLevel (fraction) },
        { "shown hold", p.displayHold (fraction) },
        { "over LED", decideOverLed (overCount, overCountLimit, latched, ledOff) },
        { "level", level },
        { "hold", hold },
        { "hold age", holdAge },
        { "over count", overCount },
        { "level snapshot", Access::levelSnapshot (p) },
        { "hold snapshot", Access::holdSnapshot (p) },
        { "Infinity maximum", Access::infiniteMax (p).get() },
    });
}

/** The record of a product whose processor class is Processor and whose test access is
    Access. Its display refresh takes the elapsed fraction from the block stamps as the
    editor does, lists it first, then what meterValues (processor, fraction, values) appends,
    then the block duration and start. */
template <typename Processor, typename Access, typename MeterValues>
MeteredProduct meteredProductOf (const char* name, std::function<void()> resetSettings,
                                 MeterValues meterValues, const char* firstLevel)
{
    return {
        name,
        [] { return std::make_unique<Processor>(); },
        std::move (resetSettings),
        [meterValues] (juce::AudioProcessor& processor)
        {
            auto& p = static_cast<Processor&> (processor);
            const float fraction = elapsedFraction (juce::Time::getMillisecondCounter(), Access::blockStartTime (p), Access::blockDuration (p));

            std::vector<MeterValue> values { { "fraction", fraction } };
            meterValues (p, fraction, values);
            values.push_back ({ "block duration", Access::blockDuration (p) });
            values.push_back ({ "block start", Access::blockStartTime (p) });
            return values;
        },
        firstLevel
    };
}
} // namespace velk::layouts
