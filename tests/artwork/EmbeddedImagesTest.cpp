// Every embedded image decodes to the size, pixel format and frame layout its users
// rely on, and keeps to its alpha rule.

#include "ImageProbe.h"

#include "tools/artwork/PanelLayout.h"

#include <VelkArt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
// Values are PNG colour-type bytes from the image header, compared directly with byte 25 in
// HeaderMatchesDeclaredFormat.
enum class Pixels
{
    // In PNG, colour type 6 is truecolour with alpha and 2 is truecolour without it; both tests
    // read 8 bits per channel.
    rgba = 6, // PNG colour type
    rgb = 2
};

enum class Alpha
{
    opaque,       // every pixel fully opaque
    clearCorners, // each frame's corners fully transparent: the control sits on the panel
    none          // no alpha channel at all
};

// One embedded image with the size, pixel format, frame stack and alpha rule its users expect.
struct ExpectedImage
{
    const char* name;
    const char* data;
    int size;
    int width, height;
    Pixels pixels;
    // Frames are stacked vertically, so height must equal frameHeight*frames; for example
    // knobStrip has 41*51=2091 rows.
    int frameHeight, frames;
    Alpha alpha;
    int clearFromColumn; // columns from here on are fully transparent, or -1
};

// Must name every embedded resource exactly once (TableCoversEveryEmbeddedImage); for example
// backlightImage stacks 5 frames of 122 rows into 610.
const ExpectedImage images[] = {
    { "ledStrip", VelkArt::ledStrip_png, VelkArt::ledStrip_pngSize, 20, 60, Pixels::rgba, 20, 3, Alpha::clearCorners, -1 },
    { "knobStrip", VelkArt::knobStrip_png, VelkArt::knobStrip_pngSize, 43, 2091, Pixels::rgba, 41, 51, Alpha::clearCorners, -1 },
    { "helpButtonStrip", VelkArt::helpButtonStrip_png, VelkArt::helpButtonStrip_pngSize, 11, 22, Pixels::rgba, 11, 2, Alpha::clearCorners, -1 },
    { "typeButtonStrip", VelkArt::typeButtonStrip_png, VelkArt::typeButtonStrip_pngSize, 65, 82, Pixels::rgba, 41, 2, Alpha::clearCorners, -1 },
    { "lrmsButtonStrip", VelkArt::lrmsButtonStrip_png, VelkArt::lrmsButtonStrip_pngSize, 87, 48, Pixels::rgba, 24, 2, Alpha::clearCorners, -1 },
    { "holdSwitchStrip", VelkArt::holdSwitchStrip_png, VelkArt::holdSwitchStrip_pngSize, 86, 72, Pixels::rgba, 24, 3, Alpha::clearCorners,
      velk::art::layout::holdSwitchVisibleColumns },
    { "midAttenStrip", VelkArt::midAttenStrip_png, VelkArt::midAttenStrip_pngSize, 70, 123, Pixels::rgb, 41, 3, Alpha::none, -1 },
    { "frontLrImage", VelkArt::frontLrImage_png, VelkArt::frontLrImage_pngSize, 540, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "frontMsImage", VelkArt::frontMsImage_png, VelkArt::frontMsImage_pngSize, 540, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "backlightImage", VelkArt::backlightImage_png, VelkArt::backlightImage_pngSize, 250, 610, Pixels::rgba, 122, 5, Alpha::opaque, -1 },
    { "backPanelImage", VelkArt::backPanelImage_png, VelkArt::backPanelImage_pngSize, 540, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "ppmLedStrip", VelkArt::ppmLedStrip_png, VelkArt::ppmLedStrip_pngSize, 20, 60, Pixels::rgba, 20, 3, Alpha::opaque, -1 },
    { "ppmFrontLrImage", VelkArt::ppmFrontLrImage_png, VelkArt::ppmFrontLrImage_pngSize, 540, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "ppmFrontMsImage", VelkArt::ppmFrontMsImage_png, VelkArt::ppmFrontMsImage_pngSize, 540, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "ppmBackPanelImage", VelkArt::ppmBackPanelImage_png, VelkArt::ppmBackPanelImage_pngSize, 540, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "ppmMidAttenStrip", VelkArt::ppmMidAttenStrip_png, VelkArt::ppmMidAttenStrip_pngSize, 70, 201, Pixels::rgb, 67, 3, Alpha::none, -1 },
    { "monoFrontImage", VelkArt::monoFrontImage_png, VelkArt::monoFrontImage_pngSize, 274, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "monoBackImage", VelkArt::monoBackImage_png, VelkArt::monoBackImage_pngSize, 274, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "monoPpmFrontImage", VelkArt::monoPpmFrontImage_png, VelkArt::monoPpmFrontImage_pngSize, 274, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
    { "monoPpmBackImage", VelkArt::monoPpmBackImage_png, VelkArt::monoPpmBackImage_pngSize, 274, 167, Pixels::rgba, 167, 1, Alpha::opaque, -1 },
};

// PNG stores header width and height as 4-byte big-endian numbers; for example the bytes 00 00 02
// 1C read as 540.
std::uint32_t bigEndian (const unsigned char* p)
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | p[3];
}

// Compares rows 0..frameHeight-1 of frames a and b pixel by pixel and returns true at the first
// difference.
bool framesDiffer (const juce::Image& image, int frameHeight, int a, int b)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, a * frameHeight + y) != data.getPixelColour (x, b * frameHeight + y))
                return true;
    return false;
}

class EmbeddedImage : public ::testing::TestWithParam<ExpectedImage>
{
};

TEST_P (EmbeddedImage, HeaderMatchesDeclaredFormat)
{
    const auto& expected = GetParam();
    // A PNG signature (8 bytes), chunk length (4), "IHDR" (4), header data (13) and CRC (4) make
    // 33 bytes, so the whole header chunk must fit.
    ASSERT_GT (expected.size, 33);
    const auto* bytes = reinterpret_cast<const unsigned char*> (expected.data);

    const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    ASSERT_EQ (0, std::memcmp (bytes, signature, sizeof (signature)));
    // The first chunk after the 8-byte signature and its 4-byte length must be the image header.
    ASSERT_EQ (0, std::memcmp (bytes + 12, "IHDR", 4));
    EXPECT_EQ (std::uint32_t (expected.width), bigEndian (bytes + 16));
    EXPECT_EQ (std::uint32_t (expected.height), bigEndian (bytes + 20));
    // Bytes 24 and 25 of the file are the header's bit depth and colour type; byte 28 is its
    // interlace method, where 0 means none.
    EXPECT_EQ (8, bytes[24]) << "bit depth";
    EXPECT_EQ (static_cast<int> (expected.pixels), bytes[25]) << "colour type";
    EXPECT_EQ (0, bytes[28]) << "interlace";
}

TEST_P (EmbeddedImage, DecodesIntoItsFrames)
{
    const auto& expected = GetParam();
    const auto image = velk::test::decode (expected.data, expected.size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (expected.width, image.getWidth());
    EXPECT_EQ (expected.height, image.getHeight());
    EXPECT_EQ (expected.frameHeight * expected.frames, image.getHeight());
    // JUCE decodes colour type 6 into ARGB and colour type 2 into RGB, so this also checks that
    // the format matches the declared pixels.
    EXPECT_EQ (expected.pixels == Pixels::rgba ? juce::Image::ARGB : juce::Image::RGB, image.getFormat());

    // Every state of a control must look different from the next.
    for (int f = 0; f + 1 < expected.frames; ++f)
        EXPECT_TRUE (framesDiffer (image, expected.frameHeight, f, f + 1)) << "frames " << f << " and " << f + 1;
}

TEST_P (EmbeddedImage, KeepsItsAlphaRule)
{
    const auto& expected = GetParam();
    const auto image = velk::test::decode (expected.data, expected.size);
    ASSERT_TRUE (image.isValid());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    switch (expected.alpha)
    {
        case Alpha::none:
            EXPECT_FALSE (image.hasAlphaChannel());
            break;

        case Alpha::opaque:
        {
            // Counting rather than asserting per pixel reports how many pixels break the rule in
            // one failure message.
            int translucent = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    translucent += data.getPixelColour (x, y).getAlpha() != 255 ? 1 : 0;
            EXPECT_EQ (0, translucent);
            break;
        }

        case Alpha::clearCorners:
            for (int f = 0; f < expected.frames; ++f)
            {
                // Checks only each frame's four corner pixels; for example ledStrip frame 1 has
                // top 20, bottom 39 and right 19.
                const int top = f * expected.frameHeight, bottom = top + expected.frameHeight - 1, right = image.getWidth() - 1;
                for (auto [x, y] : { std::pair { 0, top }, { right, top }, { 0, bottom }, { right, bottom } })
                    EXPECT_EQ (0, data.getPixelColour (x, y).getAlpha()) << "frame " << f << " at " << x << ", " << y;
            }
            break;
    }

    // Only holdSwitchStrip sets a column, checked on top of its alpha rule; ASSERT stops at the
    // first opaque pixel instead of reporting every one.
    if (expected.clearFromColumn >= 0)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = expected.clearFromColumn; x < image.getWidth(); ++x)
                ASSERT_EQ (0, data.getPixelColour (x, y).getAlpha()) << x << ", " << y;
    }
}

// Names each test instance after its image, so a failure shows which image broke the rule.
INSTANTIATE_TEST_SUITE_P (AllImages, EmbeddedImage, ::testing::ValuesIn (images),
                          [] (const ::testing::TestParamInfo<ExpectedImage>& image) { return std::string (image.param.name); });

// Table names gain "_png" to match the resource list, for example "ledStrip" becomes
// "ledStrip_png"; set equality fails on a name found on only one side.
TEST (EmbeddedImages, TableCoversEveryEmbeddedImage)
{
    std::set<std::string> expected;
    for (const auto& image : images)
        expected.insert (std::string (image.name) + "_png");

    std::set<std::string> embedded;
    for (int i = 0; i < VelkArt::namedResourceListSize; ++i)
        embedded.insert (VelkArt::namedResourceList[i]);

    EXPECT_EQ (expected, embedded);
}

} // namespace
