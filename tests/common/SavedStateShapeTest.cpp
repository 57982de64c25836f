/*
 * Checks hasSavedStateShape, the byte-level test of a saved-state chunk, against chunks built by
 * framed from text. The text comes from three sources: text as XmlElement writes our four elements
 * with awkward attribute values, text of the same shape written by hand in other ways, and the
 * hostile list from hostileChunks(). The first two sources must pass. The hostile chunks, a null
 * pointer, a negative size and a short size must all be refused.
 */
#include "HostileStates.h"

#include "common/SavedStateShape.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using velk::hasSavedStateShape;
using namespace velk::hostile;

bool shapeOk (const std::vector<unsigned char>& chunk)
{
    return hasSavedStateShape (chunk.data(), (int) chunk.size());
}

// The element text as JUCE's copyXmlToBinary writes it: the default header, then the
// element, on one line.
std::string writtenText (const juce::XmlElement& xml)
{
    juce::MemoryOutputStream out;
    xml.writeTo (out, juce::XmlElement::TextFormat().singleLine());
    return out.toString().toStdString();
}

TEST (SavedStateShape, ElementsOfEveryProductWithAnyParameterValuesPass)
{
    // The edge values are signed zero, the smallest denormal, float max and its negative, both
    // infinities, NaN, -1 and 1e300; whatever text XmlElement writes for each must still pass.
    std::vector<double> values { 0.0, -0.0, 1.0, 0.5, 0.25, 1.0 / 3.0, (double) 0.222f, (double) 0.999984f,
                                 (double) std::numeric_limits<float>::denorm_min(), (double) std::numeric_limits<float>::max(),
                                 -(double) std::numeric_limits<float>::max(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -1.0, 1.0e300 };
    // Adds the 101 steps 0.00 to 1.00 computed in float and then widened, so the written text
    // carries float rounding digits such as those of 0.07f.
    for (int i = 0; i <= 100; ++i)
        values.push_back ((double) ((float) i / 100.0f));

    for (const char* tag : { "VELKORVIDsettings", "VELKTARNELsettings", "VELKORVIDMsettings", "VELKTARNELMsettings" })
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            juce::XmlElement xml (tag);
            xml.setAttribute ("hold", values[i]);
            // Pairs each value with the one mirrored from the end, so every element holds two
            // different values; with n values, i = 0 takes values[0] and values[n - 1].
            xml.setAttribute ("LRMS", values[values.size() - 1 - i]);
            const auto text = writtenText (xml);
            SCOPED_TRACE (text);
            EXPECT_TRUE (shapeOk (framed (text)));
        }
    }
}

TEST (SavedStateShape, ShapesOfOursWrittenAnyOtherWayPass)
{
    // These variants cover no attributes, a declaration with an encoding, CRLF, a tab and single
    // quotes, an explicit end tag, text content, surrounding spaces with the tag in other letter
    // case, and multibyte UTF-8 in a value.
    for (const char* text : {
             "<VELKORVIDsettings/>",
             "<VELKORVIDsettings hold=\"0.5\" LRMS=\"0\"/>",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VELKORVIDsettings hold=\"0.5\"/>",
             "<?xml version=\"1.0\"?>\r\n<VELKORVIDsettings\n hold='0.5'\t/>\n",
             "<VELKORVIDsettings hold=\"0.5\"></VELKORVIDsettings>",
             "<VELKORVIDsettings hold=\"0.5\">some text</VELKORVIDsettings>",
             "  <velkorvidSETTINGS LRMS=\"1\"/>  ",
             "<VELKORVIDsettings name=\"Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x8e\xb5\"/>",
         })
    {
        SCOPED_TRACE (text);
        EXPECT_TRUE (shapeOk (framed (text)));
    }

    // Bytes after the text that the header counts are not looked at.
    auto padded = framed ("<VELKORVIDsettings hold=\"1\"/>");
    padded.insert (padded.end(), 100, 0xff);
    EXPECT_TRUE (shapeOk (padded));
    EXPECT_TRUE (shapeOk (framed ("<VELKORVIDsettings hold=\"1\"/>", 0, false)));
    // "<a x=\"" is 6 characters and "\"/>" is 3, so the text is exactly maxSavedStateText long;
    // text at the limit passes, and so does a tag other than ours.
    EXPECT_TRUE (shapeOk (framed ("<a x=\"" + std::string ((size_t) velk::maxSavedStateText - 9, '1') + "\"/>")));
}

TEST (SavedStateShape, EveryHostileShapeIsRefused)
{
    for (const auto& c : hostileChunks())
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (shapeOk (c.chunk()));
    }

    EXPECT_FALSE (hasSavedStateShape (nullptr, 100));
    const auto element = framed ("<VELKORVIDsettings/>");
    // A negative size must be refused without reading the bytes.
    EXPECT_FALSE (hasSavedStateShape (element.data(), -5));
    // Two bytes short of the framed chunk, the chunk no longer holds everything it claims, and it
    // is refused.
    EXPECT_FALSE (hasSavedStateShape (element.data(), (int) element.size() - 2));
}
} // namespace
