/*
 * Walks a number's text with the reader's own steps, and changes only what would overflow it.
 */
#include "common/NumberBound.h"

namespace velk
{
namespace
{
constexpr int maxExponentDigits = 8;
constexpr juce::int64 maxMantissaDigits = 999999999;
} // namespace

juce::String boundNumberText (const juce::String& text)
{
    // The reader's own steps: whitespace, a sign, digits with one point, then an exponent.
    const auto start = text.getCharPointer();
    auto p = start.findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 mantissaDigits = 0;
    bool point = false;

    for (;; ++p)
    {
        if (p.isDigit())
            ++mantissaDigits;
        else if (*p == '.' && ! point)
            point = true;
        else
            break;

        // Returns as soon as the count passes the limit, so the scan never goes further.
        if (mantissaDigits > maxMantissaDigits)
            return {};
    }

    // With no digits, or no exponent mark after them, the reader reads no exponent, so the text
    // passes unchanged.
    if (mantissaDigits == 0 || (*p != 'e' && *p != 'E'))
        return text;

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    const auto digitsStart = p;

    // Leading zeros of the exponent do not count, so "1e000000000005" has one significant digit
    // and is kept.
    while (*p == '0')
        ++p;

    int significant = 0;
    auto end = p;

    while (end.isDigit())
    {
        ++end;
        ++significant;
    }

    if (significant <= maxExponentDigits)
        return text;

    // Keeps everything up to the exponent's sign, then the nines, then whatever followed the
    // digits: "1e-1234567890x" becomes "1e-99999999x".
    return juce::String (start, digitsStart) + juce::String::repeatedString ("9", maxExponentDigits)
           + juce::String (end);
}
} // namespace velk
