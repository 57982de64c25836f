/*
 * Counts JUCE users and keeps one heap-allocated GUI initialiser alive while the count is above
 * zero. The counter relies on callers holding lifecycleMutex, which SerialisedJuceInitialiser
 * takes itself.
 */
#include "formats/shared/InstanceLifecycle.h"

#include <juce_events/juce_events.h>

namespace velk::formats
{
namespace
{
int liveInstances = 0;
juce::ScopedJuceInitialiser_GUI* keepAlive = nullptr;
} // namespace

std::recursive_mutex& lifecycleMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void instanceOpened()
{
    if (liveInstances++ == 0)
        keepAlive = new juce::ScopedJuceInitialiser_GUI();
}

void instanceClosed()
{
    // A close when the count is already zero is ignored, so the count never goes negative.
    if (liveInstances > 0 && --liveInstances == 0)
    {
        delete keepAlive;
        keepAlive = nullptr;
    }
}

SerialisedJuceInitialiser::SerialisedJuceInitialiser()
{
    const std::lock_guard<std::recursive_mutex> lock (lifecycleMutex());
    instanceOpened();
}

SerialisedJuceInitialiser::~SerialisedJuceInitialiser()
{
    const std::lock_guard<std::recursive_mutex> lock (lifecycleMutex());
    instanceClosed();
}
} // namespace velk::formats
