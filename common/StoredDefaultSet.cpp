/*
 * Looks up a product's stored defaults by set-up index with a linear search and builds each store
 * path as the key followed by the value's name. Reads and writes go through readStoredNumber and
 * the platform store.
 */
#include "common/StoredDefaultSet.h"

#include "common/StoredNumber.h"
#include "platform/StoredDefaults.h"

namespace velk
{
const StoredDefault* StoredDefaultSet::find (int index) const noexcept
{
    for (auto& value : *this)
        if (value.index == index)
            return &value;

    return nullptr;
}

juce::String StoredDefaultSet::pathOf (int index) const
{
    if (auto* value = find (index))
        return juce::String (key) + value->name;

    return {};
}

float StoredDefaultSet::read (int index) const
{
    auto* value = find (index);
    return value != nullptr ? readStoredNumber (pathOf (index), value->missingText) : 0.0f;
}

float StoredDefaultSet::readInRange (int index) const
{
    auto* stored = find (index);

    if (stored == nullptr)
        return 0.0f;

    const auto value = read (index);
    // Infinities from readStoredNumber fail this test and take the fallback; a NaN has already
    // been read as 0.
    return value < 0.0f || value > 1.0f ? stored->fallback : value;
}

void StoredDefaultSet::write (int index, float value) const
{
    if (find (index) != nullptr)
        platform::writeStoredValue (pathOf (index), formatStoredNumber (value));
}
} // namespace velk
