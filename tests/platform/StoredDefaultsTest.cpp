/*
 * Exercises readStoredValue and writeStoredValue, which the tests expect to map a registry-style
 * path beginning with storePrefix onto one file per value beneath $XDG_CONFIG_HOME, or HOME's
 * .config folder. The tests check exact bytes, case-insensitive matching, rejection of paths that
 * leave the store, size limits, replacement by rename, cleanup of temporaries, and concurrent,
 * racing or killed writers. Each test runs in a fresh mkdtemp folder that SetUp points both
 * variables at. TearDown fails the test if a JUCE assertion was logged, restores folder
 * permissions so the tree can be deleted, and removes it. Small helpers read files, list folders
 * and snapshot whole trees, so a test can demand that nothing changed at all.
 */
#include "platform/StoredDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using velk::platform::readStoredValue;
using velk::platform::writeStoredValue;

// Every valid path in these tests starts with this prefix, and PathsOutsideTheStoreAreRejected
// varies each of its parts; its last part is the vendor folder that storeFolder() names.
const juce::String storePrefix ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\");
// Passed as the default to every read so a test can tell a missing or rejected value from any
// stored text; no text stored here equals it.
const juce::String fallback ("<default>");

// For example, valuePath ("Orvid", "vuType") gives the prefix followed by Orvid\vuType, which the
// tests expect as the file Orvid/vuType inside storeFolder().
juce::String valuePath (const juce::String& key, const juce::String& value)
{
    return storePrefix + key + "\\" + value;
}

// Reads in binary mode so line ends and NUL bytes come back unchanged; a file that cannot be
// opened yields an empty string rather than an error.
std::string fileBytes (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Creates missing parent folders first, so a test can plant a file deep in a tree that does not
// exist yet; the temporary stream is flushed and closed at the end of the statement.
void putFile (const fs::path& file, const std::string& bytes)
{
    fs::create_directories (file.parent_path());
    std::ofstream (file, std::ios::binary) << bytes;
}

/** Every entry under folder with its contents, to see that nothing at all changed. */
std::map<std::string, std::string> snapshot (const fs::path& folder)
{
    // Keys are paths relative to folder. Links are recorded as a marker and not read through, so a
    // planted link compares by its presence only, and FIFOs or other special files are marked
    // without being opened.
    std::map<std::string, std::string> entries;

    for (auto& entry : fs::recursive_directory_iterator (folder))
    {
        const auto name = fs::relative (entry.path(), folder).string();

        if (entry.is_symlink())
            entries[name] = "<link>";
        else if (entry.is_regular_file())
            entries[name] = fileBytes (entry.path());
        else if (entry.is_directory())
            entries[name] = "<folder>";
        else
            entries[name] = "<other>";
    }

    return entries;
}

// Lists direct entries only, including hidden ones such as temporaries, sorted so they compare
// with a literal vector whatever order the directory returns.
std::vector<std::string> namesIn (const fs::path& folder)
{
    std::vector<std::string> names;

    for (auto& entry : fs::directory_iterator (folder))
        names.push_back (entry.path().filename().string());

    std::sort (names.begin(), names.end());
    return names;
}

// Saves a variable's value when built and, when destroyed, puts it back or removes it if it was
// unset; name is kept as a pointer, so it must outlive the object, as string literals do.
class EnvironmentVariable
{
public:
    explicit EnvironmentVariable (const char* n) : name (n)
    {
        if (auto* value = std::getenv (name))
            saved = value;
    }

    ~EnvironmentVariable()
    {
        if (saved)
            setenv (name, saved->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

/** Records JUCE assertions, which go to the logger in this build. */
class AssertionRecorder : public juce::Logger
{
public:
    // Only messages carrying the assertion marker are kept. The lock matters because the threaded
    // tests call the code under test, and so may log, from several threads at once.
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("Assertion failure"))
        {
            const std::lock_guard<std::mutex> lock (mutex);
            failures.push_back (message.toStdString());
        }
    }

    // Returns the recorded failures and empties the list in one locked step, so a second call
    // returns nothing.
    std::vector<std::string> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (failures, {});
    }

private:
    std::mutex mutex;
    std::vector<std::string> failures;
};

class StoredDefaultsTest : public ::testing::Test
{
protected:
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the created folder's path.
    // base/home is not created here, so a write that wrongly fell back to HOME would appear as a
    // separate tree.
    void SetUp() override
    {
        char pattern[] = "/tmp/velk-defaults-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        base = pattern;
        root = base / "config";
        fs::create_directory (root);
        setenv ("XDG_CONFIG_HOME", root.c_str(), 1);
        setenv ("HOME", (base / "home").c_str(), 1);
        // The recorder is installed last, so assertions raised while the test body runs are what
        // it collects.
        juce::Logger::setCurrentLogger (&assertions);
    }

    void TearDown() override
    {
        // The logger is removed before the check, so nothing cleanup does is recorded.
        juce::Logger::setCurrentLogger (nullptr);
        EXPECT_EQ (assertions.take(), std::vector<std::string>());

        // Some tests make folders read-only; adding owner permissions back to every real folder,
        // without following links, lets remove_all delete what they contain.
        for (auto& entry : fs::recursive_directory_iterator (base))
            if (entry.is_directory() && ! entry.is_symlink())
                fs::permissions (entry.path(), fs::perms::owner_all, fs::perm_options::add);

        fs::remove_all (base);
    }

    // The vendor folder as the code under test creates it on first write, spelled as in
    // storePrefix.
    fs::path storeFolder() const { return root / "Velk-sonic"; }

    // Built before SetUp changes the variables and destroyed after TearDown, so each test leaves
    // both as it found them.
    EnvironmentVariable savedConfigHome { "XDG_CONFIG_HOME" }, savedHome { "HOME" };
    AssertionRecorder assertions;
    fs::path base, root;
};

TEST_F (StoredDefaultsTest, KeepsTheTextExactlyOneFilePerValue)
{
    // Texts a careless reader might trim or translate: a number, no final line end, mixed line
    // ends, an empty text, surrounding whitespace, and non-ASCII UTF-8.
    const std::vector<std::string> texts {
        "0.512499988",
        "no newline at the end",
        "two\nlines\r\nand a trailing one\n",
        "",
        "  padded\t",
        "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac",
    };

    for (size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE (texts[i]);
        const auto name = "value" + std::to_string (i);
        // Built from the exact bytes, so the round trip is checked against the UTF-8 the file must
        // hold.
        const auto text = juce::String::fromUTF8 (texts[i].data(), (int) texts[i].size());

        writeStoredValue (valuePath ("Orvid", name), text);

        // The file holds the text's bytes and nothing more, with no added line end or marker.
        EXPECT_EQ (fileBytes (storeFolder() / "Orvid" / name), texts[i]);
        EXPECT_EQ (readStoredValue (valuePath ("Orvid", name), fallback), text);
    }

    // Each value is its own file, and nothing else such as a temporary or an index appears in the
    // key folder.
    EXPECT_EQ (namesIn (storeFolder() / "Orvid").size(), texts.size());
}

TEST_F (StoredDefaultsTest, SubKeysAreNestedFolders)
{
    // Each backslash-separated part before the last becomes a folder, and the last part becomes
    // the file.
    writeStoredValue (storePrefix + "Orvid\\Meters\\Left\\ref", "-18");

    EXPECT_EQ (fileBytes (storeFolder() / "Orvid" / "Meters" / "Left" / "ref"), "-18");
    EXPECT_EQ (readStoredValue (storePrefix + "Orvid\\Meters\\Left\\ref", fallback), "-18");
    // A shorter key does not find a value stored one level deeper.
    EXPECT_EQ (readStoredValue (storePrefix + "Orvid\\Meters\\ref", fallback), fallback);
}

TEST_F (StoredDefaultsTest, MissingStoreOrValueGivesTheDefault)
{
    // Nothing has been written yet, so even the vendor folder is missing.
    EXPECT_EQ (readStoredValue (valuePath ("Orvid", "vuType"), fallback), fallback);

    setenv ("XDG_CONFIG_HOME", (base / "absent" / "config").c_str(), 1);
    // The config home does not exist; the read must still give the default and must not create any
    // part of it.
    EXPECT_EQ (readStoredValue (valuePath ("Orvid", "vuType"), fallback), fallback);
    EXPECT_FALSE (fs::exists (base / "absent"));

    setenv ("XDG_CONFIG_HOME", root.c_str(), 1);
    writeStoredValue (valuePath ("Orvid", "vuType"), "2");

    // A near-miss value name or key does not match: names must match whole, not as prefixes.
    EXPECT_EQ (readStoredValue (valuePath ("Orvid", "vuTypes"), fallback), fallback);
    EXPECT_EQ (readStoredValue (valuePath ("Tarnel", "vuType"), fallback), fallback);
    EXPECT_EQ (readStoredValue (valuePath ("Orvid", "vuType"), fallback), "2");
}

TEST_F (StoredDefaultsTest, NamesMatchWithoutRegardToCase)
{
    writeStoredValue (valuePath ("Orvid", "vuType"), "1");

    // Every part, the fixed prefix included, matches without regard to case.
    EXPECT_EQ (readStoredValue (valuePath ("ORVID", "VUTYPE"), fallback), "1");
    EXPECT_EQ (readStoredValue ("hkey_current_user\\SOFTWARE\\velk-SONIC\\orvid\\vutype", fallback), "1");

    // A second spelling reuses the existing file rather than adding one.
    writeStoredValue (valuePath ("orvid", "VUTYPE"), "3");
    // The first spelling on disk stays: a later write in another case reuses the existing folders
    // and file instead of adding new ones.
    EXPECT_EQ (namesIn (root), std::vector<std::string> { "Velk-sonic" });
    EXPECT_EQ (namesIn (storeFolder()), std::vector<std::string> { "Orvid" });
    EXPECT_EQ (namesIn (storeFolder() / "Orvid"), std::vector<std::string> { "vuType" });
    EXPECT_EQ (fileBytes (storeFolder() / "Orvid" / "vuType"), "3");
}

TEST_F (StoredDefaultsTest, FindsFoldersMadeWithAnotherSpelling)
{
    // A tree created in another case before any write, as a user or an older run might leave it,
    // must be found and reused.
    putFile (root / "VELK-SONIC" / "VELKORVID" / "Level", "0.25");

    EXPECT_EQ (readStoredValue (valuePath ("velkorvid", "level"), fallback), "0.25");

    writeStoredValue (valuePath ("velkorvid", "LEVEL"), "0.5");
    // A new value under an existing folder keeps its own spelling, while the folder keeps the
    // spelling it already has.
    writeStoredValue (valuePath ("VelkOrvid", "peak"), "1");

    EXPECT_EQ (namesIn (root), std::vector<std::string> { "VELK-SONIC" });
    EXPECT_EQ (namesIn (root / "VELK-SONIC"), std::vector<std::string> { "VELKORVID" });
    // namesIn sorts bytewise, and upper-case letters sort first, so Level comes before peak.
    EXPECT_EQ (namesIn (root / "VELK-SONIC" / "VELKORVID"), (std::vector<std::string> { "Level", "peak" }));
    EXPECT_EQ (fileBytes (root / "VELK-SONIC" / "VELKORVID" / "Level"), "0.5");
}

TEST_F (StoredDefaultsTest, OverwriteReplacesAndLeavesNoTemporaryFiles)
{
    // The texts go short, long, short, so a write that did not truncate would leave the tail of
    // the longer text behind.
    for (auto* text : { "first value", "a much longer second value than the first", "3" })
        writeStoredValue (valuePath ("Orvid", "ballistics"), text);

    EXPECT_EQ (readStoredValue (valuePath ("Orvid", "ballistics"), fallback), "3");
    // The whole tree must be exactly two folders and the final file, with no temporary left over.
    EXPECT_EQ (snapshot (root), (std::map<std::string, std::string> {
                                    { "Velk-sonic", "<folder>" },
                                    { "Velk-sonic/Orvid", "<folder>" },
                                    { "Velk-sonic/Orvid/ballistics", "3" } }));
}

TEST_F (StoredDefaultsTest, PathsOutsideTheStoreAreRejected)
{
    // When naiveTarget is set, the test plants a file there, so any write that followed the path
    // naively shows up as a changed snapshot and any such read returns that file's text.
    struct Case
    {
        const char* what;
        juce::String path;
        const char* naiveTarget; // where a careless parser would land, relative to the test folder
    };

    // Each case breaks the path in one way: another hive or vendor, a vendor name that only starts
    // the same, wrong separators, dot and dot-dot parts, empty parts, separators hidden inside
    // names, a missing key or value, or a control character.
    const std::vector<Case> cases {
        { "another hive", "HKEY_LOCAL_MACHINE\\Software\\Velk-sonic\\Orvid\\v", "config/Velk-sonic/Orvid/v" },
        { "another vendor", "HKEY_CURRENT_USER\\Software\\Other\\Orvid\\v", "config/Velk-sonic/Orvid/v" },
        { "vendor prefix only", "HKEY_CURRENT_USER\\Software\\Velk-sonicX\\Orvid\\v", "config/Velk-sonicX/Orvid/v" },
        { "slashes for separators", "HKEY_CURRENT_USER/Software/Velk-sonic/Orvid/v", "config/Velk-sonic/Orvid/v" },
        { "parent as key", storePrefix + "..\\v", "config/v" },
        { "parent twice", storePrefix + "..\\..\\v", "v" },
        { "parent inside the key", storePrefix + "Orvid\\..\\..\\v", "config/v" },
        { "parent as value", storePrefix + "Orvid\\..", nullptr },
        { "dot as key", storePrefix + ".\\v", "config/Velk-sonic/v" },
        { "empty key", storePrefix + "\\v", "config/Velk-sonic/v" },
        { "empty sub-key", storePrefix + "Orvid\\\\v", "config/Velk-sonic/Orvid/v" },
        { "slash inside a key", storePrefix + "Orvid/../..\\v", "config/v" },
        { "slash inside a value", storePrefix + "Orvid\\../../v", "config/v" },
        { "no value name", storePrefix + "Orvid\\", nullptr },
        { "no key", storePrefix + "v", "config/Velk-sonic/v" },
        { "prefix alone", storePrefix, nullptr },
        { "control character", storePrefix + "Orvid\\v\n", "config/Velk-sonic/Orvid/v\n" },
    };

    // A real value in the genuine key folder checks that a rejected write leaves legitimate files
    // alone too.
    putFile (base / "config" / "Velk-sonic" / "Orvid" / "keep", "untouched");

    for (auto& c : cases)
        if (c.naiveTarget != nullptr)
            putFile (base / c.naiveTarget, "ESCAPED");

    // Taken after all planting; every rejected read and write must leave the test folder identical
    // to this.
    const auto before = snapshot (base);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // For example, the other-hive case has a planted file at config/Velk-sonic/Orvid/v, yet
        // the read must still give the default.
        EXPECT_EQ (readStoredValue (c.path, fallback), fallback);

        writeStoredValue (c.path, "written");
        // Checked after each case, so a failure names the case that changed something.
        EXPECT_EQ (snapshot (base), before);
    }
}

TEST_F (StoredDefaultsTest, UnreadableValuesGiveTheDefault)
{
    struct Case
    {
        const char* what;
        // Puts the obstacle at the value's file path; the lambdas capture nothing, so they convert
        // to plain function pointers.
        void (*plant) (const fs::path& file);
        // Set for cases that depend on permission bits, which a process running as root bypasses.
        bool needsPermissionChecks;
    };

    // Each case puts something in the value's place that is not a readable text file of valid
    // UTF-8, and the read must give the default rather than partial or repaired text.
    const std::vector<Case> cases {
        { "folder in the value's place", [] (const fs::path& f) { fs::create_directories (f / "inner"); }, false },
        { "fifo in the value's place", [] (const fs::path& f) { ASSERT_EQ (mkfifo (f.c_str(), 0600), 0); }, false },
        { "not UTF-8", [] (const fs::path& f) { putFile (f, "\xff\xfe\xc3"); }, false },
        { "embedded NUL", [] (const fs::path& f) { putFile (f, std::string ("ab\0cd", 5)); }, false },
        { "overlong form", [] (const fs::path& f) { putFile (f, "0.5\xc0\x81"); }, false },
        { "overlong three bytes", [] (const fs::path& f) { putFile (f, "\xe0\x80\xaf"); }, false },
        { "surrogate", [] (const fs::path& f) { putFile (f, "0.\xed\xa0\x80"); }, false },
        { "above U+10FFFF", [] (const fs::path& f) { putFile (f, "\xf4\x90\x80\x80"); }, false },
        { "sequence cut at the end", [] (const fs::path& f) { putFile (f, "0.5\xe2\x9c"); }, false },
        { "dangling link", [] (const fs::path& f) { fs::create_symlink ("nowhere", f); }, false },
        { "no read permission", [] (const fs::path& f) { putFile (f, "secret"); fs::permissions (f, fs::perms::none); }, true },
    };

    // An effective user id of 0 means permission bits are not enforced, so the no-permission case
    // could not fail to read.
    const bool permissionsApply = geteuid() != 0;
    const auto key = storeFolder() / "Orvid";
    fs::create_directories (key);

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);

        if (cases[i].needsPermissionChecks && ! permissionsApply)
            continue; // root reads everything

        // Each case gets a fresh name, so earlier obstacles do not interfere with later ones.
        const auto name = "value" + std::to_string (i);
        cases[i].plant (key / name);

        // A reader that blocks on the FIFO is released by opening its other end.
        auto result = std::async (std::launch::async, [&] { return readStoredValue (valuePath ("Orvid", name), fallback); });

        // A hung read, such as an open of the FIFO for reading with no writer, is reported after
        // five seconds instead of stalling the suite; if the reader has already left, the
        // non-blocking open fails and closing -1 does nothing.
        if (result.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
        {
            ADD_FAILURE() << "read did not return";
            close (open ((key / name).c_str(), O_WRONLY | O_NONBLOCK));
        }

        // get waits for the read to end, which is why a blocked FIFO must be released first.
        EXPECT_EQ (result.get(), fallback);
    }
}

// A value is a short number text or a path: a file longer than a path and a little reads as
// missing however it is padded, without being read whole, and a path of the longest kind
// still reads.
TEST_F (StoredDefaultsTest, AValueFileLongerThanTheLimitReadsAsMissing)
{
    using velk::platform::maxStoredValueBytes;
    // Pins the limit to at least a 4,096-byte path plus one byte and at most 8,192 bytes, so the
    // cases below mean what their names say.
    static_assert (maxStoredValueBytes >= 4096 + 1 && maxStoredValueBytes <= 8192, "a path and a little");

    // Keeps the first four bytes a number and pads with spaces to exactly size bytes, so size must
    // be at least 4; numberPaddedTo (10) is 0.25 followed by six spaces.
    const auto numberPaddedTo = [] (size_t size) { return "0.25" + std::string (size - 4, ' '); };

    // A path of 4,096 bytes in 255-byte names, with two- and three-byte characters.
    std::string longestPath;
    // Each round adds a slash and one name. Names alternate two- and three-byte characters while a
    // three-byte one still fits in 255 bytes and in the 4,096-byte total, then top up with 'a' if
    // room is left. The first name reaches 255 bytes (51 two-byte and 51 three-byte characters)
    // and the path 256, so sixteen rounds give exactly 4,096.
    while (longestPath.size() < 4096)
    {
        std::string name;
        for (int c = 0; name.size() + 3 <= 255 && longestPath.size() + 1 + name.size() + 3 <= 4096; ++c)
            name += c % 2 == 0 ? "\xc3\xbc" : "\xe6\x97\xa5";
        while (name.size() < 255 && longestPath.size() + 1 + name.size() < 4096)
            name += 'a';
        longestPath += "/" + name;
    }
    ASSERT_EQ (longestPath.size(), 4096u);

    struct Case
    {
        const char* what;
        std::string stored;
        bool reads;
    };

    // Cases sit at, one below and one past the limit, at twice it and just under 16 MB; the path
    // with a line end is 4,097 bytes, which the static_assert keeps within the limit, and the last
    // case pads the path with 'a' to one byte past it.
    const std::vector<Case> cases {
        { "number padded to the limit", numberPaddedTo (maxStoredValueBytes), true },
        { "number padded to a byte below the limit", numberPaddedTo (maxStoredValueBytes - 1), true },
        { "number padded to a byte past the limit", numberPaddedTo (maxStoredValueBytes + 1), false },
        { "number padded to twice the limit", numberPaddedTo (2 * maxStoredValueBytes), false },
        { "number padded to a byte below 16 MB", numberPaddedTo ((1 << 24) - 1), false },
        { "path of the longest kind", longestPath, true },
        { "path of the longest kind and a line end", longestPath + "\n", true },
        { "path past the limit", longestPath + std::string (maxStoredValueBytes + 1 - longestPath.size(), 'a'), false },
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (std::string (cases[i].what) + ", " + std::to_string (cases[i].stored.size()) + " bytes");
        const auto name = "value" + std::to_string (i);
        const auto file = storeFolder() / "VELKBUNDLE" / name;
        putFile (file, cases[i].stored);
        // Confirms the planted size, so a wrong read is not caused by a short plant.
        ASSERT_EQ (fs::file_size (file), cases[i].stored.size());

        const auto read = readStoredValue (valuePath ("VELKBUNDLE", name), fallback).toStdString();
        // EXPECT_TRUE with a custom message avoids printing multi-kilobyte strings on failure;
        // only the length read, or the default, is shown.
        EXPECT_TRUE (read == (cases[i].reads ? cases[i].stored : fallback.toStdString()))
            << "read " << (read == fallback.toStdString() ? "the default" : std::to_string (read.size()) + " bytes");

        // Writing a short text over it works as over any value; the write of a text that is
        // the long one's exact copy is no exception.
        writeStoredValue (valuePath ("VELKBUNDLE", name), "0.5");
        EXPECT_EQ (fileBytes (file), "0.5");
        EXPECT_EQ (readStoredValue (valuePath ("VELKBUNDLE", name), fallback), "0.5");
    }

    // A value written at the limit reads back; one a byte longer is kept but reads as missing.
    writeStoredValue (valuePath ("VELKBUNDLE", "atLimit"), numberPaddedTo (maxStoredValueBytes));
    EXPECT_TRUE (readStoredValue (valuePath ("VELKBUNDLE", "atLimit"), fallback).toStdString() == numberPaddedTo (maxStoredValueBytes));
    writeStoredValue (valuePath ("VELKBUNDLE", "pastLimit"), numberPaddedTo (maxStoredValueBytes + 1));
    EXPECT_TRUE (fileBytes (storeFolder() / "VELKBUNDLE" / "pastLimit") == numberPaddedTo (maxStoredValueBytes + 1));
    EXPECT_TRUE (readStoredValue (valuePath ("VELKBUNDLE", "pastLimit"), fallback) == fallback);
}

// The limit holds also for a file whose size does not tell its length: a value linked to a
// kernel file that reports size 0 and holds more reads as missing, and is read no further.
TEST_F (StoredDefaultsTest, AValueFileLongerThanItsSizeReadsAsMissing)
{
    using velk::platform::maxStoredValueBytes;

    // Mappings that cannot merge make this process's map listing long.
    std::vector<void*> mappings;
    const auto page = (size_t) sysconf (_SC_PAGESIZE);

    for (int i = 0; i < 200; ++i)
        if (auto* m = mmap (nullptr, page, i % 2 == 0 ? PROT_READ : PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); m != MAP_FAILED)
            mappings.push_back (m);

    const fs::path listing ("/proc/self/maps");
    const auto listed = fileBytes (listing);
    std::error_code error;
    // Stat reports 0 for this listing while its contents are long; the test needs both facts to
    // hold.
    const auto reported = fs::file_size (listing, error);

    // The mappings are released before skipping, so a skip leaves nothing mapped.
    if (error || reported != 0 || listed.size() <= maxStoredValueBytes)
    {
        for (auto* m : mappings)
            munmap (m, page);
        GTEST_SKIP() << "no kernel file that reports size 0 and holds more than the limit";
    }

    fs::create_directories (storeFolder() / "VELKBUNDLE");
    // The reader runs in this process, so the link resolves to this same long listing whose size
    // says 0.
    fs::create_symlink (listing, storeFolder() / "VELKBUNDLE" / "manualpath");
    EXPECT_TRUE (readStoredValue (valuePath ("VELKBUNDLE", "manualpath"), fallback) == fallback);

    for (auto* m : mappings)
        munmap (m, page);
}

TEST_F (StoredDefaultsTest, FailedWritesChangeNothing)
{
    struct Case
    {
        const char* what;
        void (*plant) (const fs::path& root);
        // Joined to the case's root and normalised; "below" points under the file that replaced
        // the root, so no store folder can be made there.
        const char* configHome; // relative to the planted root
        bool needsPermissionChecks;
    };

    // Each case puts a file where a folder must go, a folder where the value file must go, or
    // makes the key folder read-only; names in other cases, such as orvid or VALUE, check that
    // obstacles are found whatever their spelling.
    const std::vector<Case> cases {
        { "store root is a file", [] (const fs::path& r) { fs::remove_all (r); putFile (r, "a file"); }, ".", false },
        { "store root under a file", [] (const fs::path& r) { fs::remove_all (r); putFile (r, "a file"); }, "below", false },
        { "vendor folder is a file", [] (const fs::path& r) { putFile (r / "velk-sonic", "a file"); }, ".", false },
        { "key folder is a file", [] (const fs::path& r) { putFile (r / "Velk-sonic" / "orvid", "a file"); }, ".", false },
        { "sub-key folder is a file", [] (const fs::path& r) { putFile (r / "Velk-sonic" / "Orvid" / "sub", "a file"); }, ".", false },
        { "value is a folder", [] (const fs::path& r) { fs::create_directories (r / "Velk-sonic" / "Orvid" / "sub" / "VALUE"); }, ".", false },
        { "value is a non-empty folder", [] (const fs::path& r) { putFile (r / "Velk-sonic" / "Orvid" / "sub" / "value" / "x", "x"); }, ".", false },
        { "read-only key folder", [] (const fs::path& r)
          {
              putFile (r / "Velk-sonic" / "Orvid" / "sub" / "value", "old");
              // Read and execute but no write: the old value stays readable, but no file can be
              // created, renamed or removed in the folder.
              fs::permissions (r / "Velk-sonic" / "Orvid" / "sub", fs::perms::owner_read | fs::perms::owner_exec);
          }, ".", true },
    };

    const bool permissionsApply = geteuid() != 0;

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);

        if (cases[i].needsPermissionChecks && ! permissionsApply)
            continue; // root writes anywhere

        // Each case gets its own tree under base, so obstacles planted by earlier cases stay in
        // place and the snapshot below covers all of them.
        const auto caseRoot = base / ("case" + std::to_string (i)) / "config";
        fs::create_directories (caseRoot);
        cases[i].plant (caseRoot);
        // lexically_normal turns caseRoot/. into caseRoot and caseRoot/below into a path under the
        // planted file.
        setenv ("XDG_CONFIG_HOME", (caseRoot / cases[i].configHome).lexically_normal().c_str(), 1);

        // The snapshot spans every case's tree, so a failed write that touched any of them, even
        // by leaving a temporary behind, is caught.
        const auto before = snapshot (base);
        writeStoredValue (storePrefix + "Orvid\\sub\\value", "new");
        EXPECT_EQ (snapshot (base), before);
    }
}

TEST_F (StoredDefaultsTest, ThreadsWritingDifferentValuesNeverTearOrLoseThem)
{
    constexpr int rounds = 300;
    const std::string padding (3000, '.');
    // For example, textFor ('a', 7) is a7, 3,000 dots, then a; a torn read would miss the end
    // letter or mix rounds.
    auto textFor = [&] (char writer, int round) { return std::string (1, writer) + std::to_string (round) + padding + writer; };

    // Accepts the default, since a reader may run before a writer's first write, or any complete
    // text from any round; anything else counts as torn.
    auto isWhole = [&] (const juce::String& read, char writer)
    {
        const auto s = read.toStdString();

        if (read == fallback)
            return true;

        for (int round = 0; round < rounds; ++round)
            if (s == textFor (writer, round))
                return true;

        return false;
    };

    std::atomic<int> writersLeft { 2 }, tornReads { 0 }, reads { 0 };
    auto writer = [&] (char name)
    {
        for (int round = 0; round < rounds; ++round)
            writeStoredValue (valuePath ("Shared", std::string ("value-") + name), textFor (name, round));

        // Readers loop until both writers finish, so reads overlap the whole run of writes.
        --writersLeft;
    };

    auto reader = [&]
    {
        while (writersLeft > 0)
        {
            for (char name : { 'a', 'b' })
            {
                if (! isWhole (readStoredValue (valuePath ("Shared", std::string ("value-") + name), fallback), name))
                    ++tornReads;

                ++reads;
            }
        }
    };

    std::vector<std::thread> threads;
    threads.emplace_back (writer, 'a');
    threads.emplace_back (writer, 'b');
    threads.emplace_back (reader);
    threads.emplace_back (reader);

    for (auto& t : threads)
        t.join();

    // At least one read must have happened for a zero torn count to mean anything.
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (tornReads.load(), 0);
    // Each value ends as its writer's last round, so no write was lost or reordered behind an
    // earlier one.
    EXPECT_EQ (readStoredValue (valuePath ("Shared", "value-a"), fallback).toStdString(), textFor ('a', rounds - 1));
    EXPECT_EQ (readStoredValue (valuePath ("Shared", "value-b"), fallback).toStdString(), textFor ('b', rounds - 1));
    // Only the two values remain after the writers end; no temporary is left.
    EXPECT_EQ (namesIn (storeFolder() / "Shared"), (std::vector<std::string> { "value-a", "value-b" }));
}

TEST_F (StoredDefaultsTest, AnotherProcessWritingTheSameKeysKeepsBothValues)
{
    // The processes meet before each fresh key, so they race to create it; every write must land.
    constexpr int keys = 200;
    auto keyName = [] (int k) { return "Race" + juce::String (k); };
    // Before each key, each side sends a byte and waits for the other's, lining up both processes'
    // first writes under a new key folder; a failed pipe read or write ends the loop with false.
    auto writeAll = [&] (int meetIn, int meetOut, const char* value, const char* prefix)
    {
        for (int k = 0; k < keys; ++k)
        {
            char token = 'x';

            if (write (meetOut, &token, 1) != 1 || read (meetIn, &token, 1) != 1)
                return false;

            // Both processes write different values under the same key, so the race is over
            // creating the key folder, and each value must still be stored.
            writeStoredValue (valuePath (keyName (k), value), prefix + juce::String (k));
        }

        return true;
    };

    int toChild[2], toParent[2];
    ASSERT_EQ (pipe (toChild), 0);
    ASSERT_EQ (pipe (toParent), 0);
    // The child runs writeAll with the pipe ends swapped and leaves through _exit, so gtest's exit
    // handlers and buffered output are not run a second time.
    const pid_t child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        close (toChild[1]);
        close (toParent[0]);
        _exit (writeAll (toChild[0], toParent[1], "fromChild", "child ") ? 0 : 1);
    }

    close (toChild[0]);
    close (toParent[1]);
    EXPECT_TRUE (writeAll (toParent[0], toChild[1], "fromParent", "parent "));
    // Closing after the loop means a child still waiting for a byte sees end of file, so its read
    // fails instead of blocking forever.
    close (toChild[1]);
    close (toParent[0]);

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);

    // One folder per race key and nothing else under the vendor folder.
    EXPECT_EQ (namesIn (storeFolder()).size(), (size_t) keys);

    for (int k = 0; k < keys; ++k)
    {
        SCOPED_TRACE (keyName (k));
        EXPECT_EQ (readStoredValue (valuePath (keyName (k), "fromChild"), fallback), "child " + juce::String (k));
        EXPECT_EQ (readStoredValue (valuePath (keyName (k), "fromParent"), fallback), "parent " + juce::String (k));
        EXPECT_EQ (namesIn (storeFolder() / keyName (k).toStdString()), (std::vector<std::string> { "fromChild", "fromParent" }));
    }
}

// Picks names that begin with the temporary marker, using rfind at position 0 as a prefix test; a
// name without the leading dot is not counted.
std::vector<std::string> temporariesIn (const fs::path& folder)
{
    std::vector<std::string> names;
    for (auto& name : namesIn (folder))
        if (name.rfind (".velk-tmp-", 0) == 0)
            names.push_back (name);
    return names;
}

// Returns 0 when stat fails, which the tests treat as no file; a changed inode shows the file was
// replaced by another rather than rewritten in place.
ino_t inodeOf (const fs::path& file)
{
    struct stat info {};
    return stat (file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F (StoredDefaultsTest, AWriteOfTheTextAlreadyStoredLeavesTheFileAlone)
{
    struct Case
    {
        const char* stored;
        const char* written;
        bool replaces;
    };

    // Only byte-identical texts count as the same: a trailing zero, a line end or an empty text
    // all differ and must replace the file.
    const std::vector<Case> cases {
        { "0.5", "0.5", false },
        { "0.222000003", "0.222000003", false },
        { "", "", false },
        { "0.5", "0.50", true },
        { "0.50", "0.5", true },
        { "0.5", "0.5\n", true },
        { "0.5", "", true },
        { "", "0", true },
        { "1", "0", true },
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (std::string ("'") + cases[i].stored + "' then '" + cases[i].written + "'");
        const auto name = "value" + std::to_string (i);
        const auto file = storeFolder() / "Orvid" / name;

        writeStoredValue (valuePath ("Orvid", name), cases[i].stored);
        const auto before = inodeOf (file);
        ASSERT_NE (before, (ino_t) 0);

        writeStoredValue (valuePath ("Orvid", name), cases[i].written);

        EXPECT_EQ (fileBytes (file), cases[i].written);
        // Equal text must keep the inode, so the write neither renames a new file over it nor
        // recreates it; different text must give a new inode.
        EXPECT_EQ (inodeOf (file) != before, cases[i].replaces);
    }

    // Neither kind of write leaves a temporary behind.
    EXPECT_EQ (temporariesIn (storeFolder() / "Orvid"), std::vector<std::string>());
}

/** A process that holds a temporary locked the way a writer does while it writes. */
class LiveWriter
{
public:
    // Writes the temporary, then forks a child that opens it, takes an exclusive flock and sends a
    // byte on ready; the parent waits for that byte, so the lock is held before the constructor
    // returns.
    explicit LiveWriter (const fs::path& temporary)
    {
        putFile (temporary, "half a val");
        int ready[2];
        EXPECT_EQ (pipe (ready), 0);
        EXPECT_EQ (pipe (release), 0);
        child = fork();

        if (child == 0)
        {
            close (release[1]);
            close (ready[0]);
            const int fd = open (temporary.c_str(), O_RDWR);
            char token = 'x';
            // Any failure ends the child at once, so the parent's read of ready sees end of file
            // and its EXPECT fails.
            if (fd < 0 || flock (fd, LOCK_EX) != 0 || write (ready[1], &token, 1) != 1)
                _exit (1);
            // The child blocks here holding the lock until the parent closes release[1], when read
            // returns 0.
            _exit (read (release[0], &token, 1) >= 0 ? 0 : 1);
        }

        close (release[0]);
        close (ready[1]);
        char token;
        EXPECT_EQ (read (ready[0], &token, 1), 1);
        close (ready[0]);
    }

    ~LiveWriter() { finish(); }

    // Closing the parent's end of release lets the child's read return and its lock go; waitpid
    // then reaps it, and child is set to -1 so the destructor's call does nothing.
    void finish()
    {
        if (child <= 0)
            return;
        close (release[1]);
        int status = 0;
        waitpid (child, &status, 0);
        child = -1;
    }

private:
    // release[1] stays open in the parent only while the child should keep its lock.
    int release[2] {};
    pid_t child = -1;
};

TEST_F (StoredDefaultsTest, TheNextWriteToAKeyRemovesTemporariesThatNoWriterHolds)
{
    // Runs once with a changed text and once with the text already stored, so cleanup must happen
    // even when the value file itself is left alone.
    for (const char* written : { "a new text", "the stored text" })
    {
        SCOPED_TRACE (written);
        // Each round starts from an empty store, so the planted temporaries are the only ones.
        fs::remove_all (storeFolder());
        writeStoredValue (valuePath ("Orvid", "held"), "the stored text");
        writeStoredValue (valuePath ("Other", "value"), "other");

        const auto orvid = storeFolder() / "Orvid";
        // Stale temporaries of several sizes, one with nothing after the marker, one in another
        // key, a folder with the marker's name, and a file lacking the leading dot.
        putFile (orvid / ".velk-tmp-Ab12Cd", "0.51");
        putFile (orvid / ".velk-tmp-", "");
        putFile (orvid / ".velk-tmp-ZZZZZZ", std::string (5000, 'x'));
        putFile (storeFolder() / "Other" / ".velk-tmp-Ef34Gh", "0.2");
        putFile (orvid / ".velk-tmp-nested" / "inside", "a folder is not ours to remove");
        putFile (orvid / "velk-tmp-notours", "kept");
        LiveWriter live (orvid / ".velk-tmp-Live01");

        writeStoredValue (valuePath ("Orvid", "held"), written);

        EXPECT_EQ (fileBytes (orvid / "held"), written);
        // Only the locked temporary and the folder survive; the other key's temporary stays,
        // because only the written key is cleaned.
        EXPECT_EQ (temporariesIn (orvid), (std::vector<std::string> { ".velk-tmp-Live01", ".velk-tmp-nested" }));
        EXPECT_EQ (temporariesIn (storeFolder() / "Other"), std::vector<std::string> { ".velk-tmp-Ef34Gh" });
        EXPECT_TRUE (fs::exists (orvid / "velk-tmp-notours"));

        // Once its writer is gone, the next write takes it too.
        live.finish();
        writeStoredValue (valuePath ("Orvid", "held"), written);
        // With its lock gone, the formerly live temporary is removed by this write.
        EXPECT_EQ (temporariesIn (orvid), std::vector<std::string> { ".velk-tmp-nested" });
        EXPECT_EQ (readStoredValue (valuePath ("Orvid", "held"), fallback), written);
    }
}

// A writer killed at any moment leaves each value whole, old or new; what it leaves behind
// goes with the next write.
TEST_F (StoredDefaultsTest, KillingAWriterAtAnyMomentLeavesEveryValueWhole)
{
    const std::vector<std::string> names { "vuReference", "vuIntegration", "vuHold" };
    // Round, a colon, then 2,000 + 700 × value copies of one letter per value; textFor (3, 1) is
    // 3: followed by 2,700 letters b.
    auto textFor = [] (int round, size_t value) { return std::to_string (round) + ":" + std::string (2000 + 700 * value, (char) ('a' + value)); };
    auto isWhole = [&] (const std::string& text, size_t value)
    {
        // atoi reads the round back so the exact expected text can be rebuilt; a truncated, empty
        // or mixed file fails, an empty one because it has no colon.
        const auto colon = text.find (':');
        return colon != std::string::npos && text == textFor (std::atoi (text.c_str()), value);
    };

    // Round 0 of every value exists before any writer is killed.
    for (size_t v = 0; v < names.size(); ++v)
        writeStoredValue (valuePath ("Orvid", names[v]), textFor (0, v));

    // A fixed seed makes the kill delays repeat from run to run.
    std::mt19937 random (20261216);
    std::uniform_int_distribution<int> delayMicros (0, 4000);
    const auto folder = storeFolder() / "Orvid";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    int kills = 0, killsLeavingTemporaries = 0, round = 1;

    // At most 400 kills, and no more than 20 seconds of them.
    for (; kills < 400 && std::chrono::steady_clock::now() < deadline; ++kills)
    {
        const int firstRound = round;
        const pid_t child = fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            // The child writes round after round from its first one; only SIGKILL ends it, so it
            // never returns into gtest code.
            for (int r = firstRound;; ++r)
                for (size_t v = 0; v < names.size(); ++v)
                    writeStoredValue (valuePath ("Orvid", names[v]), textFor (r, v));
        }

        std::this_thread::sleep_for (std::chrono::microseconds (delayMicros (random)));
        kill (child, SIGKILL);
        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        // The next child starts 1,000 rounds ahead; the second child starts at round 1001.
        round += 1000;

        // Counted only for the printout, since stale temporaries are allowed between kills.
        if (! temporariesIn (folder).empty())
            ++killsLeavingTemporaries;

        for (size_t v = 0; v < names.size(); ++v)
        {
            const auto text = fileBytes (folder / names[v]);
            ASSERT_TRUE (isWhole (text, v)) << names[v] << " after kill " << kills << ": " << text.substr (0, 40) << "... ("
                                            << text.size() << " bytes)";
        }
    }

    std::printf ("%d kills, %d left temporaries behind\n", kills, killsLeavingTemporaries);
    // At least 100 kills must fit before the deadline, so the check is not passed by too few
    // tries.
    EXPECT_GE (kills, 100);

    // One ordinary write must clear every temporary the killed writers left, leaving the three
    // values as the only files.
    writeStoredValue (valuePath ("Orvid", names[0]), "after");
    EXPECT_EQ (temporariesIn (folder), std::vector<std::string>());
    EXPECT_EQ (namesIn (folder), (std::vector<std::string> { "vuHold", "vuIntegration", "vuReference" }));
}

TEST_F (StoredDefaultsTest, FallsBackToTheHomeConfigFolder)
{
    struct Case
    {
        const char* what;
        const char* configHome; // nullptr: unset
    };

    // Unset, empty and relative values of XDG_CONFIG_HOME must all give way to HOME/.config.
    const std::vector<Case> cases {
        { "unset", nullptr },
        { "empty", "" },
        { "relative", "relative/config" },
    };

    const auto home = base / "home";
    char savedCwd[4096];
    ASSERT_NE (getcwd (savedCwd, sizeof (savedCwd)), nullptr);
    // Working from base means a relative config home would resolve to base/relative, which the
    // test checks is never created.
    ASSERT_EQ (chdir (base.c_str()), 0);

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);

        if (cases[i].configHome == nullptr)
            unsetenv ("XDG_CONFIG_HOME");
        else
            setenv ("XDG_CONFIG_HOME", cases[i].configHome, 1);

        const auto name = "value" + std::to_string (i);
        writeStoredValue (valuePath ("Orvid", name), "at home");

        EXPECT_EQ (fileBytes (home / ".config" / "Velk-sonic" / "Orvid" / name), "at home");
        EXPECT_EQ (readStoredValue (valuePath ("Orvid", name), fallback), "at home");
    }

    // Nothing went to the relative folder or to the config root that SetUp created.
    EXPECT_FALSE (fs::exists (base / "relative"));
    EXPECT_TRUE (fs::is_empty (root));
    // Restores the working directory so later tests start where this one did.
    EXPECT_EQ (chdir (savedCwd), 0);
}
} // namespace
