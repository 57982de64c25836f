/*
 * Checks a block of bytes against the saved-state layout before any XML parser sees it: a
 * little-endian header word and text length, then the text. The length must be nonzero, no more
 * than maxSavedStateText and no more than the bytes after the 8-byte header. The text must be
 * strict UTF-8 with no '&'. An optional leading <?xml declaration is dropped, and the rest must be
 * one element with no child elements.
 */
#include "common/SavedStateShape.h"

#include "platform/StrictUtf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velk
{
namespace
{
constexpr uint32_t xmlBinaryMagic = 0x21324356;

// Bytes are combined in little-endian order whatever the machine's own order; p needs four
// readable bytes.
uint32_t littleEndianWord (const unsigned char* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

bool isXmlSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only the four XML blank characters are removed from each end; an all-blank view becomes empty.
std::string_view trimmed (std::string_view s) noexcept
{
    while (! s.empty() && isXmlSpace (s.front()))
        s.remove_prefix (1);

    while (! s.empty() && isXmlSpace (s.back()))
        s.remove_suffix (1);

    return s;
}

/** One element and nothing else: <name .../> or <name ...>text</name>, where the only "<"
    characters are the ones that open those tags. */
bool isSingleChildlessElement (std::string_view s) noexcept
{
    s = trimmed (s);

    if (s.size() < 3 || s.front() != '<' || s.back() != '>')
        return false;

    // The count of '<' picks the case: one means a self-closing tag, two an opening and a closing
    // tag, and any other count is refused.
    const auto opens = (size_t) std::count (s.begin(), s.end(), '<');

    if (opens == 1)
        return s[s.size() - 2] == '/';

    if (opens != 2)
        return false;

    const auto closing = s.find ('<', 1);
    // For "<a x='1'>t</a>", closing is 10, "</" starts there and the first '>' is at 8, so the
    // text passes.
    return s.compare (closing, 2, "</") == 0 && s.find ('>') < closing;
}
} // namespace

bool hasSavedStateShape (const void* data, int sizeInBytes) noexcept
{
    // At least one byte of text must follow the 8 header bytes, so 8 or fewer bytes are refused.
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto length = littleEndianWord (bytes + 4);

    if (littleEndianWord (bytes) != xmlBinaryMagic || length == 0 || length > (uint32_t) maxSavedStateText
        || length > (uint32_t) (sizeInBytes - 8))
        return false;

    std::string_view text (reinterpret_cast<const char*> (bytes + 8), length);

    if (! platform::isStrictUtf8 (text.data(), text.size()) || text.find ('&') != std::string_view::npos)
        return false;

    if (text.substr (0, 5) == "<?xml" && text.size() > 5 && isXmlSpace (text[5]))
    {
        // The declaration must close with "?>" and hold no '<' or '>' before it is dropped.
        const auto end = text.find ("?>");

        if (end == std::string_view::npos)
            return false;

        const auto declaration = text.substr (5, end - 5);

        if (declaration.find_first_of ("<>") != std::string_view::npos)
            return false;

        text.remove_prefix (end + 2);
    }

    if (text.find ("<!") != std::string_view::npos || text.find ("<?") != std::string_view::npos)
        return false;

    return isSingleChildlessElement (text);
}

} // namespace velk
