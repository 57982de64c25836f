// velk_store_manual_path <absolute path of the installed manual>
//
// Stores the path as the help button's manual (manualpath in our per-user store) when no
// value is stored there yet; a value already stored, the user's own or an earlier
// install's, is left as it is. Exits 0 in both cases, 1 when the path is not absolute or
// the store could not be written.

#include "common/ManualPath.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 2 || ! juce::File::isAbsolutePath (juce::String::fromUTF8 (argv[1])))
    {
        std::fprintf (stderr, "usage: velk_store_manual_path <absolute path>\n");
        return argc == 2 ? 1 : 2;
    }

    const auto path = juce::String::fromUTF8 (argv[1]);

    switch (velk::storeManualPathUnlessSet (path))
    {
        case velk::ManualPathStoring::stored:
            std::printf ("Stored the manual's path for the help button: %s\n", argv[1]);
            return 0;
        case velk::ManualPathStoring::keptStored:
            std::printf ("The help button keeps the manual path stored before: \"%s\"\n", velk::readManualPath().toRawUTF8());
            return 0;
        case velk::ManualPathStoring::failed:
            break;
    }

    std::fprintf (stderr, "Could not store the manual's path for the help button\n");
    return 1;
}
