#include "DocumentOpener.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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
 #if JUCE_LINUX
  #include <sys/vfs.h>
 #endif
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

/** Whether the open file lies on one of the kernel's own file systems, wherever it is
    mounted: processes, devices, the kernel's objects and settings. */
bool isOnKernelFileSystem (int fd) noexcept
{
   #if JUCE_LINUX
    struct statfs info {};

    if (fstatfs (fd, &info) != 0)
        return true;

    // The magic numbers of <linux/magic.h>.
    for (const unsigned long magic : { 0x9fa0ul,         // proc
                                       0x62656572ul,     // sysfs
                                       0x1cd1ul,         // devpts
                                       0x64626720ul,     // debugfs
                                       0x74726163ul,     // tracefs
                                       0x73636673ul,     // securityfs
                                       0x27e0ebul,       // cgroup
                                       0x63677270ul,     // cgroup2
                                       0xcafe4a11ul,     // bpf
                                       0x62656570ul,     // configfs
                                       0x6165676cul,     // pstore
                                       0xde5e81e4ul,     // efivarfs
                                       0x42494e4dul,     // binfmt_misc
                                       0x65735543ul,     // fusectl
                                       0xf97cff8cul,     // selinuxfs
                                       0x43415d53ul,     // smackfs
                                       0x6e736673ul })   // nsfs
        if ((unsigned long) info.f_type == magic)
            return true;
   #else
    juce::ignoreUnused (fd);
   #endif

    return false;
}

/** How much of a file's start the content checks read. */
constexpr size_t headBytes = 4096;

bool isAsciiSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/** Whether the text's first line that is neither blank nor a comment opens a desktop entry,
    as desktop-entry parsers read it: a "[Desktop Entry]", "[KDE Desktop Entry]" or
    "[Desktop Action ...]" group. When the head ends before that line shows, the file counts as
    one unless the head is the whole file. */
bool opensDesktopEntry (const char* text, size_t size, bool wholeFile) noexcept
{
    static constexpr const char* groups[] = { "[Desktop Entry]", "[KDE Desktop Entry]", "[Desktop Action" };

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

        for (const char* group : groups)
        {
            const auto groupLength = std::strlen (group);

            if (available < groupLength ? ! wholeFile && std::memcmp (text + i, group, available) == 0
                                        : std::memcmp (text + i, group, groupLength) == 0)
                return true;
        }

        return false;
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

/** Reads up to size bytes at offset, retrying interrupted reads; -1 on an error. */
ssize_t readAt (int fd, char* buffer, size_t size, off_t offset) noexcept
{
    size_t done = 0;

    while (done < size)
    {
        const auto got = pread (fd, buffer + done, size - done, offset + (off_t) done);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return -1;

        if (got == 0)
            break;

        done += (size_t) got;
    }

    return (ssize_t) done;
}

bool writeEvery (int fd, const char* data, size_t size) noexcept
{
    while (size > 0)
    {
        const auto put = write (fd, data, size);

        if (put < 0 && errno == EINTR)
            continue;

        if (put <= 0)
            return false;

        data += put;
        size -= (size_t) put;
    }

    return true;
}

/** The most a document may hold to be copied and opened. */
constexpr off_t mostDocumentBytes = off_t (1) << 30;

/** A folder only this user reaches, for the copies handed to the opener: "velk-documents-<uid>"
    under $XDG_RUNTIME_DIR when that is an absolute folder of ours that nobody else reaches,
    else under $TMPDIR or /tmp. The folder must be ours, a real folder and closed to everyone
    else; when the name is taken by anything else a fresh folder is made beside it. Returns
    the folder's path and an open descriptor of it, or a descriptor of -1. */
std::pair<std::string, int> openPrivateFolder()
{
    const auto isOursAlone = [] (const struct stat& info)
    {
        return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    };

    std::string base = "/tmp";

    if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    {
        struct stat info {};

        if (stat (runtime, &info) == 0 && isOursAlone (info))
            base = runtime;
    }
    else if (const char* temporary = std::getenv ("TMPDIR"); temporary != nullptr && temporary[0] == '/')
    {
        base = temporary;
    }

    const auto openFolder = [&] (const std::string& folder)
    {
        const int fd = open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};

        if (fd >= 0 && (fstat (fd, &info) != 0 || ! isOursAlone (info)))
        {
            close (fd);
            return -1;
        }

        return fd;
    };

    const auto folder = base + "/velk-documents-" + std::to_string ((unsigned long) geteuid());

    if (mkdir (folder.c_str(), 0700) == 0 || errno == EEXIST)
        if (const int fd = openFolder (folder); fd >= 0)
            return { folder, fd };

    std::string fresh = base + "/velk-documents-XXXXXX";

    if (mkdtemp (fresh.data()) == nullptr)
        return { {}, -1 };

    return { fresh, openFolder (fresh) };
}

/** Copies the checked file, through its open descriptor, into the private folder under its
    own name, so the opener sees its type; the checked head is written as it was checked.
    The copy is made under a passing name and renamed into place. Returns the copy's path. */
std::optional<std::string> copyToPrivateFolder (int fd, const std::string& name, const char* head, size_t headSize)
{
    const auto [folder, folderFd] = openPrivateFolder();

    if (folderFd < 0)
        return std::nullopt;

    static std::atomic<unsigned> copies { 0 };
    const auto passing = ".copy-" + std::to_string ((long) getpid()) + "-" + std::to_string (copies++);
    const int out = openat (folderFd, passing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool copied = out >= 0 && writeEvery (out, head, headSize);

    if (copied)
    {
        std::unique_ptr<char[]> buffer (new char[1 << 16]);
        off_t offset = (off_t) headSize;

        for (;;)
        {
            const auto got = readAt (fd, buffer.get(), 1 << 16, offset);

            if (got < 0 || offset + got > mostDocumentBytes || ! writeEvery (out, buffer.get(), (size_t) got))
            {
                copied = false;
                break;
            }

            if (got == 0)
                break;

            offset += got;
        }
    }

    if (out >= 0 && close (out) != 0)
        copied = false;

    copied = copied && renameat (folderFd, passing.c_str(), folderFd, name.c_str()) == 0;

    if (! copied && out >= 0)
        unlinkat (folderFd, passing.c_str(), 0);

    close (folderFd);

    if (! copied)
        return std::nullopt;

    return folder + "/" + name;
}

/** What to hand to the opener: a private copy of the document the given absolute path names,
    resolved once (links, "..", "."), when it names a plain document. The checks look at the
    file as opened, and the copy is made from that open file, so whoever can change the
    document's folder cannot swap anything in after the checks. Refused: anything but a
    regular file, anything under /proc, /sys or /dev or on one of the kernel's file systems
    wherever it is mounted, a file with any execute bit, a ".desktop" file and a file whose
    start shows a script, a program or a desktop entry, since openers launch those rather
    than open them. */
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

    const int fd = open (resolved.get(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return std::nullopt;

    struct stat info {};
    bool openable = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0
                    && info.st_size <= mostDocumentBytes && ! isOnKernelFileSystem (fd);

    char head[headBytes];
    size_t size = 0;

    if (openable)
    {
        const auto got = readAt (fd, head, sizeof (head), 0);
        openable = got >= 0;
        size = got > 0 ? (size_t) got : 0;
    }

    const bool wholeFile = size < sizeof (head) || (off_t) size >= info.st_size;
    openable = openable && ! startsLikeAProgram (head, size, wholeFile);

    std::optional<std::string> copy;

    if (openable)
    {
        const std::string resolvedName (resolved.get());
        copy = copyToPrivateFolder (fd, resolvedName.substr (resolvedName.rfind ('/') + 1), head, size);
    }

    close (fd);

    if (! copy)
        return std::nullopt;

    return juce::String::fromUTF8 (copy->c_str());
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
