/*
 * Checks readStateValue on one attribute. A finite number, with spaces around it allowed, is
 * clamped to 0..1. A missing attribute gives nullopt, as do blank text, trailing text, a second
 * number, nan, inf, and 1e999, which is past what a double holds. 1e300 is finite and clamps to 1.
 */
#include "common/StateValue.h"

#include <gtest/gtest.h>

#include <optional>

namespace velk
{
namespace
{
TEST (StateValue, OnlyAWhollyFiniteNumberCountsLimitedToTheUnitRange)
{
    struct Case
    {
        const char* text; // nullptr: no attribute
        std::optional<float> expected;
    };

    const Case cases[] = {
        { "0.5", 0.5f }, { "0", 0.0f }, { "1", 1.0f }, { " 0.25 ", 0.25f }, { "1e-1", 0.1f },
        { "1.5", 1.0f }, { "-3", 0.0f }, { "1e300", 1.0f },
        { nullptr, std::nullopt }, { "", std::nullopt }, { "  ", std::nullopt }, { "abc", std::nullopt },
        { "0.5x", std::nullopt }, { "0.5 0.6", std::nullopt }, { "nan", std::nullopt }, { "inf", std::nullopt },
        { "-inf", std::nullopt }, { "1e999", std::nullopt },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement xml ("state");

        if (c.text != nullptr)
            xml.setAttribute ("value", c.text);

        // Prints "(none)" for the missing-attribute case, so every failure names its input.
        EXPECT_EQ (readStateValue (xml, "value"), c.expected) << (c.text != nullptr ? c.text : "(none)");
    }
}
} // namespace
} // namespace velk
