#include "common/NumberBound.h"
#include "common/NumberReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();

uint64_t bitsOf (double value)
{
    uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

struct Reading
{
    double value;
    int consumed; // characters read
};

Reading readWithOurs (const std::string& text)
{
    const juce::String string (text);
    auto position = string.getCharPointer();
    const auto start = position;
    const double value = velk::readNumber (position);
    return { value, (int) (position - start) };
}

struct Case
{
    std::string text;
    double value;
    int consumed;
};

// The same bits on every platform, including the long and extreme exponents that MinGW's
// build of JUCE reads with another last bit, and the texts that hold no number.
TEST (NumberReader, ReadsEveryKindOfTextToTheSameBitsEverywhere)
{
    const std::string twentyDigits = "12345678901234567890";
    const std::vector<Case> cases {
        { "0.5", 0.5, 3 },
        { "  -0.25x", -0.25, 7 },
        { "+1", 1.0, 2 },
        { "0.222000003", 0.222000003, 11 },
        { "1e308", 1e308, 5 },
        { "1.7976931348623157e308", 1.7976931348623157e308, 22 },
        { "2.2250738585072014e-308", 2.2250738585072014e-308, 23 },
        { "1e-308", 1e-308, 6 },
        { "0.5e-308", 0.5e-308, 8 },                     // subnormal
        { "4.9406564584124654e-324", 0.0, 23 },          // an exponent below -308 reads as 0
        { "1e-320", 0.0, 6 },
        { "1e-400", 0.0, 6 },
        { "-1e-400", -0.0, 7 },
        { "1e309", inf, 5 }, // beyond the largest double
        { "1.8e308", inf, 7 },
        { "-1e400", -inf, 6 },
        { "9.999999999999999e22", 9.999999999999999e22, 20 },
        { "0.1", 0.1, 3 },
        { "3.0000000000000004", 3.0000000000000004, 18 },
        { twentyDigits, 12345678901234567800.0, 20 },    // 18 digits count, the rest scale
        { "0." + twentyDigits, 0.123456789012345678, 22 },
        { "1" + std::string (400, '0'), inf, 401 },     // digits alone beyond the range
        { "0." + std::string (400, '0') + "1", 0.0, 403 },
        { "1e", 1.0, 1 },                                // an exponent without digits is not read
        { "1e+", 1.0, 1 },
        { "2E-2", 0.02, 4 },
        { "1e0000000000000000000000000001", 10.0, 30 },
        { "1e-99999999999999999999", 0.0, 23 },
        { "nan", std::numeric_limits<double>::quiet_NaN(), 3 },
        { "-INF", -inf, 4 },
        { "infinity", inf, 3 },
        { "", 0.0, 0 },
        { "x", 0.0, 0 },
        { "-", 0.0, 0 },
        { ".", 0.0, 0 },
        { "-0", 0.0, 2 },
        { "00", 0.0, 2 },
        { "-.5", -0.5, 3 },
        { "nope", 0.0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto reading = readWithOurs (c.text);
        if (std::isnan (c.value))
            EXPECT_TRUE (std::isnan (reading.value)) << c.text;
        else
            EXPECT_EQ (bitsOf (reading.value), bitsOf (c.value)) << c.text.substr (0, 40) << " read as " << reading.value;
        EXPECT_EQ (reading.consumed, c.consumed) << c.text.substr (0, 40);
    }
}

#if ! JUCE_MINGW
// Where JUCE's own reader is exact (Linux), ours reads what it reads, bit for bit and as far.
// JUCE's needs its exponents bounded first (an int overflows on a long one); ours does not,
// which the table above shows.
TEST (NumberReader, ReadsAsJuceReadsOnLinux)
{
    std::mt19937_64 random (27);
    const char* const pieces[] = { "0", "1", "5", "9", ".", "e", "E", "-", "+", " ", "x", "00", "123456789" };
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        const auto length = 1 + random() % 24;
        for (size_t k = 0; k < length; ++k)
            text += pieces[random() % (sizeof (pieces) / sizeof (pieces[0]))];

        text = velk::boundNumberText (juce::String (text)).toStdString();
        const juce::String string (text);
        auto position = string.getCharPointer();
        const auto start = position;
        const double expected = juce::CharacterFunctions::readDoubleValue (position);
        const auto reading = readWithOurs (text);
        EXPECT_EQ (bitsOf (reading.value), bitsOf (expected)) << "'" << text << "'";
        EXPECT_EQ (reading.consumed, (int) (position - start)) << "'" << text << "'";
    }

    // Random doubles written with 17 and 9 significant digits.
    std::uniform_int_distribution<uint64_t> anyBits;
    for (int i = 0; i < 20000; ++i)
    {
        uint64_t bits = anyBits (random);
        double value = 0.0;
        std::memcpy (&value, &bits, sizeof (value));
        if (! std::isfinite (value))
            continue;
        char text[64];
        std::snprintf (text, sizeof (text), i % 2 == 0 ? "%.17g" : "%.9g", value);
        EXPECT_EQ (bitsOf (readWithOurs (text).value), bitsOf (juce::String (text).getDoubleValue())) << text;
    }
}
#endif
} // namespace
