// The channel-layout robustness tests, run on the stereo VU meter.

#include "MeteredProduct.h"
#include "OrvidTestSupport.h"

#include "common/BlockInterpolation.h"
#include "common/OverLed.h"

namespace velk::layouts
{
const MeteredProduct& meteredProduct()
{
    using orvid::VelkOrvidAudioProcessor;
    using A = orvid::ProcessorTestAccess;

    static const MeteredProduct product {
        "Velk Orvid",
        [] { return std::make_unique<VelkOrvidAudioProcessor>(); },
        [] { orvid::resetSettingsForTests(); },
        [] (juce::AudioProcessor& processor)
        {
            auto& p = static_cast<VelkOrvidAudioProcessor&> (processor);
            const float fraction = elapsedFraction (juce::Time::getMillisecondCounter(), A::blockStartTime (p), A::blockDuration (p));
            const double limit = orvid::vuSettings.overCountLimit;
            bool latchedLeft = false, latchedRight = false;

            std::vector<MeterValue> values {
                { "fraction", fraction },
                { "shown level left", p.displayLevelLeft (fraction) },
                { "shown level right", p.displayLevelRight (fraction) },
                { "shown hold left", p.displayHoldLeft (fraction) },
                { "shown hold right", p.displayHoldRight (fraction) },
                { "over LED left", decideOverLed (A::overCountLeft (p), limit, latchedLeft, ledOff) },
                { "over LED right", decideOverLed (A::overCountRight (p), limit, latchedRight, ledOff) },
                { "level left", A::levelLeft (p) },
                { "level right", A::levelRight (p) },
                { "level snapshot left", A::levelSnapshotLeft (p) },
                { "level snapshot right", A::levelSnapshotRight (p) },
                { "hold left", A::holdLeft (p) },
                { "hold right", A::holdRight (p) },
                { "hold age left", A::holdAgeLeft (p) },
                { "hold age right", A::holdAgeRight (p) },
                { "hold snapshot left", A::holdSnapshotLeft (p) },
                { "hold snapshot right", A::holdSnapshotRight (p) },
                { "Infinity maximum left", A::infiniteMaxLeft (p).get() },
                { "Infinity maximum right", A::infiniteMaxRight (p).get() },
                { "over count left", A::overCountLeft (p) },
                { "over count right", A::overCountRight (p) },
                { "block duration", A::blockDuration (p) },
                { "block start", A::blockStartTime (p) },
            };
            return values;
        },
        "level left"
    };
    return product;
}
} // namespace velk::layouts

#include "ChannelLayoutRobustness.inc"
