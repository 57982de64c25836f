#include "common/NumberReader.h"

#include <charconv>
#include <limits>

namespace velk
{
namespace
{
bool matchesWord (juce::String::CharPointerType text, const char* word) noexcept
{
    for (; *word != 0; ++word, ++text)
        if (juce::CharacterFunctions::toLowerCase (*text) != (juce::juce_wchar) *word)
            return false;

    return true;
}

/** Writes a three-digit exponent, as JUCE's reader does. */
char* writeExponentDigits (long long exponent, char* destination) noexcept
{
    *destination++ = (char) ('0' + exponent / 100);
    *destination++ = (char) ('0' + exponent / 10 % 10);
    *destination++ = (char) ('0' + exponent % 10);
    return destination;
}
} // namespace

double readNumber (juce::String::CharPointerType& text) noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr int maxSignificantDigits = 17 + 1; // one more digit for rounding
    // "-" and the digits, ".", "e-" and three exponent digits.
    char buffer[maxSignificantDigits + 8] = {};
    char* write = buffer;

    const auto endOfWhitespace = text.findEndOfWhitespace();
    text = endOfWhitespace;

    bool isNegative = false;
    auto c = *text;

    if (c == '-' || c == '+')
    {
        isNegative = c == '-';
        if (isNegative)
            *write++ = '-';
        c = *++text;
    }

    if (c == 'n' || c == 'N' || c == 'i' || c == 'I')
    {
        const bool isNan = c == 'n' || c == 'N';

        if (matchesWord (text, isNan ? "nan" : "inf"))
        {
            text += 3;
            return isNan ? std::numeric_limits<double>::quiet_NaN() : (isNegative ? -infinity : infinity);
        }

        text = endOfWhitespace;
        return 0.0;
    }

    int significantDigits = 0;
    long long extraExponent = 0;
    bool decimalPointFound = false, leadingZeros = false;

    for (;;)
    {
        if (text.isDigit())
        {
            const auto digit = (int) text.getAndAdvance() - '0';

            if (significantDigits >= maxSignificantDigits)
            {
                // Digits past the counted ones: before the point they scale the number.
                if (! decimalPointFound)
                    ++extraExponent;
                continue;
            }

            if (! decimalPointFound && significantDigits == 0 && digit == 0)
            {
                leadingZeros = true;
                continue;
            }

            *write++ = (char) ('0' + digit);
            ++significantDigits;
        }
        else if (! decimalPointFound && *text == '.')
        {
            ++text;
            *write++ = '.';
            decimalPointFound = true;
        }
        else
        {
            break;
        }
    }

    if (! leadingZeros && significantDigits == 0)
    {
        text = endOfWhitespace;
        return 0.0;
    }

    auto exponent = extraExponent;
    bool hasExponent = exponent > 0;

    if (*text == 'e' || *text == 'E')
    {
        hasExponent = true;
        const auto startOfExponent = text;
        bool exponentIsPositive = true;
        c = *++text;

        if (c == '-' || c == '+')
        {
            exponentIsPositive = c == '+';
            ++text;
        }

        const auto startOfDigits = text;
        long long written = 0;

        while (text.isDigit())
        {
            const auto digit = (int) text.getAndAdvance() - '0';

            // Beyond any double's range either way: the value no longer changes.
            if (written < 1000000000000LL)
                written = written * 10 + digit;
        }

        if (text == startOfDigits)
            text = startOfExponent;

        exponent += exponentIsPositive ? written : -written;
    }

    // Past these the value is 0 or an infinity whatever the digits (also for digits alone:
    // JUCE's reader writes such an exponent into its text unchecked).
    if (exponent < std::numeric_limits<double>::min_exponent10 - 1)
        return isNegative ? -0.0 : 0.0;

    if (exponent > std::numeric_limits<double>::max_exponent10 + 1)
        return isNegative ? -infinity : infinity;

    if (hasExponent)
    {
        *write++ = 'e';

        if (exponent < 0)
            *write++ = '-';

        write = writeExponentDigits (exponent < 0 ? -exponent : exponent, write);
    }

    double value = 0.0;
    const auto result = std::from_chars (buffer, write, value);

    if (result.ec == std::errc::result_out_of_range)
    {
        // Below the smallest subnormal with a negative exponent, else beyond the largest double.
        const bool underflow = exponent < 0;
        return underflow ? (isNegative ? -0.0 : 0.0) : (isNegative ? -infinity : infinity);
    }

    // Nothing to convert (only zeros before the point, or only a point): 0, as strtod has it.
    if (result.ec != std::errc())
        return 0.0;

    return value;
}

double numberValue (const juce::String& text) noexcept
{
    auto position = text.getCharPointer();
    return readNumber (position);
}
} // namespace velk
