#pragma once

#include <cstddef>
#include <cstdint>

namespace velk::platform
{
/** Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no NUL. Only
    such bytes become a juce::String: JUCE's own check lets malformed sequences through, and
    its string code then reads past their end. */
inline bool isStrictUtf8 (const char* data, size_t size) noexcept
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = (unsigned char) data[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        int extra;
        uint32_t lowest, code;

        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; lowest = 0x80;    code = lead & 0x1fu; }
        else if (lead >= 0xe0 && lead <= 0xef) { extra = 2; lowest = 0x800;   code = lead & 0x0fu; }
        else if (lead >= 0xf0 && lead <= 0xf4) { extra = 3; lowest = 0x10000; code = lead & 0x07u; }
        else                                   return false;

        if (size - i <= (size_t) extra)
            return false;

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = (unsigned char) data[i + (size_t) k];

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += (size_t) extra + 1;
    }

    return true;
}

} // namespace velk::platform
