/*
 * Builds the byte chunks that the saved-state tests hand to a processor's state restore. framed
 * wraps any text in the binary header, with a length that can be made to disagree with the text,
 * and nested builds deeply nested elements. hostileChunks lists named cases, and each holds a
 * function that builds its bytes only when called. The cases capture element by copy, so the
 * returned list stays usable after the function returns. Beyond the XML texts, the later cases
 * vary the framing itself: a wrong length, a missing NUL, altered magic, a short header or no
 * header.
 */
#pragma once

// Saved states for the saved-state tests: JUCE's binary framing around any text, and the
// hostile chunks that must never reach the XML parser.

#include "common/SavedStateShape.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velk::hostile
{
/** JUCE's binary header around any text: magic, the text length, the text and a NUL. */
inline std::vector<unsigned char> framed (const std::string& text, int lengthAdjust = 0, bool terminate = true)
{
    // The four magic bytes come first; the wrong-magic case flips the lowest bit of the first one
    // to alter them.
    std::vector<unsigned char> chunk { 0x56, 0x43, 0x32, 0x21 };
    // The sum is taken as an int so that a negative lengthAdjust can take it below zero, and the
    // uint32_t cast then wraps it: for the 29-character element, the negative-length case gives 29
    // - 29 - 100 = -100, written as 4294967196.
    const auto length = (uint32_t) ((int) text.size() + lengthAdjust);
    // Writes the length low byte first, so 29 becomes 29, 0, 0, 0.
    for (int shift = 0; shift < 32; shift += 8)
        chunk.push_back ((unsigned char) (length >> shift));
    chunk.insert (chunk.end(), text.begin(), text.end());
    // Without the NUL and with lengthAdjust 1, the header claims one byte more than actually
    // follows, as in the length-beyond-the-data case.
    if (terminate)
        chunk.push_back (0);
    return chunk;
}

// Opens depth elements and then closes them all, so the text is 7 * depth characters long: depth 2
// gives <a><a></a></a>, and depth 0 gives an empty string.
inline std::string nested (int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

struct HostileCase
{
    const char* what;
    // Builds the chunk's bytes afresh on each call, so a test takes them only when it needs them.
    std::function<std::vector<unsigned char>()> chunk;
};

// Saved state from a project file that our products did not write: each of these once hung
// the parser, ran it out of stack, made it read past the data, or is simply not our shape.
inline std::vector<HostileCase> hostileChunks()
{
    const std::string element = "<VELKORVIDsettings hold=\"1\"/>";
    // The text-over-limit case totals maxSavedStateText + 1 characters: 6 before the ones,
    // maxSavedStateText - 8 ones, and 3 after. The header-only case differs from framed of an
    // empty text only by lacking the trailing NUL.
    return {
        { "processing instruction then text inside the element",
          [] { return framed ("<VELKORVIDsettings hold=\"1\"><?p?>x</VELKORVIDsettings>"); } },
        { "processing instruction after the declaration",
          [] { return framed ("<?xml version=\"1.0\"?><?xml-stylesheet href=\"a\"?><VELKORVIDsettings/>"); } },
        { "processing instruction after the element",
          [=] { return framed (element + "<?p?>"); } },
        { "self-referencing internal entity",
          [] { return framed ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><VELKORVIDsettings hold=\"&e;\"/>"); } },
        { "doctype alone", [=] { return framed ("<!DOCTYPE VELKORVIDsettings>" + element); } },
        { "comment", [=] { return framed ("<!-- saved -->" + element); } },
        { "cdata", [] { return framed ("<VELKORVIDsettings><![CDATA[x]]></VELKORVIDsettings>"); } },
        { "30000 nested elements", [] { return framed (nested (30000)); } },
        { "nested within the size limit", [] { return framed (nested (300)); } },
        { "one child element", [] { return framed ("<VELKORVIDsettings><a/></VELKORVIDsettings>"); } },
        { "child between texts", [] { return framed ("<VELKORVIDsettings>x<a/>y</VELKORVIDsettings>"); } },
        { "two elements", [=] { return framed (element + element); } },
        { "text after the element", [=] { return framed (element + "x"); } },
        { "text before the element", [=] { return framed ("x" + element); } },
        { "ending in &#x", [] { return framed ("<VELKORVIDsettings hold=\"1\">&#x"); } },
        { "character reference", [] { return framed ("<VELKORVIDsettings hold=\"&#49;\"/>"); } },
        { "named entity", [] { return framed ("<VELKORVIDsettings hold=\"&amp;\"/>"); } },
        { "unterminated declaration", [=] { return framed ("<?xml version=\"1.0\" " + element); } },
        { "declaration holding a tag", [=] { return framed ("<?xml <a> ?>" + element); } },
        { "element not closed", [] { return framed ("<VELKORVIDsettings hold=\"1\""); } },
        { "start tag never ends", [] { return framed ("<VELKORVIDsettings hold=\"1\"</VELKORVIDsettings>"); } },
        { "empty text", [] { return framed (""); } },
        { "spaces only", [] { return framed ("   "); } },
        { "lone invalid lead byte", [] { return framed ("<VELKORVIDsettings hold=\"\xff\"/>"); } },
        { "invalid lead byte at the end", [] { return framed ("<VELKORVIDsettings/>\xf8"); } },
        { "truncated sequence at the end", [] { return framed ("<VELKORVIDsettings/>\xe2\x9c"); } },
        { "continuation byte alone", [] { return framed ("<VELKORVIDsettings a=\"\x80\"/>"); } },
        { "overlong form", [] { return framed ("<VELKORVIDsettings a=\"\xc0\xaf\"/>"); } },
        { "overlong three bytes", [] { return framed ("<VELKORVIDsettings a=\"\xe0\x80\xaf\"/>"); } },
        { "surrogate", [] { return framed ("<VELKORVIDsettings a=\"\xed\xa0\x80\"/>"); } },
        { "above U+10FFFF", [] { return framed ("<VELKORVIDsettings a=\"\xf4\x90\x80\x80\"/>"); } },
        { "NUL inside the text", [] { return framed (std::string ("<VELKORVIDsettings a=\"\0\"/>", 26)); } },
        { "length beyond the data", [=] { return framed (element, 1, false); } },
        { "length far beyond the data", [=] { return framed (element, 1 << 30); } },
        { "negative length", [=] { return framed (element, -(int) element.size() - 100); } },
        { "zero length", [=] { return framed (element, -(int) element.size()); } },
        { "text over the size limit",
          [] { return framed ("<a x=\"" + std::string ((size_t) velk::maxSavedStateText - 8, '1') + "\"/>"); } },
        { "wrong magic", [=] { auto c = framed (element); c[0] ^= 1; return c; } },
        { "header only", [] { return std::vector<unsigned char> { 0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0 }; } },
        { "shorter than a header", [] { return std::vector<unsigned char> { 0x56, 0x43, 0x32 }; } },
        { "plain text without header", [=] { return std::vector<unsigned char> (element.begin(), element.end()); } },
        { "no data", [] { return std::vector<unsigned char>(); } },
    };
}

} // namespace velk::hostile
