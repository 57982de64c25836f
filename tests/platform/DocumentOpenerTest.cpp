/*
 * Tests openDocument, which must hand a launcher a private copy of a document, and must refuse
 * paths that are not documents or that something would run. Each test runs in a fresh temporary
 * folder that is also its working folder. XDG_RUNTIME_DIR points at an owner-only folder inside
 * it. The launcher is replaced by a hook that records each path and returns launcherResult. Tests
 * that clear the hook put a shell script named xdg-open first on PATH, which records or logs what
 * it gets. copyProblem is the check shared by every path that reaches a launcher. TearDown
 * restores PATH, XDG_RUNTIME_DIR and the working folder, then removes the test folder.
 */
#include "platform/DocumentOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <atomic>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using velk::platform::openDocument;
using velk::platform::setDocumentLauncherForTesting;

// Spaces, quotes and shell syntax that would run commands if a shell ever saw the name.
const std::string hostileName = "man ual; touch injected1 & $(touch injected2) `touch injected3` 'q\" | > x.pdf";

// A desktop entry, which an opener would launch rather than open.
const char* const desktopEntry = "[Desktop Entry]\nType=Application\nName=Manual\nExec=touch ran\n";

void putFile (const fs::path& file, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of the statement. The bytes are therefore
    // flushed and the file closed before the caller goes on.
    std::ofstream (file, std::ios::binary) << bytes;
}

std::string fileBytes (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool waitFor (const fs::path& file, std::chrono::seconds limit = std::chrono::seconds (10))
{
    // Polls every 10 ms. It returns false once the limit, 10 seconds by default, has passed with
    // the file still absent.
    const auto deadline = std::chrono::steady_clock::now() + limit;

    while (! fs::exists (file))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return true;
}

/** What is wrong with the path the opener got for a document: it must be a private copy of
    the document under the document's own name, with the same bytes and no execute bit, in a
    folder of ours that nobody else reaches. Empty when all holds. */
std::string copyProblem (const fs::path& opened, const fs::path& document)
{
    // canonical resolves links, . and .., so a link to target.pdf must be copied under the name
    // target.pdf.
    const auto original = fs::canonical (document);
    if (opened == original)
        return "the document itself was handed on, not a copy";
    if (opened.filename() != original.filename())
        return "copy named " + opened.filename().string() + ", not " + original.filename().string();
    if (fileBytes (opened) != fileBytes (original))
        return "copy holds other bytes";

    // lstat is used rather than stat, so a link in place of the copy fails S_ISREG. 0111 is any
    // execute bit. 077 is any group or other permission on the folder, which must also belong to
    // the effective user.
    struct stat file {}, folder {};
    if (lstat (opened.c_str(), &file) != 0 || ! S_ISREG (file.st_mode) || (file.st_mode & 0111) != 0)
        return "copy is not a plain file without execute bits";
    if (lstat (opened.parent_path().c_str(), &folder) != 0 || ! S_ISDIR (folder.st_mode) || folder.st_uid != geteuid()
        || (folder.st_mode & 077) != 0)
        return "copy's folder is not ours alone";
    return {};
}

class DocumentOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's and creates the folder with owner-only access.
        char pattern[] = "/tmp/velk-opener-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        dir = pattern;
        savedCwd = fs::current_path();
        // Relative paths resolve here. Files that a leaked touch would create also land where the
        // tests look for them.
        fs::current_path (dir);

        if (auto* path = std::getenv ("PATH"))
            savedPath = path;

        // The copies handed to the opener go to the test's own runtime folder.
        if (auto* runtime = std::getenv ("XDG_RUNTIME_DIR"))
            savedRuntime = runtime;
        fs::create_directory (dir / "runtime");
        // This gives an owner-only mode, which copyProblem's folder check requires of the copy's
        // folder.
        fs::permissions (dir / "runtime", fs::perms::owner_all);
        setenv ("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);

        // The hook records each path it is handed and answers with launcherResult, so these tests
        // see every launch without starting a program.
        setDocumentLauncherForTesting ([this] (const juce::String& path)
        {
            launched.push_back (path.toStdString());
            return launcherResult;
        });
    }

    void TearDown() override
    {
        setDocumentLauncherForTesting ({});

        if (savedPath)
            setenv ("PATH", savedPath->c_str(), 1);
        else
            unsetenv ("PATH");

        if (savedRuntime)
            setenv ("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        else
            unsetenv ("XDG_RUNTIME_DIR");

        // The working folder lies inside dir, so the test leaves it before dir is removed.
        fs::current_path (savedCwd);
        fs::remove_all (dir);
    }

    fs::path dir, savedCwd;
    std::optional<std::string> savedPath, savedRuntime;
    // Every path handed to the hook, in order.
    std::vector<std::string> launched;
    // What the hook returns. ReportsWhatTheLauncherReports sets it to false.
    bool launcherResult = true;
};

TEST_F (DocumentOpenerTest, OpensOnlyAbsolutePathsToRegularFiles)
{
    struct Case
    {
        const char* what;
        std::string (*make) (const fs::path& dir); // returns the path to open
        bool opens;
    };

    const std::vector<Case> cases {
        { "regular file", [] (const fs::path& d) { putFile (d / "manual.pdf", "%PDF"); return (d / "manual.pdf").string(); }, true },
        { "shell metacharacters", [] (const fs::path& d) { putFile (d / hostileName, "%PDF"); return (d / hostileName).string(); }, true },
        { "name ending in spaces", [] (const fs::path& d) { putFile (d / " manual .pdf  ", "%PDF"); return (d / " manual .pdf  ").string(); }, true },
        { "link to a regular file", [] (const fs::path& d)
          {
              putFile (d / "target.pdf", "%PDF");
              fs::create_symlink (d / "target.pdf", d / "link.pdf");
              return (d / "link.pdf").string();
          }, true },
        { "relative path", [] (const fs::path& d) { putFile (d / "manual.pdf", "%PDF"); return std::string ("manual.pdf"); }, false },
        { "dot-relative path", [] (const fs::path& d) { putFile (d / "manual.pdf", "%PDF"); return std::string ("./manual.pdf"); }, false },
        { "tilde path", [] (const fs::path& d)
          {
              fs::create_directory (d / "~");
              putFile (d / "~" / "manual.pdf", "%PDF");
              return std::string ("~/manual.pdf");
          }, false },
        { "missing file", [] (const fs::path& d) { return (d / "missing.pdf").string(); }, false },
        { "directory", [] (const fs::path& d) { fs::create_directory (d / "folder.pdf"); return (d / "folder.pdf").string(); }, false },
        { "link to a directory", [] (const fs::path& d)
          {
              fs::create_directory (d / "folder");
              fs::create_symlink (d / "folder", d / "folder-link");
              return (d / "folder-link").string();
          }, false },
        { "fifo", [] (const fs::path& d)
          {
              EXPECT_EQ (mkfifo ((d / "pipe.pdf").c_str(), 0600), 0);
              return (d / "pipe.pdf").string();
          }, false },
        { "device", [] (const fs::path&) { return std::string ("/dev/null"); }, false },
        { "file with a trailing slash", [] (const fs::path& d) { putFile (d / "manual.pdf", "%PDF"); return (d / "manual.pdf").string() + "/"; }, false },
        { "empty path", [] (const fs::path&) { return std::string(); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The index comes from the case's place in the vector. case-1 is therefore the shell
        // metacharacters case, whose folder is checked for markers after the loop.
        const auto caseDir = dir / ("case-" + std::to_string (&c - cases.data()));
        fs::create_directory (caseDir);
        // Each case runs in its own folder, so relative cases resolve against it and a leaked
        // touch would write there.
        fs::current_path (caseDir);

        const auto path = c.make (caseDir);
        launched.clear();

        // fromUTF8 with an explicit length keeps every byte of the name, including its quotes and
        // trailing spaces. The empty case passes length 0.
        EXPECT_EQ (openDocument (juce::String::fromUTF8 (path.data(), (int) path.size())), c.opens);

        // The launcher gets a copy of the resolved file under its name: the link's target's, never the link's.
        ASSERT_EQ (launched.size(), c.opens ? 1u : 0u);
        if (c.opens)
        {
            // For the link case the expected name is target.pdf, since copyProblem compares
            // against the canonical path.
            EXPECT_EQ (copyProblem (launched[0], path), "");
        }
    }

    // touch in the hostile name would create these markers in the working folder, which was case-1
    // while that case ran.
    for (auto* marker : { "injected1", "injected2", "injected3" })
        EXPECT_FALSE (fs::exists (dir / "case-1" / marker)) << marker;
}

TEST_F (DocumentOpenerTest, ReportsWhatTheLauncherReports)
{
    putFile (dir / "manual.pdf", "%PDF");
    // The document is valid, so the launcher is still called once. The false result comes only
    // from the hook.
    launcherResult = false;

    EXPECT_FALSE (openDocument ((dir / "manual.pdf").string()));
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (copyProblem (launched[0], dir / "manual.pdf"), "");
}

#if JUCE_LINUX || JUCE_BSD

/** A stand-in for xdg-open: records its arguments, NUL-separated, then waits for "release". */
void installFakeOpener (const fs::path& bin, const fs::path& record)
{
    fs::create_directories (bin);
    const auto script = bin / "xdg-open";
    // The count and the arguments go to a .tmp file first and are renamed into place, so waitFor
    // sees the record only once it is whole. The script then waits up to 400 rounds of 0.05 s, 20
    // seconds in all, for the release file before touching the finished marker.
    putFile (script,
             "#!/bin/sh\n"
             "printf '%s\\n' \"$#\" > '" + record.string() + ".tmp'\n"
             "printf '%s\\000' \"$@\" >> '" + record.string() + ".tmp'\n"
             "mv '" + record.string() + ".tmp' '" + record.string() + "'\n"
             "i=0\n"
             "while [ ! -e '" + record.string() + ".release' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
             ": > '" + record.string() + ".finished'\n");
    fs::permissions (script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

std::vector<std::string> recordedArguments (const fs::path& record)
{
    const auto bytes = fileBytes (record);
    // The first line is the count printed from $#. Each argument after it ends in a NUL, so quotes
    // or spaces inside a name cannot split it.
    const auto firstLine = bytes.find ('\n');
    std::vector<std::string> arguments;

    for (auto start = firstLine + 1; start < bytes.size();)
    {
        const auto end = bytes.find ('\0', start);
        arguments.push_back (bytes.substr (start, end - start));
        start = end + 1;
    }

    // The printed count must match the number of arguments parsed, which catches an argument lost
    // or split.
    EXPECT_EQ (bytes.substr (0, firstLine), std::to_string (arguments.size()));
    return arguments;
}

TEST_F (DocumentOpenerTest, DesktopOpenerGetsThePathAsOneArgumentAndNothingRuns)
{
    // Clearing the hook lets openDocument reach the xdg-open found on PATH, which here is the fake
    // one.
    setDocumentLauncherForTesting ({});

    const auto record = dir / "opened";
    installFakeOpener (dir / "bin", record);
    // The fake bin folder goes first. If PATH was unset, the usual system folders follow it
    // instead.
    setenv ("PATH", ((dir / "bin").string() + ":" + savedPath.value_or ("/usr/bin:/bin")).c_str(), 1);

    const auto document = dir / hostileName;
    putFile (document, "%PDF\n");

    ASSERT_TRUE (openDocument (document.string()));

    // Nothing of ours is left to reap: the opener was handed off, not made our child.
    int status = 0;
    // waitpid with -1 and WNOHANG returns 0 while any child of ours exists and -1 with ECHILD when
    // there is none. So the opener, still waiting for its release, is not our child.
    EXPECT_EQ (waitpid (-1, &status, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);

    ASSERT_TRUE (waitFor (record));
    const auto arguments = recordedArguments (record);
    ASSERT_EQ (arguments.size(), 1u);
    // Exactly one argument means the hostile name reached the opener as a single path, not split
    // apart.
    EXPECT_EQ (copyProblem (arguments[0], document), "");

    // openDocument returned while the opener was still running.
    EXPECT_FALSE (fs::exists (record.string() + ".finished"));
    putFile (record.string() + ".release", "");
    EXPECT_TRUE (waitFor (record.string() + ".finished"));

    for (auto* marker : { "injected1", "injected2", "injected3" })
        EXPECT_FALSE (fs::exists (dir / marker)) << marker;
}

/** A stand-in for xdg-open that appends its one argument to a log, one line per call. */
void installLoggingOpener (const fs::path& bin, const fs::path& log)
{
    fs::create_directories (bin);
    const auto script = bin / "xdg-open";
    // Each call appends its first argument as one line, so the log lists every path handed on, in
    // order.
    putFile (script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.string() + "'\n");
    fs::permissions (script, fs::perms::owner_all);
}

std::vector<std::string> logLines (const fs::path& log)
{
    std::istringstream in (fileBytes (log));
    std::vector<std::string> lines;
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return lines;
}

bool waitForLines (const fs::path& log, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    // Rereads the whole log every 10 ms until it has count lines or 10 seconds pass.
    while (logLines (log).size() < count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}

// Whatever a desktop opener would launch rather than open never reaches it; a document
// reaches it as a private copy under its resolved name.
TEST_F (DocumentOpenerTest, OnlyPlainDocumentsReachTheDesktopOpenerResolved)
{
    setDocumentLauncherForTesting ({});
    const auto log = dir / "opened.log";
    installLoggingOpener (dir / "bin", log);
    setenv ("PATH", ((dir / "bin").string() + ":" + savedPath.value_or ("/usr/bin:/bin")).c_str(), 1);

    const auto docs = dir / "docs";
    fs::create_directories (docs);
    const auto executable = [] (const fs::path& file, fs::perms bits)
    {
        // The mode is replaced, not added to: owner read and write plus only the bits given.
        fs::permissions (file, fs::perms::owner_read | fs::perms::owner_write | bits);
    };

    // Files a case makes outside the test folder, removed at the end.
    std::vector<fs::path> madeElsewhere;
    // The deleter removes those files whenever the test returns, including a return through a
    // failed ASSERT.
    const std::unique_ptr<std::vector<fs::path>, void (*) (std::vector<fs::path>*)> removeMadeElsewhere (
        &madeElsewhere, [] (std::vector<fs::path>* made) { for (auto& f : *made) fs::remove (f); });

    struct Case
    {
        const char* what;
        std::function<fs::path (const fs::path& d)> make; // the path to open
        bool opens;
    };

    // A case that opens a file of these bytes made in its folder.
    const auto file = [] (const char* name, std::string bytes)
    {
        // name and bytes are copied into the returned callable, so it outlives the call to file.
        return [=] (const fs::path& d)
        {
            putFile (d / name, bytes);
            return d / name;
        };
    };

    const std::vector<Case> cases {
        { "a program", [] (const fs::path&) { return fs::path ("/usr/bin/id"); }, false },
        { "an executable script", [&] (const fs::path& d)
          {
              putFile (d / "run.pdf", "#!/bin/sh\n: > ran\n");
              executable (d / "run.pdf", fs::perms::owner_exec);
              return d / "run.pdf";
          }, false },
        { "a link to a program", [] (const fs::path& d) { fs::create_symlink ("/usr/bin/id", d / "id.pdf"); return d / "id.pdf"; }, false },
        { "a link to an executable script", [&] (const fs::path& d)
          {
              putFile (d / "tool", "#!/bin/sh\n");
              executable (d / "tool", fs::perms::owner_exec);
              fs::create_symlink (d / "tool", d / "tool.pdf");
              return d / "tool.pdf";
          }, false },
        { "an executable desktop file", [&] (const fs::path& d)
          {
              putFile (d / "manual.desktop", "[Desktop Entry]\nType=Application\nExec=touch ran\n");
              executable (d / "manual.desktop", fs::perms::owner_exec);
              return d / "manual.desktop";
          }, false },
        { "a desktop file without execute bits", [] (const fs::path& d)
          {
              putFile (d / "Manual.DESKTOP", "[Desktop Entry]\nType=Application\nExec=touch ran\n");
              return d / "Manual.DESKTOP";
          }, false },
        { "a link named like a document to a desktop file", [] (const fs::path& d)
          {
              putFile (d / "entry.desktop", "[Desktop Entry]\n");
              fs::create_symlink (d / "entry.desktop", d / "entry.pdf");
              return d / "entry.pdf";
          }, false },
        { "a script without execute bits", [] (const fs::path& d) { putFile (d / "script.pdf", "#!/bin/sh\n"); return d / "script.pdf"; }, false },
        { "group execute bit only", [&] (const fs::path& d)
          {
              putFile (d / "group.pdf", "%PDF");
              executable (d / "group.pdf", fs::perms::group_exec);
              return d / "group.pdf";
          }, false },
        { "others execute bit only", [&] (const fs::path& d)
          {
              putFile (d / "others.pdf", "%PDF");
              executable (d / "others.pdf", fs::perms::others_exec);
              return d / "others.pdf";
          }, false },
        { "a desktop entry named like a document", file ("app.desktop.pdf", desktopEntry), false },
        { "a desktop entry without an extension", file ("app-desktop-noext", desktopEntry), false },
        { "a desktop entry named as a backup", file ("app.desktop~", desktopEntry), false },
        { "a desktop entry after comments and blank lines", file ("entry.txt", "# Manual\n\n   \n\t# indented\r\n\r\n" + std::string (desktopEntry)), false },
        { "a desktop entry with an indented group and CRLF lines", file ("entry.pdf", "  [Desktop Entry] \t\r\nType=Application\r\nExec=touch ran\r\n"), false },
        { "a desktop entry after a byte-order mark", file ("bom.pdf", "\xef\xbb\xbf" + std::string (desktopEntry)), false },
        { "a KDE desktop entry", file ("kde.pdf", "[KDE Desktop Entry]\nType=Application\nExec=touch ran\n"), false },
        { "a desktop action group after a comment", file ("action.pdf", "# actions\n[Desktop Action open]\nExec=touch ran\n"), false },
        { "a KDE desktop entry whose group line the head cuts", [] (const fs::path& d)
          {
              // The comment line is 1 + 4084 + 1 = 4086 bytes. Only the first 10 bytes of the
              // group line therefore fall within the first 4096.
              const auto comment = "#" + std::string (4096 - 10 - 2, '-') + "\n";
              putFile (d / "cut-kde.pdf", comment + "[KDE Desktop Entry]\nExec=touch ran\n");
              return d / "cut-kde.pdf";
          }, false },
        { "a desktop entry behind more comment lines than the head", [] (const fs::path& d)
          {
              // Ten-byte lines are added until the total passes 4096. That gives 410 lines, 4100
              // bytes, so the entry starts past the first 4096 bytes.
              std::string comments;
              while (comments.size() <= 4096)
                  comments += "# padding\n";
              putFile (d / "deep.pdf", comments + desktopEntry);
              return d / "deep.pdf";
          }, false },
        { "a desktop entry whose group line the head cuts", [] (const fs::path& d)
          {
              // 1 + 4086 + 1 = 4088 bytes of comment leave only the first 8 bytes of the group
              // line within the first 4096.
              const auto comment = "#" + std::string (4096 - 8 - 2, '-') + "\n";
              putFile (d / "cut.pdf", comment + desktopEntry);
              return d / "cut.pdf";
          }, false },
        { "a program without execute bits named like a document", [] (const fs::path& d)
          {
              // A real program's bytes, kept but stripped of every execute bit.
              fs::copy_file ("/usr/bin/id", d / "program.pdf");
              fs::permissions (d / "program.pdf", fs::perms::owner_read | fs::perms::owner_write);
              return d / "program.pdf";
          }, false },
        { "a script after a byte-order mark", file ("script.pdf", "\xef\xbb\xbf#!/bin/sh\n: > ran\n"), false },
        { "the process environment", [] (const fs::path&) { return fs::path ("/proc/self/environ"); }, false },
        { "a link named like a document to the process environment", [] (const fs::path& d)
          {
              fs::create_symlink ("/proc/self/environ", d / "environ.pdf");
              return d / "environ.pdf";
          }, false },
        { "a text file of the kernel", [] (const fs::path&) { return fs::path ("/proc/version"); }, false },
        { "a text file of the system's devices", [] (const fs::path&) { return fs::path ("/sys/devices/system/cpu/online"); }, false },
        { "a document in shared memory", [&] (const fs::path& d)
          {
              // The name takes the test folder's name, two levels above the case folder, so
              // different runs do not collide in /dev/shm. madeElsewhere removes the file at the
              // end.
              const auto shared = fs::path ("/dev/shm") / ("velk-opener-" + d.parent_path().parent_path().filename().string() + ".pdf");
              putFile (shared, "%PDF");
              madeElsewhere.push_back (shared);
              return shared;
          }, false },
        { "a document", [] (const fs::path& d) { putFile (d / "manual.pdf", "%PDF"); return d / "manual.pdf"; }, true },
        { "a document with a byte-order mark", file ("bom.txt", "\xef\xbb\xbfManual\n"), true },
        { "a byte-order mark alone", file ("bom-only.txt", "\xef\xbb\xbf"), true },
        { "a document that shows a desktop entry after its first line", file ("howto.txt", "How to write a launcher:\n[Desktop Entry]\nExec=...\n"), true },
        { "a document with another group first", file ("settings.ini", "[Desktop Entries]\n[Desktop Entry]\n"), true },
        { "a document that names the program format", file ("elf.txt", "ELF notes\n"), true },
        { "a document named like a desktop file in its middle", file ("desktop-manual.pdf", "%PDF"), true },
        { "comment lines filling exactly the head", [] (const fs::path& d)
          {
              // 256 lines of 16 bytes fill exactly 4096 bytes, so resize changes nothing.
              std::string comments;
              while (comments.size() < 4096)
                  comments += "# 1234567890123\n";
              comments.resize (4096);
              putFile (d / "comments.txt", comments);
              return d / "comments.txt";
          }, true },
        { "a long document", file ("long.pdf", "%PDF-1.4\n" + std::string (1 << 20, 'x')), true },
        { "an empty document", file ("empty.txt", ""), true },
        { "a one-byte document starting with #", file ("hash.txt", "#"), true },
        { "a document starting with # but not #!", file ("notes.md", "# Manual\n"), true },
        { "a link chain to a document", [] (const fs::path& d)
          {
              putFile (d / "real.pdf", "%PDF");
              // The first link is relative and resolves from its own folder. The second points at
              // the first, so two links lead to real.pdf.
              fs::create_symlink ("real.pdf", d / "first.pdf");
              fs::create_symlink (d / "first.pdf", d / "second.pdf");
              return d / "second.pdf";
          }, true },
        { "a path through .. and .", [] (const fs::path& d)
          {
              fs::create_directories (d / "sub");
              putFile (d / "up.pdf", "%PDF");
              // This path canonicalises to up.pdf in the case folder.
              return d / "sub" / ".." / "." / "up.pdf";
          }, true },
    };

    std::vector<std::string> expected;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto caseDir = docs / ("case-" + std::to_string (&c - cases.data()));
        fs::create_directory (caseDir);
        fs::current_path (caseDir);
        const auto path = c.make (caseDir);

        EXPECT_EQ (openDocument (path.string()), c.opens);

        if (c.opens)
        {
            // The log must show the resolved name, so the link chain is expected as real.pdf and
            // the .. path as up.pdf.
            expected.push_back (fs::canonical (path).filename().string());
            ASSERT_TRUE (waitForLines (log, expected.size()));
            EXPECT_EQ (copyProblem (logLines (log).back(), path), "");
        }

        // The scripts and desktop entries here write ran in the working folder, which is the case
        // folder.
        EXPECT_FALSE (fs::exists (caseDir / "ran"));
    }

    // A last document to open: anything refused above that still reached the opener would
    // have logged before it.
    putFile (docs / "last.pdf", "%PDF");
    ASSERT_TRUE (openDocument ((docs / "last.pdf").string()));
    expected.push_back ("last.pdf");
    ASSERT_TRUE (waitForLines (log, expected.size()));
    // The pause lets any late opener call append its line before the log is read for the last
    // time.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    std::vector<std::string> openedNames;
    for (const auto& line : logLines (log))
        openedNames.push_back (fs::path (line).filename().string());
    // Names are compared in order, so a refused case that still reached the opener shows up as an
    // extra entry.
    EXPECT_EQ (openedNames, expected);
}

// Whoever can write the document's folder swaps a script in place of the document and back,
// as fast as it can, while the document is opened again and again. The opener (a careless
// stand-in that runs whatever script or program it is given) only ever gets a copy of the
// document's bytes: never the script, never anything it would run.
TEST_F (DocumentOpenerTest, ASwapAfterTheChecksNeverReachesTheOpener)
{
    const auto folder = dir / "shared";
    fs::create_directories (folder);
    const auto document = folder / "manual.pdf";
    const std::string documentBytes = "%PDF-1.4\n" + std::string (3000, 'd');
    // The script, if run, writes ran in dir, which is checked after the loop.
    const std::string scriptBytes = "#!/bin/sh\n: > '" + (dir / "ran").string() + "'\n";
    putFile (document, documentBytes);

    int ran = 0, wrongBytes = 0;
    // The hook runs the path it gets if it starts with #! or is executable for us. It also counts
    // any copy whose bytes are not the document's.
    setDocumentLauncherForTesting ([&] (const juce::String& path)
    {
        const auto opened = path.toStdString();
        const auto bytes = fileBytes (opened);
        if (bytes != documentBytes)
            ++wrongBytes;
        if (bytes.rfind ("#!", 0) == 0 || access (opened.c_str(), X_OK) == 0)
        {
            ++ran;
            const std::string command = "/bin/sh '" + opened + "' 2>/dev/null";
            if (std::system (command.c_str()) != 0) {}
        }
        launched.push_back (opened);
        return true;
    });

    std::atomic<bool> stop { false };
    std::atomic<long> swaps { 0 };
    // Even rounds put the script in place with mode 0700, odd rounds the document with 0600. Each
    // is written under a temporary name and renamed over the document, so the path always names
    // one whole file or the other.
    std::thread writer ([&]
    {
        for (unsigned i = 0; ! stop.load(); ++i)
        {
            const bool script = i % 2 == 0;
            const auto passing = folder / (script ? "script.tmp" : "document.tmp");
            putFile (passing, script ? scriptBytes : documentBytes);
            fs::permissions (passing, script ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
            std::error_code ignored;
            fs::rename (passing, document, ignored);
            ++swaps;
        }
    });

    // At least this many opens, and as many swaps meanwhile.
    constexpr int tries = 400;
    int opened = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    // Opens continue until there have been at least 400 opens and 400 swaps, or until 20 seconds
    // pass.
    for (int i = 0; (i < tries || swaps.load() < tries) && std::chrono::steady_clock::now() < deadline; ++i)
        opened += openDocument (document.string()) ? 1 : 0;

    stop = true;
    writer.join();

    EXPECT_EQ (ran, 0);
    EXPECT_EQ (wrongBytes, 0);
    EXPECT_FALSE (fs::exists (dir / "ran"));
    // The hook always returns true, so each successful open must match exactly one launcher call
    // and each refusal none.
    EXPECT_EQ ((int) launched.size(), opened);
    EXPECT_GE (swaps.load(), tries) << "the writer hardly ran";
    EXPECT_GT (opened, 0);

    // Once the swaps stop the document still opens.
    putFile (document, documentBytes);
    fs::permissions (document, fs::perms::owner_read | fs::perms::owner_write);
    launched.clear();
    ASSERT_TRUE (openDocument (document.string()));
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (copyProblem (launched[0], document), "");
    // Records in the test's output how many opens succeeded during the swaps.
    RecordProperty ("opened_while_swapping", opened);
}

// A file of the kernel's own file systems is refused by what it lies on, not only by where:
// the process file system mounted in a folder of the test's (in a user namespace of its own)
// opens nothing. Skipped where the system lets no user namespace mount it.
TEST_F (DocumentOpenerTest, RefusesTheKernelsFileSystemsWhereverMounted)
{
    // Set only for the inner run below, and it names the folder where the process file system was
    // just mounted.
    if (const char* mount = std::getenv ("VELK_OPENER_PROC_MOUNT"))
    {
        for (const char* name : { "version", "self/environ", "self/status", "cpuinfo" })
        {
            SCOPED_TRACE (name);
            const auto file = fs::path (mount) / name;
            ASSERT_TRUE (fs::exists (file));
            EXPECT_FALSE (openDocument (file.string()));
        }
        // None of the four files reached the hook, yet a real document still opens in the same
        // namespace.
        EXPECT_TRUE (launched.empty());
        putFile (dir / "manual.pdf", "%PDF");
        EXPECT_TRUE (openDocument ((dir / "manual.pdf").string()));
        return;
    }

    // The outer run uses unshare for a new user namespace mapped to root (-r), a mount namespace
    // (-m) and a pid namespace (-p, with -f to fork).
    const auto unshare = fs::path ("/usr/bin/unshare");
    if (! fs::exists (unshare))
        GTEST_SKIP() << "no unshare";

    fs::create_directory (dir / "proc");
    // /proc/self/exe names the running test binary, so the inner run is the same binary.
    const auto self = fs::read_symlink ("/proc/self/exe");
    // $0 is the mount folder and $1 is this test binary. A failed mount exits 77. Otherwise the
    // binary reruns only this test with VELK_OPENER_PROC_MOUNT set, and its output goes to
    // inner.log.
    const std::string command = "'" + unshare.string() + "' -r -m -p -f sh -c 'mount -t proc proc \"$0\" 2>/dev/null || exit 77; "
                                "VELK_OPENER_PROC_MOUNT=\"$0\" exec \"$1\" --gtest_filter=DocumentOpenerTest.RefusesTheKernelsFileSystemsWhereverMounted' '"
                                + (dir / "proc").string() + "' '" + self.string() + "' > '" + (dir / "inner.log").string() + "' 2>&1";
    const int status = std::system (command.c_str());
    ASSERT_TRUE (WIFEXITED (status));
    // Exit 77 means the mount was refused. Exit 1 with unshare named in the log is read as unshare
    // itself being refused. In either case the test is skipped rather than failed.
    if (WEXITSTATUS (status) == 77 || (WEXITSTATUS (status) == 1 && fileBytes (dir / "inner.log").find ("unshare") != std::string::npos))
        GTEST_SKIP() << "no user namespace may mount the process file system here: " << fileBytes (dir / "inner.log");
    // Any other result is the inner test's own.
    EXPECT_EQ (WEXITSTATUS (status), 0) << fileBytes (dir / "inner.log");
}

TEST_F (DocumentOpenerTest, NoUsableOpenerMeansNothingOpened)
{
    setDocumentLauncherForTesting ({});
    putFile (dir / "manual.pdf", "%PDF");

    struct Case
    {
        const char* what;
        void (*prepare) (const fs::path& dir, const fs::path& record);
        const char* path; // %s is the test folder
    };

    // Four ways PATH can offer no usable opener: an empty folder, a script without execute bits, a
    // script whose interpreter does not exist, and a fake reachable only through the relative
    // entry relbin. From the working folder, relbin would resolve to dir/relbin.
    const std::vector<Case> cases {
        { "empty PATH entry list", [] (const fs::path& d, const fs::path&) { fs::create_directories (d / "empty"); }, "%s/empty" },
        { "opener not executable", [] (const fs::path& d, const fs::path& r)
          {
              installFakeOpener (d / "noexec", r);
              // The script is present but has no execute bit.
              fs::permissions (d / "noexec" / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
          }, "%s/noexec" },
        { "opener cannot be started", [] (const fs::path& d, const fs::path& r)
          {
              installFakeOpener (d / "broken", r);
              // The script stays executable, but its interpreter does not exist, so it cannot
              // start and writes no record.
              putFile (d / "broken" / "xdg-open", "#!/nonexistent/interpreter\n");
          }, "%s/broken" },
        { "opener only in a relative entry", [] (const fs::path& d, const fs::path& r) { installFakeOpener (d / "relbin", r); }, "relbin" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto record = dir / ("record-" + std::to_string (&c - cases.data()));
        c.prepare (dir, record);

        // %s becomes dir, giving an absolute entry. The relative case has no %s and stays relbin.
        auto searchPath = juce::String (c.path).replace ("%s", dir.string());
        setenv ("PATH", searchPath.toRawUTF8(), 1);

        EXPECT_FALSE (openDocument ((dir / "manual.pdf").string()));
        // The pause gives any opener that did start time to write its record before the check.
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        EXPECT_FALSE (fs::exists (record));
    }
}

#endif
} // namespace
