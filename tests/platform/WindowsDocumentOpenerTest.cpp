// The manual opener's rules on Windows: only a document is handed to the shell; programs,
// scripts, shortcuts and the like are refused by their extension and by their first bytes,
// and so are paths the shell reads as something other than a plain file.

#include "platform/DocumentOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Case
{
    const char* name;
    std::string content;
    bool opens;
};

class WindowsDocumentOpener : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velk-opener-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory().wasOk());
        velk::platform::setDocumentLauncherForTesting ([this] (const juce::String& path)
        {
            launched.add (path);
            return true;
        });
    }

    void TearDown() override
    {
        velk::platform::setDocumentLauncherForTesting ({});
        folder.deleteRecursively();
    }

    juce::File write (const char* name, const std::string& content) const
    {
        const auto file = folder.getChildFile (name);
        // JUCE deletes a file it is asked to fill with nothing.
        if (content.empty())
            file.create();
        else
            file.replaceWithData (content.data(), content.size());
        return file;
    }

    juce::File folder;
    juce::StringArray launched;
};

TEST_F (WindowsDocumentOpener, OpensDocumentsAndRefusesWhatTheShellWouldRun)
{
    const std::string pe = std::string ("MZ\x90\0\x03\0\0\0", 8) + "program";
    const std::string link = std::string ("\x4c\0\0\0\x01\x14\x02\0", 8) + "shortcut";
    const std::vector<Case> cases {
        { "manual.pdf", "%PDF-1.4 a manual", true },
        { "manual.html", "<html>manual</html>", true },
        { "readme", "plain text", true },
        { "empty.txt", "", true },
        { "tool.exe", pe, false },
        { "tool.EXE", pe, false },
        { "tool.exe.", pe, false },      // the shell drops trailing dots
        { "tool.exe ", pe, false },      // and spaces
        { "run.bat", "echo hi", false },
        { "run.cmd", "echo hi", false },
        { "run.ps1", "Write-Host hi", false },
        { "run.vbs", "MsgBox 1", false },
        { "run.js", "WScript.Echo(1)", false },
        { "setup.msi", "installer", false },
        { "manual.lnk", link, false },
        { "manual.url", "[InternetShortcut]", false },
        { "screen.scr", pe, false },
        { "settings.reg", "REGEDIT4", false },
        { "program.pdf", pe, false },    // a program whatever its name says
        { "shortcut.pdf", link, false },
        { "script.txt", "#!/bin/sh\necho hi", false },
        { "bom-program.pdf", "\xef\xbb\xbfMZ", false },
    };

    for (const auto& c : cases)
    {
        launched.clear();
        const auto file = write (c.name, c.content);
        EXPECT_EQ (velk::platform::openDocument (file.getFullPathName()), c.opens) << c.name;
        EXPECT_EQ (launched.size(), c.opens ? 1 : 0) << c.name;
        if (c.opens && launched.size() == 1)
            EXPECT_TRUE (juce::File (launched[0]) == file) << c.name;
    }
}

TEST_F (WindowsDocumentOpener, RefusesPathsThatAreNotAPlainFileOnADrive)
{
    const auto document = write ("manual.txt", "a manual");
    const auto path = document.getFullPathName();
    for (const auto& refused : { juce::String(), juce::String ("manual.txt"), path + ":hidden.exe", path + "::$DATA",
                                 "\\\\?\\" + path, "\\\\.\\" + path, folder.getFullPathName(),
                                 folder.getChildFile ("missing.txt").getFullPathName() })
    {
        EXPECT_FALSE (velk::platform::openDocument (refused)) << refused;
    }
    EXPECT_TRUE (launched.isEmpty());
}
} // namespace
