#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace velk::platform
{
/** Opens a document with the desktop's opener (xdg-open on Linux, started without a shell),
    never running it as a program. The absolute path is resolved once and the file it names is
    opened and checked: a regular file outside /proc, /sys and /dev and on none of the kernel's
    own file systems, with no execute bit, not named ".desktop", whose first 4 KB, after an
    optional UTF-8 byte-order mark, start neither with "#!" nor with the ELF magic nor with a
    "[Desktop Entry]", "[KDE Desktop Entry]" or "[Desktop Action" group (the first line that
    is neither blank nor a comment). On POSIX systems the opener then gets a copy of the bytes
    checked, made from the open file under the document's own name in a folder only this user
    reaches, so nothing swapped in after the checks is opened. Anything else opens nothing,
    silently. A leading "~" is not expanded. On Windows the shell's "open" verb opens an
    existing file on a drive path (no device prefix, no data stream) whose extension is not one
    the shell runs (programs, scripts, shortcuts, installers, PATHEXT's) and whose first bytes
    show no program ("MZ"), "#!" script or shell link. Returns true when an opener was started; it is
    not waited for. */
bool openDocument (const juce::String& path);

/** Replaces what actually launches the opener, so a test can see what would have been
    opened. The launcher receives the path the opener would get (on POSIX systems the checked
    copy's). An empty function restores the desktop's opener. */
using DocumentLauncher = std::function<bool (const juce::String& absolutePath)>;
void setDocumentLauncherForTesting (DocumentLauncher launcher);
} // namespace velk::platform
