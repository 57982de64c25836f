#include "DocumentOpener.h"

#include <memory>
#include <mutex>
#include <optional>

#if JUCE_WINDOWS
 #include <cstring>
 #include <windows.h>
 #include <shellapi.h>
 #if defined (_MSC_VER)
  #pragma comment (lib, "shell32.lib")
 #endif
#else
 #include <cerrno>
 #include <csignal>
 #include <cstdlib>
 #include <cstring>
 #include <string>

 #include <fcntl.h>
 #include <sys/stat.h>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
 #if JUCE_MAC
  #include <spawn.h>
  extern char** environ;
 #endif
#endif

namespace velk::platform
{
namespace
{
std::mutex launcherMutex;
std::shared_ptr<const DocumentLauncher> testLauncher;

std::shared_ptr<const DocumentLauncher> currentTestLauncher()
{
    const std::lock_guard<std::mutex> lock (launcherMutex);
    return testLauncher;
}

#if JUCE_WINDOWS

/** Whether a file that starts with these bytes is one the shell runs rather than opens, or
    a shortcut to something else: after an optional UTF-8 byte-order mark, a program or
    library ("MZ"), a "#!" script or a shell link. */
bool startsLikeAProgram (const char* head, size_t size) noexcept
{
    if (size >= 3 && std::memcmp (head, "\xef\xbb\xbf", 3) == 0)
    {
        head += 3;
        size -= 3;
    }

    const auto startsWith = [&] (const char* magic, size_t length)
    {
        return size >= length && std::memcmp (head, magic, length) == 0;
    };

    return startsWith ("MZ", 2) || startsWith ("#!", 2) || startsWith ("\x4c\0\0\0\x01\x14\x02\0", 8);
}

std::optional<juce::String> resolveOpenableDocument (const juce::String& path)
{
    // A drive path only: no device or long-path prefix ("\\?\", "\\.\"), and no ':' past
    // the drive's, which would name an alternate data stream.
    if (! juce::File::isAbsolutePath (path) || path.startsWith ("\\\\?") || path.startsWith ("\\\\.")
        || path.substring (2).containsChar (':') || ! juce::File (path).existsAsFile())
        return std::nullopt;

    // The checks look at what is opened: its first bytes must not show a program.
    {
        juce::FileInputStream in { juce::File (path) };
        char head[8] = {};

        if (! in.openedOk())
            return std::nullopt;

        const auto got = in.read (head, (int) sizeof (head));

        if (got < 0 || startsLikeAProgram (head, (size_t) got))
            return std::nullopt;
    }

    // The "open" verb runs programs and scripts: refuse those types.
    const auto extension = juce::File (path.trimCharactersAtEnd (". ")).getFileExtension().toLowerCase();
    juce::StringArray runnable { ".exe", ".com", ".bat", ".cmd", ".scr", ".pif", ".msi", ".msp", ".lnk", ".cpl",
                                 ".vbs", ".vbe", ".js", ".jse", ".wsf", ".wsh", ".ps1", ".hta", ".msc", ".reg",
                                 ".url", ".scf", ".inf", ".jar", ".application", ".appref-ms" };
    runnable.addTokens (juce::SystemStats::getEnvironmentVariable ("PATHEXT", {}).toLowerCase(), ";", {});
    runnable.removeEmptyStrings();

    if (runnable.contains (extension))
        return std::nullopt;

    return path;
}

bool launchOpener (const juce::String& path)
{
    const auto result = (INT_PTR) ShellExecuteW (nullptr, L"open", path.toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
    return result > 32;
}

#else

/** Where the kernel shows processes, devices and itself as files: nothing there is a document. */
bool isInKernelFolder (const char* resolved) noexcept
{
    for (const char* folder : { "/proc", "/sys", "/dev" })
    {
        const auto length = std::strlen (folder);

        if (std::strncmp (resolved, folder, length) == 0 && (resolved[length] == '/' || resolved[length] == 0))
            return true;
    }

    return false;
}

/** How much of a file's start the content checks read. */
constexpr size_t headBytes = 4096;

bool isAsciiSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/** Whether the text's first line that is neither blank nor a comment opens a desktop entry,
    as desktop-entry parsers read it. When the head ends before that line shows, the file
    counts as one unless the head is the whole file. */
bool opensDesktopEntry (const char* text, size_t size, bool wholeFile) noexcept
{
    static constexpr char group[] = "[Desktop Entry]";
    constexpr size_t groupLength = sizeof (group) - 1;

    for (size_t i = 0;;)
    {
        while (i < size && isAsciiSpace (text[i]))
            ++i;

        if (i == size)
            return ! wholeFile;

        if (text[i] == '#')
        {
            const auto* end = static_cast<const char*> (std::memchr (text + i, '\n', size - i));

            if (end == nullptr)
                return ! wholeFile;

            i = (size_t) (end - text) + 1;
            continue;
        }

        const auto available = size - i;

        if (available < groupLength)
            return ! wholeFile && std::memcmp (text + i, group, available) == 0;

        return std::memcmp (text + i, group, groupLength) == 0;
    }
}

/** Whether a file that starts with these bytes is one that openers run rather than open:
    after an optional UTF-8 byte-order mark, a "#!" script, an ELF program or a desktop entry. */
bool startsLikeAProgram (const char* head, size_t size, bool wholeFile) noexcept
{
    if (size >= 3 && std::memcmp (head, "\xef\xbb\xbf", 3) == 0)
    {
        head += 3;
        size -= 3;
    }

    const auto startsWith = [&] (const char* magic, size_t length)
    {
        return size >= length && std::memcmp (head, magic, length) == 0;
    };

    return startsWith ("#!", 2) || startsWith ("\x7f" "ELF", 4) || opensDesktopEntry (head, size, wholeFile);
}

/** The path to hand to the opener: the given absolute path resolved once (links, "..",
    "."), when it names a plain document. Refused: anything but a regular file, anything under
    /proc, /sys or /dev, a file with any execute bit, a ".desktop" file and a file whose start
    shows a script, a program or a desktop entry, since openers launch those rather than
    open them. */
std::optional<juce::String> resolveOpenableDocument (const juce::String& path)
{
    // "~" counts as absolute to juce::File but realpath would take it relative to the working folder.
    if (! juce::File::isAbsolutePath (path) || ! path.startsWithChar ('/'))
        return std::nullopt;

    std::unique_ptr<char, decltype (&std::free)> resolved (realpath (path.toRawUTF8(), nullptr), &std::free);

    if (resolved == nullptr || isInKernelFolder (resolved.get()))
        return std::nullopt;

    const auto resolvedPath = juce::String::fromUTF8 (resolved.get());

    if (path.endsWithIgnoreCase (".desktop") || resolvedPath.endsWithIgnoreCase (".desktop"))
        return std::nullopt;

    // The checks look at what is opened, not at what the name pointed to a moment ago.
    const int fd = open (resolved.get(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return std::nullopt;

    struct stat info {};
    bool openable = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;

    if (openable)
    {
        char head[headBytes];
        size_t size = 0;

        while (size < sizeof (head))
        {
            const auto got = pread (fd, head + size, sizeof (head) - size, (off_t) size);

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                openable = false;

            if (got <= 0)
                break;

            size += (size_t) got;
        }

        const bool wholeFile = size < sizeof (head) || (off_t) size >= info.st_size;
        openable = openable && ! startsLikeAProgram (head, size, wholeFile);
    }

    close (fd);

    if (! openable)
        return std::nullopt;

    return resolvedPath;
}

 #if JUCE_MAC

bool launchOpener (const juce::String& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init (&attributes);

    sigset_t noSignals, allSignals;
    sigemptyset (&noSignals);
    sigfillset (&allSignals);
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &allSignals);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program ("/usr/bin/open"), name ("open"), document (path.toStdString());
    char* argv[] = { name.data(), document.data(), nullptr };

    pid_t child = 0;
    const bool started = posix_spawn (&child, program.c_str(), &actions, &attributes, argv, environ) == 0;

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);

    // open hands the document to the system and exits at once: reap it.
    if (started)
        while (waitpid (child, nullptr, 0) < 0 && errno == EINTR) {}

    return started;
}

 #else

/** The first executable of that name in an absolute PATH entry; relative entries are skipped. */
std::string findProgram (const char* name)
{
    const char* searchPath = std::getenv ("PATH");
    const std::string entries (searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin");

    for (std::string::size_type start = 0; start <= entries.size();)
    {
        auto end = entries.find (':', start);

        if (end == std::string::npos)
            end = entries.size();

        const auto folder = entries.substr (start, end - start);
        start = end + 1;

        if (folder.empty() || folder[0] != '/')
            continue;

        const auto candidate = folder + "/" + name;
        struct stat info {};

        if (stat (candidate.c_str(), &info) == 0 && S_ISREG (info.st_mode) && access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }

    return {};
}

/** Starts program with the one argument, detached: a short-lived child forks the opener and
    exits at once, so the opener belongs to init and leaves no zombie here. A close-on-exec
    pipe reports whether the exec happened. */
bool startDetached (const std::string& program, const std::string& argument)
{
    // Everything is prepared before fork: the children only make async-signal-safe calls.
    std::string arg0 (program.substr (program.rfind ('/') + 1)), arg1 (argument);
    char* argv[] = { arg0.data(), arg1.data(), nullptr };
    const char* programPath = program.c_str();

    int report[2];

    if (pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = fork();

    if (child < 0)
    {
        close (report[0]);
        close (report[1]);
        return false;
    }

    if (child == 0)
    {
        close (report[0]);
        const pid_t opener = fork();

        if (opener == 0)
        {
            setsid();

            sigset_t noSignals;
            sigemptyset (&noSignals);
            sigprocmask (SIG_SETMASK, &noSignals, nullptr);

            struct sigaction defaultAction {};
            defaultAction.sa_handler = SIG_DFL;

            for (int sig = 1; sig < NSIG; ++sig)
                if (sig != SIGKILL && sig != SIGSTOP)
                    sigaction (sig, &defaultAction, nullptr);

            const int devNull = open ("/dev/null", O_RDONLY);

            if (devNull > 0)
            {
                dup2 (devNull, 0);
                close (devNull);
            }

            execv (programPath, argv);

            const int error = errno;
            if (write (report[1], &error, sizeof (error)) < 0) {}
            _exit (127);
        }

        if (opener < 0)
        {
            const int error = errno;
            if (write (report[1], &error, sizeof (error)) < 0) {}
        }

        _exit (0);
    }

    close (report[1]);

    int error = 0;
    ssize_t got;

    do
        got = read (report[0], &error, sizeof (error));
    while (got < 0 && errno == EINTR);

    close (report[0]);

    while (waitpid (child, nullptr, 0) < 0 && errno == EINTR) {}

    return got == 0;
}

bool launchOpener (const juce::String& path)
{
    const auto opener = findProgram ("xdg-open");
    return ! opener.empty() && startDetached (opener, path.toStdString());
}

 #endif
#endif
} // namespace

bool openDocument (const juce::String& path)
{
    const auto document = resolveOpenableDocument (path);

    if (! document)
        return false;

    if (auto launcher = currentTestLauncher())
        return (*launcher) (*document);

    return launchOpener (*document);
}

void setDocumentLauncherForTesting (DocumentLauncher launcher)
{
    auto replacement = launcher ? std::make_shared<const DocumentLauncher> (std::move (launcher)) : nullptr;
    const std::lock_guard<std::mutex> lock (launcherMutex);
    testLauncher = std::move (replacement);
}
} // namespace velk::platform
