// The sanitizer tree's test build of the VST 2.4 plug-in: JUCE's VST wrapper and our entry
// point exactly as they ship, with the processor of whichever product the host chooses
// behind them, and a probe that reads what the meters show. Compiling the wrapper once for
// all four products keeps the sanitized build small; the entry point and the wrapper are the
// same code in every product.

#include "orvid/VelkOrvidAudioProcessor.h"
#include "orvidm/VelkOrvidMAudioProcessor.h"
#include "tarnel/VelkTarnelAudioProcessor.h"
#include "tarnelm/VelkTarnelMAudioProcessor.h"

#include <atomic>
#include <cstring>

// The products' factories: the stereo VU meter's under JUCE's name (reached through the
// linker's --wrap), the others renamed as the sanitizer tree compiles them.
extern "C" juce::AudioProcessor* __real__Z18createPluginFilterv();
juce::AudioProcessor* JUCE_CALLTYPE createVelkTarnelPluginFilter();
juce::AudioProcessor* JUCE_CALLTYPE createVelkOrvidMPluginFilter();
juce::AudioProcessor* JUCE_CALLTYPE createVelkTarnelMPluginFilter();

namespace
{
enum Product
{
    orvid,
    tarnel,
    orvidm,
    tarnelm
};

std::atomic<int> chosen { orvid };
std::atomic<juce::AudioProcessor*> lastMade { nullptr };

template <typename Processor>
int stereoValues (Processor& p, double* values, int capacity)
{
    int count = 0;
    for (const float fraction : { 0.0f, 0.5f, 1.0f })
        for (const float value : { p.displayLevelLeft (fraction), p.displayLevelRight (fraction),
                                   p.displayHoldLeft (fraction), p.displayHoldRight (fraction) })
            if (count < capacity)
                values[count++] = value;
    return count;
}

template <typename Processor>
int monoValues (Processor& p, double* values, int capacity)
{
    int count = 0;
    for (const float fraction : { 0.0f, 0.5f, 1.0f })
        for (const float value : { p.displayLevel (fraction), p.displayHold (fraction) })
            if (count < capacity)
                values[count++] = value;
    return count;
}
} // namespace

/** JUCE's wrapper asks here for its processor. */
extern "C" juce::AudioProcessor* __wrap__Z18createPluginFilterv()
{
    juce::AudioProcessor* made = nullptr;
    switch (chosen.load())
    {
        case tarnel: made = createVelkTarnelPluginFilter(); break;
        case orvidm: made = createVelkOrvidMPluginFilter(); break;
        case tarnelm: made = createVelkTarnelMPluginFilter(); break;
        default: made = __real__Z18createPluginFilterv(); break;
    }
    lastMade.store (made);
    return made;
}

/** Chooses the product later instances are made of, by its name; 0 for a name not known. */
extern "C" __attribute__ ((visibility ("default"))) int velkCarelessChooseProduct (const char* name)
{
    const char* names[] = { "Velk Orvid", "Velk Tarnel", "Velk OrvidM", "Velk TarnelM" };
    for (int p = 0; p < 4; ++p)
        if (std::strcmp (name, names[p]) == 0)
        {
            chosen.store (p);
            return 1;
        }
    return 0;
}

/** The processor of the instance made last. */
extern "C" __attribute__ ((visibility ("default"))) void* velkCarelessLastProcessor()
{
    return lastMade.load();
}

/** What the meters of that processor show at the elapsed fractions 0, 0.5 and 1 of the last
    block: needles and hold needles. Returns how many values were written. */
extern "C" __attribute__ ((visibility ("default"))) int velkCarelessMeterValues (void* processor, double* values, int capacity)
{
    auto* base = static_cast<juce::AudioProcessor*> (processor);
    if (base == nullptr)
        return 0;

    const juce::ScopedLock lock (base->getCallbackLock());

    if (auto* p = dynamic_cast<velk::orvid::VelkOrvidAudioProcessor*> (base))
        return stereoValues (*p, values, capacity);
    if (auto* p = dynamic_cast<velk::tarnel::VelkTarnelAudioProcessor*> (base))
        return stereoValues (*p, values, capacity);
    if (auto* p = dynamic_cast<velk::orvidm::VelkOrvidMAudioProcessor*> (base))
        return monoValues (*p, values, capacity);
    if (auto* p = dynamic_cast<velk::tarnelm::VelkTarnelMAudioProcessor*> (base))
        return monoValues (*p, values, capacity);
    return 0;
}
