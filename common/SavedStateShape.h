#pragma once

namespace velk
{
/** The most text a saved state of ours may hold. */
constexpr int maxSavedStateText = 4096;

/** True when data has the shape of a saved state that our products write: JUCE's XML binary
    header with a text length that fits the data and this limit, then valid UTF-8 holding an
    optional <?xml ...?> declaration and one element without child elements, with no "<!",
    no "&" and no further "<?". Only such a text is handed to JUCE's XML parser. */
bool hasSavedStateShape (const void* data, int sizeInBytes) noexcept;
} // namespace velk
