// velk_panel_screenshots <output folder> [--check <folder>] <name>=<plug-in .so> ...
//
// Loads each plug-in as a host does, opens its real editor in an X window (run it under
// Xvfb), and writes <name>-front.png and <name>-back.png: the front panel at rest on
// silence, and the back panel after a click on the zone that turns it over. The plug-ins
// read their set-up from whatever store XDG_CONFIG_HOME names; give it an empty folder for
// the built-in defaults. --check compares the fresh pictures with those in a folder and
// fails on any pixel that differs.

#include "EditorWindow.h"
#include "VstPluginHost.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using velk::testhost::EditorWindow;
using velk::testhost::RgbImage;
using velk::testhost::VstPlugin;

struct Shot
{
    std::string name;
    RgbImage image;
};

bool sameAsFile (const RgbImage& shot, const std::string& path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (! png_image_begin_read_from_file (&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels (PNG_IMAGE_SIZE (image));
    if (! png_image_finish_read (&image, nullptr, pixels.data(), 0, nullptr))
        return false;
    return (int) image.width == shot.width && (int) image.height == shot.height && pixels == shot.rgb;
}

// The window once two captures a while apart agree: the editor has painted and settled.
RgbImage settled (EditorWindow& window)
{
    auto last = window.capture();
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        window.pump (150);
        auto now = window.capture();
        if (now.rgb == last.rgb)
            return now;
        last = std::move (now);
    }
    return last;
}

bool shootPlugin (const std::string& name, const std::string& path, std::vector<Shot>& shots)
{
    VstPlugin plugin (path);
    if (! plugin.isLoaded() || plugin.create() == nullptr)
    {
        std::fprintf (stderr, "%s: cannot load %s %s\n", name.c_str(), path.c_str(), plugin.lastError().c_str());
        return false;
    }

    plugin.start (48000.0, 256);
    bool ok = false;
    {
        EditorWindow window (plugin);
        if (window.isOpen())
        {
            window.pump (400);
            shots.push_back ({ name + "-front", settled (window) });

            // The zone that turns the panel over lies along the lower edge, left of the hold
            // switch in the stereo editors and at the left end in the mono ones.
            const bool stereo = window.width() > 400;
            window.click (stereo ? 270 : 60, 155);
            window.pump (400);
            shots.push_back ({ name + "-back", settled (window) });
            ok = true;
        }
        else
        {
            std::fprintf (stderr, "%s: no editor window: %s\n", name.c_str(), window.lastError().c_str());
        }
    }
    plugin.stop();
    plugin.close();
    return ok;
}

int usage()
{
    std::fprintf (stderr, "usage: velk_panel_screenshots <output folder> [--check <folder>] <name>=<plug-in .so> ...\n");
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    std::string output, check;
    std::vector<std::pair<std::string, std::string>> plugins;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto equals = arg.find ('=');
        if (arg == "--check" && i + 1 < argc)
            check = argv[++i];
        else if (equals != std::string::npos && equals > 0)
            plugins.emplace_back (arg.substr (0, equals), arg.substr (equals + 1));
        else if (output.empty() && arg.rfind ("--", 0) != 0)
            output = arg;
        else
            return usage();
    }

    if (output.empty() || plugins.empty())
        return usage();

    std::error_code made;
    std::filesystem::create_directories (output, made);

    std::vector<Shot> shots;
    for (const auto& [name, path] : plugins)
        if (! shootPlugin (name, path, shots))
            return 1;

    int failures = 0;
    for (const auto& shot : shots)
    {
        const auto file = output + "/" + shot.name + ".png";
        if (! shot.image.savePng (file))
        {
            std::fprintf (stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf ("%-16s %4d x %4d\n", shot.name.c_str(), shot.image.width, shot.image.height);

        if (! check.empty() && ! sameAsFile (shot.image, check + "/" + shot.name + ".png"))
        {
            std::fprintf (stderr, "%s differs from %s/%s.png\n", shot.name.c_str(), check.c_str(), shot.name.c_str());
            ++failures;
        }
    }

    return failures == 0 ? 0 : 1;
}
