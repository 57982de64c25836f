/*
 * Checks the text forms that numbers take: formatStoredNumber's nine-digit form of a float, the
 * fixed, decibel, general and whole-number display texts, and readStoredNumber's reading of texts
 * written into a private stored-defaults folder. The stored-number tests run on a fixture whose
 * folder member is made for each test. They write each text with writeStoredValue and read it back
 * from the same path, so each case overwrites the one before it.
 */
#include "common/NumberText.h"
#include "common/StoredNumber.h"
#include "platform/StoredDefaults.h"
#include "tests/common/ScopedStoreFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace velk
{
namespace
{
// Uses nine significant digits with trailing zeros dropped: 0.5f stays 0.5, while 0.1f, which is
// not exact in binary, shows as 0.100000001.
TEST (StoredNumberText, IsTheNineDigitFormOfTheFloat)
{
    const std::pair<float, const char*> cases[] = {
        { 0.5f, "0.5" },          { 1.0f, "1" },          { 0.0f, "0" },
        { 0.222f, "0.222000003" }, { 0.5125f, "0.512499988" }, { 0.999984f, "0.999984026" },
        { 0.1f, "0.100000001" },   { 1.0e-10f, "1.00000001e-10" },
    };

    for (auto [value, text] : cases)
        EXPECT_EQ (formatStoredNumber (value), juce::String (text)) << value;
}

TEST (NumberText, FixedAndDecibelForms)
{
    struct Case
    {
        double value;
        int places;
        const char* fixed;
        const char* decibel;
    };

    // -99.99 rounds to -100.0 yet keeps its dB number, while -100.0 and below read -INF dB, so the
    // -INF form follows from the value itself and not from its rounded text.
    const Case cases[] = {
        { 0.0, 1, "0.0", "+0.0 dB" },
        { 1.25, 1, "1.3", "+1.3 dB" },        // half rounds up
        { 1.2499, 2, "1.25", "+1.25 dB" },
        { -12.0, 1, "-12.0", "-12.0 dB" },
        { -0.04, 1, "-0.0", "-0.0 dB" },      // any negative value keeps its sign
        { 10.0, 0, "10", "+10 dB" },
        { -99.99, 1, "-100.0", "-100.0 dB" },
        { -100.0, 1, "-100.0", "-INF dB" },
        { -250.0, 2, "-250.00", "-INF dB" },
        { 1.0e20, 0, "100000000000000000000", "+100000000000000000000 dB" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (fixedText (c.value, c.places), juce::String (c.fixed)) << c.value;
        EXPECT_EQ (decibelText (c.value, c.places), juce::String (c.decibel)) << c.value;
    }
}

TEST (NumberText, GeneralAndWholeForms)
{
    EXPECT_EQ (generalText (0.25), juce::String ("0.25"));
    EXPECT_EQ (generalText (10.0), juce::String ("10"));
    EXPECT_EQ (generalText (2799.46), juce::String ("2799.46"));
    EXPECT_EQ (wholeNumberText (300.9), juce::String ("300"));
    // wholeNumberText drops the fraction toward zero, so -3.9 gives -3, and it writes 1e20 in
    // exponent form.
    EXPECT_EQ (wholeNumberText (-3.9), juce::String ("-3"));
    EXPECT_EQ (wholeNumberText (1.0e20), juce::String ("1e+20"));
}

/** A private stored-defaults folder for the test. */
class StoredNumber : public ::testing::Test
{
protected:
    // GoogleTest builds a fresh fixture for each test, so each test gets its own folder, prefixed
    // store_, for as long as it runs.
    const test::ScopedStoreFolder storeFolder { "store_" };
};

TEST_F (StoredNumber, ReadsNumbersBeyondTheFloatRangeAsInfinitiesAndNoNumberAsZero)
{
    const juce::String path ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTEST\\value");
    const float infinity = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    const std::pair<const char*, float> cases[] = {
        { "0.512499988", 0.5125f }, { "0.25", 0.25f }, { "1.5", 1.5f }, { "-2", -2.0f }, { "1e-50", 0.0f },
        { "3.40282347e38", largest }, { "-3.40282347e38", -largest },
        { "3.5e38", infinity }, { "1e39", infinity }, { "-1e39", -infinity }, { "1e999", infinity },
        { "-1e999", -infinity }, { "inf", infinity }, { "-inf", -infinity },
        { "+inf", infinity }, { "INF", infinity }, { "-Infinity", -infinity }, { " 1e39", infinity },
        { "1E39", infinity }, { "-1e39 ", -infinity }, { "1e99999999999", infinity },
        // Halfway between the largest float and 2^128 rounds up; just below it, down.
        { "3.4028235677973366e38", infinity }, { "-3.4028235677973366e38", -infinity },
        { "3.4028235677973362e38", largest }, { "1e-99999999999", 0.0f },
        { "nan", 0.0f }, { "-nan", 0.0f }, { "NaN", 0.0f }, { "rubbish", 0.0f }, { "", 0.0f },
    };

    for (auto [text, expected] : cases)
    {
        platform::writeStoredValue (path, text);
        EXPECT_EQ (readStoredNumber (path, "0.5"), expected) << text;
    }

    // A missing value is read from its default text by the same rules: 0.222 gives 0.222f, and nan
    // gives 0.
    EXPECT_EQ (readStoredNumber ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTEST\\missing", "0.222"), 0.222f);
    EXPECT_EQ (readStoredNumber ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTEST\\missing", "nan"), 0.0f);
}

TEST_F (StoredNumber, WrittenFormReadsBackAsTheSameFloat)
{
    const juce::String path ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTEST\\value");

    // Nine significant digits are enough to tell any two floats apart, so each formatted value
    // reads back exactly.
    for (float value : { 0.0f, 0.1f, 0.5125f, 0.999984f, 1.0f, 1.0e-10f })
    {
        platform::writeStoredValue (path, formatStoredNumber (value));
        EXPECT_EQ (readStoredNumber (path, "0.5"), value);
    }
}
} // namespace
} // namespace velk
