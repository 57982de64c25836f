/*
 * Reads one saved parameter attribute as a number clamped to 0..1, refusing any text that is not
 * wholly one finite number.
 */
#include "common/StateValue.h"

#include "common/NumberBound.h"
#include "common/NumberReader.h"

#include <cmath>

namespace velk
{
std::optional<float> readStateValue (const juce::XmlElement& xml, const char* name)
{
    if (! xml.hasAttribute (name))
        return std::nullopt;

    const auto text = boundNumberText (xml.getStringAttribute (name).trim());
    auto position = text.getCharPointer();
    const auto start = position;
    const double value = readNumber (position);

    // An unmoved pointer means no number was read; characters left after it mean trailing text.
    if (position == start || ! position.isEmpty() || ! std::isfinite (value))
        return std::nullopt;

    return (float) juce::jlimit (0.0, 1.0, value);
}
} // namespace velk
