#include "StoredDefaults.h"
#include "StrictUtf8.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <climits>
 #include <cstdio>
 #include <cstdlib>
 #include <cstring>
 #include <string>
 #include <vector>

 #include <dirent.h>
 #include <fcntl.h>
 #include <pwd.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <sys/types.h>
 #include <unistd.h>
#endif

namespace velk::platform
{
namespace
{
const char* const storePrefix = "HKEY_CURRENT_USER\\Software\\Velk-sonic\\";

bool isSafeComponent (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.getNumBytesAsUTF8() > 255)
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x20 || c == 0x7f || c == '/')
            return false;
    }

    return true;
}

/** The key's components followed by the value name, or nothing when the path is not a
    well-formed value path inside our part of the store. */
juce::StringArray splitValuePath (const juce::String& valuePath)
{
    if (! valuePath.startsWithIgnoreCase (storePrefix))
        return {};

    juce::StringArray parts;
    auto rest = valuePath.substring ((int) std::char_traits<char>::length (storePrefix));

    for (;;)
    {
        const auto sep = rest.indexOfChar ('\\');
        parts.add (sep < 0 ? rest : rest.substring (0, sep));

        if (sep < 0)
            break;

        rest = rest.substring (sep + 1);
    }

    if (parts.size() < 2)
        return {};

    for (auto& part : parts)
        if (! isSafeComponent (part))
            return {};

    return parts;
}
} // namespace

#if JUCE_WINDOWS

juce::String readStoredValue (const juce::String& valuePath, const juce::String& defaultText)
{
    if (splitValuePath (valuePath).isEmpty())
        return defaultText;

    return juce::WindowsRegistry::getValue (valuePath, defaultText);
}

void writeStoredValue (const juce::String& valuePath, const juce::String& text)
{
    if (! splitValuePath (valuePath).isEmpty())
        juce::WindowsRegistry::setValue (valuePath, text);
}

#else

namespace
{
const char* const storeFolderName = "Velk-sonic";

// Plain POSIX calls throughout: JUCE's file helpers assert on the failures we expect here.
juce::CriticalSection& writeLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::string configRoot()
{
    if (auto* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return xdg;

    if (auto* home = std::getenv ("HOME"); home != nullptr && home[0] == '/')
        return std::string (home) + "/.config";

    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];

    if (getpwuid_r (getuid(), &entry, buffer, sizeof (buffer), &found) == 0 && found != nullptr
        && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return std::string (found->pw_dir) + "/.config";

    return {};
}

/** The entry of folder whose name equals name ignoring case, or "" when there is none.
    Of several such entries the byte-wise smallest wins, so every caller agrees. */
std::string findEntry (const std::string& folder, const juce::String& name)
{
    auto* dir = opendir (folder.c_str());

    if (dir == nullptr)
        return {};

    std::string best;

    while (auto* entry = readdir (dir))
    {
        const char* entryName = entry->d_name;

        if (std::strcmp (entryName, ".") == 0 || std::strcmp (entryName, "..") == 0)
            continue;

        if (! juce::CharPointer_UTF8::isValidString (entryName, INT_MAX))
            continue;

        if (juce::String::fromUTF8 (entryName).equalsIgnoreCase (name)
            && (best.empty() || best.compare (entryName) > 0))
            best = entryName;
    }

    closedir (dir);
    return best;
}

bool makeFolders (const std::string& path)
{
    struct stat info {};

    if (stat (path.c_str(), &info) == 0)
        return S_ISDIR (info.st_mode);

    for (std::string::size_type pos = 1; pos <= path.size(); ++pos)
    {
        if (pos < path.size() && path[pos] != '/')
            continue;

        const auto prefix = path.substr (0, pos);

        if (mkdir (prefix.c_str(), 0700) != 0 && (stat (prefix.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode)))
            return false;
    }

    return stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}

/** Finds the child folder ignoring case, creating it with the given spelling when missing. */
bool enterOrCreate (std::string& folder, const juce::String& name)
{
    auto existing = findEntry (folder, name);

    if (existing.empty())
    {
        const auto created = folder + "/" + name.toStdString();

        // Another process may have just made it (under any spelling): look again.
        if (mkdir (created.c_str(), 0777) != 0 && errno != EEXIST)
            return false;

        existing = findEntry (folder, name);

        if (existing.empty())
            return false;
    }

    folder += "/" + existing;
    return true;
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        data += written;
        size -= (size_t) written;
    }

    return true;
}

/** The whole file when it is a regular file of at most maxStoredValueBytes bytes; reads no
    more than one byte past that, however long the file is or grows. */
bool readAll (const std::string& path, std::string& contents)
{
    // Non-blocking so a FIFO in the value's place cannot hang the caller.
    const int fd = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= (off_t) maxStoredValueBytes;

    char buffer[maxStoredValueBytes + 1];
    size_t size = 0;

    while (ok)
    {
        const auto got = ::read (fd, buffer + size, sizeof (buffer) - size);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
        {
            ok = got == 0;
            break;
        }

        size += (size_t) got;

        // A byte past the limit: the file grew since it was measured.
        if (size == sizeof (buffer))
            ok = false;
    }

    close (fd);

    if (ok)
        contents.assign (buffer, size);

    return ok;
}

const char* const temporaryPrefix = ".velk-tmp-";

/** Removes the temporaries in folder that no writer holds: a writer keeps its temporary
    locked until it has renamed it into place, so an unlocked one was left by a writer that
    died. */
void removeStaleTemporaries (const std::string& folder)
{
    auto* dir = opendir (folder.c_str());

    if (dir == nullptr)
        return;

    std::vector<std::string> candidates;

    while (auto* entry = readdir (dir))
        if (std::strncmp (entry->d_name, temporaryPrefix, std::strlen (temporaryPrefix)) == 0)
            candidates.push_back (folder + "/" + entry->d_name);

    closedir (dir);

    for (auto& path : candidates)
    {
        const int fd = open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (fd < 0)
            continue;

        struct stat held {}, named {};

        if (flock (fd, LOCK_EX | LOCK_NB) == 0 && fstat (fd, &held) == 0 && S_ISREG (held.st_mode)
            && lstat (path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            unlink (path.c_str());

        close (fd);
    }
}

enum class WriteResult
{
    done,
    failed,
    temporaryLost
};

/** Writes bytes to a locked temporary beside target, syncs it and renames it over target, so
    readers see the old or the new text, whole. */
WriteResult replaceValueFile (const std::string& folder, const std::string& target, const std::string& bytes)
{
    auto temporary = folder + "/" + temporaryPrefix + "XXXXXX";
    const int fd = mkostemp (temporary.data(), O_CLOEXEC);

    if (fd < 0)
        return WriteResult::failed;

    int locked;

    do
        locked = flock (fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);

    const bool written = locked == 0 && writeAll (fd, bytes.data(), bytes.size()) && fsync (fd) == 0;
    auto result = WriteResult::done;

    if (! written)
        result = WriteResult::failed;
    else if (std::rename (temporary.c_str(), target.c_str()) != 0)
        result = errno == ENOENT ? WriteResult::temporaryLost : WriteResult::failed;

    if (result != WriteResult::done)
        unlink (temporary.c_str());

    // Closing releases the lock, only once the temporary has its final name.
    close (fd);
    return result;
}
} // namespace

juce::String readStoredValue (const juce::String& valuePath, const juce::String& defaultText)
{
    const auto parts = splitValuePath (valuePath);
    auto folder = configRoot();

    if (parts.isEmpty() || folder.empty())
        return defaultText;

    auto found = findEntry (folder, storeFolderName);

    for (int i = 0; ! found.empty() && i < parts.size(); ++i)
    {
        folder += "/" + found;
        found = findEntry (folder, parts[i]);
    }

    std::string contents;

    if (found.empty() || ! readAll (folder + "/" + found, contents))
        return defaultText;

    // Our own writes only ever hold UTF-8 without NULs; anything else is not a value of ours.
    if (! isStrictUtf8 (contents.data(), contents.size()))
        return defaultText;

    return juce::String::fromUTF8 (contents.data(), (int) contents.size());
}

void writeStoredValue (const juce::String& valuePath, const juce::String& text)
{
    const auto parts = splitValuePath (valuePath);
    auto folder = configRoot();

    if (parts.isEmpty() || folder.empty())
        return;

    const juce::ScopedLock sl (writeLock());

    if (! makeFolders (folder) || ! enterOrCreate (folder, storeFolderName))
        return;

    for (int i = 0; i < parts.size() - 1; ++i)
        if (! enterOrCreate (folder, parts[i]))
            return;

    const auto& valueName = parts[parts.size() - 1];
    auto targetName = findEntry (folder, valueName);

    if (targetName.empty())
        targetName = valueName.toStdString();

    removeStaleTemporaries (folder);

    const auto target = folder + "/" + targetName;
    const auto bytes = text.toStdString();

    // Writing the text the value already holds would leave the same file: skip it.
    std::string current;

    if (readAll (target, current) && current == bytes)
        return;

    // A cleaner in another process may take a temporary in the moment before it is locked;
    // the rename then fails and the write starts again.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (replaceValueFile (folder, target, bytes) != WriteResult::temporaryLost)
            return;
}

#endif
} // namespace velk::platform
