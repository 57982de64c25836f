// help_button_click <name>=<plug-in .so> ...
//
// Loads each plug-in as a host does, opens its editor in an X window (under Xvfb) and clicks
// its help button once, as a user would; whatever the plug-in opens goes to the desktop's
// opener, which the calling test replaces. Exits 1 when a plug-in or its editor does not open.

#include "EditorWindow.h"
#include "VstPluginHost.h"

#include <cstdio>
#include <string>

int main (int argc, char* argv[])
{
    using velk::testhost::EditorWindow;
    using velk::testhost::VstPlugin;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto equals = arg.find ('=');
        if (equals == std::string::npos)
        {
            std::fprintf (stderr, "usage: help_button_click <name>=<plug-in .so> ...\n");
            return 2;
        }

        const auto name = arg.substr (0, equals);
        VstPlugin plugin (arg.substr (equals + 1));
        if (! plugin.isLoaded() || plugin.create() == nullptr)
        {
            std::fprintf (stderr, "%s: cannot load: %s\n", name.c_str(), plugin.lastError().c_str());
            return 1;
        }
        plugin.start (48000.0, 256);
        {
            EditorWindow window (plugin);
            if (! window.isOpen())
            {
                std::fprintf (stderr, "%s: no editor window: %s\n", name.c_str(), window.lastError().c_str());
                return 1;
            }
            window.pump (300);
            // The help button sits in the top right corner of every front panel.
            window.click (window.width() - 6, 6);
            window.pump (300);
            std::printf ("%s: clicked the help button\n", name.c_str());
        }
        plugin.stop();
        plugin.close();
    }
    return 0;
}
