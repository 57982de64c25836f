// velk_artwork_generator <output folder> [--proof <folder>] [--check <folder>] [--fonts <folder>]
//
// Renders every embedded image into <output folder>/<identifier>.png. --proof also writes
// proof sheets of the panels as the products show them; --check compares the fresh
// rendering with the images in a folder and fails on any pixel that differs.

#include "ArtCommon.h"
#include "Artwork.h"

#include <cstdio>

namespace
{
// Encodes the image to PNG in memory and decodes it again, so the fresh rendering is compared in
// the same form as an image loaded from a PNG file.
juce::Image roundTrip (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return juce::ImageFileFormat::loadFrom (out.getData(), out.getDataSize());
}

// True only when both images have the same bounds and pixel format and every pixel's colour
// matches, stopping at the first difference; a file that failed to load gives a null image whose
// empty bounds match no real rendering.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;

    return true;
}

// Exit code 2 marks bad arguments, apart from the 1 returned on every rendering or writing
// failure.
int usage()
{
    std::fprintf (stderr, "usage: velk_artwork_generator <output folder> [--proof <folder>] "
                          "[--check <folder>] [--fonts <folder>]\n");
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::File output, proof, check;
    juce::File fonts (VELK_DEFAULT_FONT_FOLDER);

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        // An option counts only with a folder after it; an option as the last argument, an unknown
        // option or a second plain argument ends in usage. Relative folders resolve from the
        // working directory.
        if ((arg == "--proof" || arg == "--check" || arg == "--fonts") && i + 1 < argc)
        {
            const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
            (arg == "--proof" ? proof : arg == "--check" ? check : fonts) = folder;
        }
        else if (! arg.startsWith ("--") && output == juce::File())
        {
            output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        }
        else
        {
            return usage();
        }
    }

    if (output == juce::File())
        return usage();

    velk::art::loadFonts (fonts);
    const auto images = velk::art::renderAll();

    // Tested after all images are rendered and before the output folder is made, so artwork with a
    // label outside its box writes no file.
    if (velk::art::labelsOutsideTheirBoxes)
        return 1;

    if (! output.createDirectory())
        return 1;

    for (const auto& item : images)
    {
        const auto file = output.getChildFile (item.name + ".png");
        if (! velk::art::writePng (item.image, file))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("%-20s %4d x %4d  %s\n", item.name.toRawUTF8(), item.image.getWidth(), item.image.getHeight(),
                     item.image.hasAlphaChannel() ? "RGBA" : "RGB");
    }

    if (proof != juce::File())
    {
        if (! proof.createDirectory())
            return 1;

        // Proof sheets are built from the images just written, not rendered again.
        for (const auto& sheet : velk::art::renderProofSheets (images))
            if (! velk::art::writePng (sheet.image, proof.getChildFile (sheet.name + ".png")))
                return 1;
    }

    if (check != juce::File())
    {
        // Every image is compared even after a mismatch, so one run reports each differing file;
        // the output folder is already written either way.
        int mismatches = 0;

        for (const auto& item : images)
        {
            const auto committed = juce::ImageFileFormat::loadFrom (check.getChildFile (item.name + ".png"));
            if (! samePixels (roundTrip (item.image), committed))
            {
                std::fprintf (stderr, "%s differs from %s\n", item.name.toRawUTF8(),
                              check.getFullPathName().toRawUTF8());
                ++mismatches;
            }
        }

        return mismatches == 0 ? 0 : 1;
    }

    return 0;
}
