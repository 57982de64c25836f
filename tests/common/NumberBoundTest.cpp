#include "common/NumberBound.h"
#include "common/NumberReader.h"
#include "common/StateValue.h"
#include "common/StoredNumber.h"
#include "platform/StoredDefaults.h"
#include "tests/common/ScopedStoreFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
using velk::boundNumberText;

constexpr double inf = std::numeric_limits<double>::infinity();

struct Case
{
    std::string text;
    double value; // what the bounded text reads as
    bool unchanged;
};

// Read as the stored numbers are: by our own reader, which reads as JUCE's does on Linux.
double readBounded (const std::string& text)
{
    return velk::numberValue (boundNumberText (juce::String (text)));
}

// Exponents too long for an int in the reader read as the value they stand for; every other
// text reads exactly as before.
TEST (NumberBound, LongExponentsReadAsTheValueTheyStandFor)
{
    const std::string manyZeros (400, '0');
    const std::vector<Case> cases {
        { "1e-324111111111", 0.0, false },
        { "1e99999999999", inf, false },
        { "-1e99999999999", -inf, false },
        { "-1e-99999999999", -0.0, false },
        { "1e4294967297", inf, false },          // wraps to 1e1 when the reader overflows
        { "1e-4294967297", 0.0, false },         // wraps to 1e-1
        { "5e+2147483648", inf, false },
        { "0.5E-000000000012345678901", 0.0, false },
        { " \t0.7e99999999999999999999 tail", inf, false },
        { "1" + manyZeros + "e-99999999999", 0.0, false },
        { "0." + manyZeros + "1e99999999999", inf, false },
        { "1e999999999", inf, false },           // nine digits: bounded
        { "1e-99999999", 0.0, true },            // eight digits: the reader copes
        { "1e-000000000000000000005", 1.0e-5, true },
        { "1e308", 1.0e308, true },
        { "1e309", inf, true },
        { "1e-400", 0.0, true },
        { "0.5", 0.5, true },
        { "0.512499988", 0.512499988, true },
        { "  0.25abc", 0.25, true },
        { "-0.1", -0.1, true },
        { "1.5e", 1.5, true },
        { "1.5e+", 1.5, true },
        { "e99999999999", 0.0, true },
        { ".e99999999999", 0.0, true },
        { "letters", 0.0, true },
        { "", 0.0, true },
        { "inf", inf, true },
        { "1" + manyZeros, inf, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto bounded = boundNumberText (juce::String (c.text));
        EXPECT_EQ (bounded == juce::String (c.text), c.unchanged);
        const double value = readBounded (c.text);
        EXPECT_EQ (value, c.value);
        EXPECT_EQ (std::signbit (value), std::signbit (c.value));
    }

    EXPECT_TRUE (std::isnan (readBounded ("nan")));
}

TEST (NumberBound, WhatFollowsTheExponentIsKept)
{
    EXPECT_EQ (boundNumberText ("1e-324111111111 and more"), "1e-99999999 and more");
    EXPECT_EQ (boundNumberText ("+2.5E+00012345678901x"), "+2.5E+99999999x");
}
// Both readers take every long exponent as the number it stands for, as each reads numbers:
// a saved attribute needs a finite number in 0..1, a stored text reads a number beyond the
// float range as an infinity of its sign.
TEST (NumberBound, TheSavedStateAndStoredNumberReadersReadLongExponents)
{
    struct Case
    {
        const char* text;
        std::optional<float> stateValue;
        float storedNumber;
    };

    constexpr float floatInf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "1e-324111111111", 0.0f, 0.0f },
        { "5e-4294967295", 0.0f, 0.0f },
        { "1e99999999999", std::nullopt, floatInf },
        { "1e4294967297", std::nullopt, floatInf },
        { "-1e4294967297", std::nullopt, -floatInf },
        { "0.5e-00000000000000000000", 0.5f, 0.5f },
        { "2.5e-1", 0.25f, 0.25f },
    };

    const velk::test::ScopedStoreFolder storeFolder ("velk-bound-");
    ASSERT_TRUE (storeFolder.wasCreated());
    const juce::String path ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTEST\\value");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::XmlElement xml ("state");
        xml.setAttribute ("value", c.text);
        EXPECT_EQ (velk::readStateValue (xml, "value"), c.stateValue);

        velk::platform::writeStoredValue (path, c.text);
        EXPECT_EQ (velk::readStoredNumber (path, "0.5"), c.storedNumber);
    }
}
} // namespace
