// The channel-layout robustness tests, run on the mono PPM.

#include "MeteredProduct.h"
#include "MonoPpmTestSupport.h"

#include "common/BlockInterpolation.h"
#include "common/OverLed.h"
#include "tarnelm/MonoPpmSettings.h"

namespace velk::layouts
{
const MeteredProduct& meteredProduct()
{
    using tarnelm::VelkTarnelMAudioProcessor;
    using A = tarnelm::MonoProcessorTestAccess;

    static const MeteredProduct product {
        "Velk TarnelM",
        [] { return std::make_unique<VelkTarnelMAudioProcessor>(); },
        [] { tarnelm::resetMonoSettingsForTests(); },
        [] (juce::AudioProcessor& processor)
        {
            auto& p = static_cast<VelkTarnelMAudioProcessor&> (processor);
            const float fraction = elapsedFraction (juce::Time::getMillisecondCounter(), A::blockStartTime (p), A::blockDuration (p));
            bool latched = false;

            std::vector<MeterValue> values {
                { "fraction", fraction },
                { "shown level", p.displayLevel (fraction) },
                { "shown hold", p.displayHold (fraction) },
                { "over LED", decideOverLed (A::overCount (p), tarnelm::monoPpmSettings.overCountLimit, latched, ledOff) },
                { "level", A::level (p).get() },
                { "hold", A::hold (p).get() },
                { "hold age", (double) A::holdAge (p).get() },
                { "over count", A::overCount (p) },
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
