// The channel-layout robustness tests, run on the stereo PPM.

#include "MeteredProduct.h"
#include "TarnelTestSupport.h"

#include "common/BlockInterpolation.h"
#include "common/OverLed.h"

namespace velk::layouts
{
const MeteredProduct& meteredProduct()
{
    using tarnel::VelkTarnelAudioProcessor;
    using A = tarnel::ProcessorTestAccess;

    static const MeteredProduct product {
        "Velk Tarnel",
        [] { return std::make_unique<VelkTarnelAudioProcessor>(); },
        [] { tarnel::resetSettingsForTests(); },
        [] (juce::AudioProcessor& processor)
        {
            auto& p = static_cast<VelkTarnelAudioProcessor&> (processor);
            const float fraction = elapsedFraction (juce::Time::getMillisecondCounter(), A::blockStartTime (p), A::blockDuration (p));
            const double limit = tarnel::tarnelSettings.overCountLimit;
            bool latchedLeft = false, latchedRight = false;

            std::vector<MeterValue> values {
                { "fraction", fraction },
                { "shown level left", p.displayLevelLeft (fraction) },
                { "shown level right", p.displayLevelRight (fraction) },
                { "shown hold left", p.displayHoldLeft (fraction) },
                { "shown hold right", p.displayHoldRight (fraction) },
                { "over LED left", decideOverLed (A::overCount (p, 0), limit, latchedLeft, ledOff) },
                { "over LED right", decideOverLed (A::overCount (p, 1), limit, latchedRight, ledOff) },
            };
            for (int channel = 0; channel < 2; ++channel)
            {
                const std::string side = channel == 0 ? " left" : " right";
                values.push_back ({ "level" + side, A::level (p, channel) });
                values.push_back ({ "hold" + side, A::hold (p, channel) });
                values.push_back ({ "over count" + side, A::overCount (p, channel) });
                values.push_back ({ "Infinity maximum" + side, A::infiniteMax (p, channel) });
                values.push_back ({ "level snapshot" + side, A::levelSnapshot (p, channel) });
                values.push_back ({ "hold snapshot" + side, A::holdSnapshot (p, channel) });
            }
            values.push_back ({ "block duration", A::blockDuration (p) });
            values.push_back ({ "block start", A::blockStartTime (p) });
            return values;
        },
        "level left"
    };
    return product;
}
} // namespace velk::layouts

#include "ChannelLayoutRobustness.inc"
