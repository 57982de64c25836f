// The channel-layout robustness tests, run on the mono VU meter.

#include "MeteredProduct.h"
#include "MonoTestSupport.h"

#include "common/BlockInterpolation.h"
#include "common/OverLed.h"
#include "orvidm/MonoVuSettings.h"

namespace velk::layouts
{
const MeteredProduct& meteredProduct()
{
    using orvidm::VelkOrvidMAudioProcessor;
    using A = orvidm::MonoProcessorTestAccess;

    static const MeteredProduct product {
        "Velk OrvidM",
        [] { return std::make_unique<VelkOrvidMAudioProcessor>(); },
        [] { orvidm::resetMonoSettingsForTests(); },
        [] (juce::AudioProcessor& processor)
        {
            auto& p = static_cast<VelkOrvidMAudioProcessor&> (processor);
            const float fraction = elapsedFraction (juce::Time::getMillisecondCounter(), A::blockStartTime (p), A::blockDuration (p));
            auto& meter = A::meter (p);
            bool latched = false;

            std::vector<MeterValue> values {
                { "fraction", fraction },
                { "shown level", p.displayLevel (fraction) },
                { "shown hold", p.displayHold (fraction) },
                { "over LED", decideOverLed (meter.overCount, orvidm::monoVuSettings.overCountLimit, latched, ledOff) },
                { "level", meter.level },
                { "hold", meter.hold },
                { "hold age", meter.holdAge },
                { "over count", meter.overCount },
                { "level snapshot", A::levelSnapshot (p) },
                { "hold snapshot", A::holdSnapshot (p) },
                { "Infinity maximum", A::infiniteMax (p).get() },
                { "block duration", A::blockDuration (p) },
                { "block start", A::blockStartTime (p) },
            };
            return values;
        },
        "level"
    };
    return product;
}
} // namespace velk::layouts

#include "ChannelLayoutRobustness.inc"
