#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace velk::platform
{
/** The per-user store of set-up defaults, addressed like the Windows registry:
    "HKEY_CURRENT_USER\Software\Velk-sonic\<KEY>\<value>". On Windows it is the registry;
    elsewhere one small file per value under $XDG_CONFIG_HOME (else ~/.config)
    "/Velk-sonic/<KEY>/<value>", names matched without regard to case.

    Paths outside "HKEY_CURRENT_USER\Software\Velk-sonic\", or with an empty, "." or ".." name,
    a '/' or a control character in a name, are refused: reads give the default, writes do nothing.

    Safe to call from several threads at once. */

/** The most bytes a value file holds to be read: a value is a short number text or a path,
    and a path is at most 4,096 bytes. A longer file is not read and counts as missing. */
constexpr std::size_t maxStoredValueBytes = 4096 + 256;

/** The text stored at the value path, or defaultText when the store, the value or its file
    is missing or unreadable, or the file holds more than maxStoredValueBytes bytes. */
juce::String readStoredValue (const juce::String& valuePath, const juce::String& defaultText);

/** Stores text at the value path, creating the key when missing. The value is replaced
    atomically; a failed write leaves the store as it was and reports nothing. A value that
    already holds exactly this text is left alone. Temporaries that an interrupted write left
    in the key are removed. */
void writeStoredValue (const juce::String& valuePath, const juce::String& text);
} // namespace velk::platform
