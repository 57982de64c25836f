// The start-up and shut-down of JUCE shared by the entry points of every plug-in format.
// JUCE counts its users in a plain int and builds and tears down its message queue on the
// first and last one, so a host that creates and destroys instances on several threads at
// once must find these steps serialised.

#pragma once

#include <mutex>

namespace velk::formats
{
/** Held while an instance is made or closed. Recursive, since a host may create another
    instance from a callback during a creation. */
std::recursive_mutex& lifecycleMutex();

/** Counts one more live user of JUCE; the first initialises JUCE. Called under lifecycleMutex. */
void instanceOpened();

/** Counts one user less; the last shuts JUCE down, whatever order the users go in. Called
    under lifecycleMutex. */
void instanceClosed();

/** A user of JUCE counted under lifecycleMutex from its construction to its destruction. The
    VST3 wrapper's own initialisers (in its factory, components and controllers, destroyed
    by whichever thread releases them last) are made of this type. */
class SerialisedJuceInitialiser
{
public:
    SerialisedJuceInitialiser();
    ~SerialisedJuceInitialiser();

    SerialisedJuceInitialiser (const SerialisedJuceInitialiser&) = delete;
    SerialisedJuceInitialiser& operator= (const SerialisedJuceInitialiser&) = delete;
};
} // namespace velk::formats
