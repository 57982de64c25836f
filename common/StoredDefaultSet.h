#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace velk
{
/** One set-up value that a product keeps as a stored default. */
struct StoredDefault
{
    int index;               // the set-up index it carries
    const char* name;        // the value's name under the product's key, with its leading "\\"
    const char* missingText; // read when nothing is stored
    float fallback;          // replaces a stored number outside 0..1
};

/** The stored defaults of one product: its key and its values in load and save order. Each
    operation takes a set-up index; one that is not in the set reads as 0, has an empty path
    and is not written. */
class StoredDefaultSet
{
public:
    template <size_t N>
    constexpr StoredDefaultSet (const char* keyPath, const StoredDefault (&values)[N]) noexcept
        : key (keyPath), first (values), count (N)
    {
    }

    const StoredDefault* begin() const noexcept { return first; }
    const StoredDefault* end() const noexcept { return first + count; }

    const StoredDefault* find (int index) const noexcept;

    /** The full store path of a value. */
    juce::String pathOf (int index) const;

    /** The stored number without range check (see readStoredNumber). */
    float read (int index) const;

    /** The stored number, a number outside 0..1 replaced by the value's fallback. */
    float readInRange (int index) const;

    /** Writes a value in the stored-number form; failures are ignored. */
    void write (int index, float value) const;

    /** Writes every value of the set, each as getSetting (index) gives it. */
    template <typename GetSetting>
    void writeAll (GetSetting&& getSetting) const
    {
        for (auto& value : *this)
            write (value.index, getSetting (value.index));
    }

private:
    const char* key;
    const StoredDefault* first;
    size_t count;
};
} // namespace velk
