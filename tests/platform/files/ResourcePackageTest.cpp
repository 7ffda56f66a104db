#include "platform/files/ResourcePackage.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/windowing/Prompter.h"
#include "platform/text/Text.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"

namespace
{
const char* kPackage = R"(# a small package
ProductVersion "8.0.0.1"
STRING 2014 "Software\\Quintrel"
STRING 7 "two\nlines \"quoted\""
MENU 200
  POPUP "&File"
    ITEM 1001 "&Open" GRAYED
    SEPARATOR
    POPUP "Recent"
      ITEM 1002 "One" CHECKED
    END
  END
END
ACCELERATORS 200
  KEY "Ctrl+O" 1001
END
DIALOG 102 0 0 220 160 "Pairs" FONT 8 "MS Shell Dlg" THICKFRAME
  CONTROL 1063 LISTVIEW "" 0 44 220 116 HIDDEN
END
TOOLBAR 300 16 15
  BUTTON 1001 "document-open"
  SEPARATOR
  BUTTON 1002
END
BITMAP 5
  "1 1 1 1"
  ". c #FF0000"
  "."
END
XML 212
  "<?xml?>"
  "  <Value Name=\"a\"/>"
END
)";

TEST(ResourcePackageTest, ReadsEveryKindOfResource)
{
    platform::CResourcePackage package;
    std::wstring error;
    ASSERT_TRUE(package.Parse(kPackage, error)) << platform::ToUtf8(error);
    EXPECT_EQ(package.GetProductVersion(), L"8.0.0.1");
    std::wstring text;
    ASSERT_TRUE(package.LoadString(2014, text));
    EXPECT_EQ(text, L"Software\\Quintrel");
    ASSERT_TRUE(package.LoadString(7, text));
    EXPECT_EQ(text, L"two\nlines \"quoted\"");
    EXPECT_FALSE(package.LoadString(8, text));

    const platform::MenuItemResource* menu = package.FindMenu(200);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->children.size(), 1u);
    const auto& file = menu->children[0];
    EXPECT_TRUE(file.popup);
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].id, 1001u);
    EXPECT_TRUE(file.children[0].grayed);
    EXPECT_TRUE(file.children[1].separator);
    EXPECT_TRUE(file.children[2].children[0].checked);

    ASSERT_NE(package.FindAccelerators(200), nullptr);
    EXPECT_EQ(package.FindAccelerators(200)->at(0).keys, L"Ctrl+O");
    const platform::DialogResource* dialog = package.FindDialog(102);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, L"Pairs");
    EXPECT_TRUE(dialog->HasStyle(L"THICKFRAME"));
    ASSERT_EQ(dialog->controls.size(), 1u);
    EXPECT_EQ(dialog->controls[0].y, 44);
    EXPECT_TRUE(dialog->controls[0].HasStyle(L"HIDDEN"));
    ASSERT_NE(package.FindToolbar(300), nullptr);
    EXPECT_EQ(package.FindToolbar(300)->buttons, (std::vector<uint32_t>{1001, 0, 1002}));
    EXPECT_EQ(package.FindToolbar(300)->themeIcons, (std::vector<std::wstring>{L"document-open", L"", L""}));
    ASSERT_NE(package.FindBitmap(5), nullptr);
    EXPECT_EQ(package.FindBitmap(5)->xpm.size(), 3u);
    EXPECT_EQ(package.FindIcon(5), nullptr);
    // Text documents are UTF-16LE lines, each ending in CR LF.
    ASSERT_NE(package.FindXml(212), nullptr);
    EXPECT_EQ(std::string(package.FindXml(212)->begin(), package.FindXml(212)->end()),
              platform::ToUtf16LE(L"<?xml?>\r\n  <Value Name=\"a\"/>\r\n"));
    EXPECT_EQ(package.FindXml(5), nullptr);
}

TEST(ResourcePackageTest, MalformedPackagesAreRefusedWholeWithTheLine)
{
    struct Case
    {
        const char* text;
        const char* lineText;
    };
    const Case cases[] = {
        {"STRING 1 \"a\"\n", "no ProductVersion"},
        {"ProductVersion \"1\"\nSTRING 1 \"open\n", "line 2"},
        {"ProductVersion \"1\"\nSTRING x \"a\"\n", "line 2"},
        {"ProductVersion \"1\"\nSTRING 1 \"a\"\nSTRING 1 \"b\"\n", "line 3"},
        {"ProductVersion \"1\"\nMENU 1\n POPUP \"a\"\n", "MENU"},
        {"ProductVersion \"1\"\nDIALOG 1 0 0 99999 10 \"c\" FONT 8 \"f\"\nEND\n", "DIALOG"},
        {"ProductVersion \"1\"\nBITMAP 1\nEND\n", "image"},
        {"ProductVersion \"1\"\nTOOLBAR 1 16 15\n BUTTON 2 document-open\nEND\n", "TOOLBAR"},
        {"ProductVersion \"1\"\nSTRING 1 \"bad \\q escape\"\n", "escape"},
        {"ProductVersion \"1\"\nWIDGET 1\n", "unknown kind"},
        {"ProductVersion \"1\"\nXML 1\n line\nEND\n", "XML"},
    };
    for (const Case& c : cases)
    {
        platform::CResourcePackage package;
        std::wstring text;
        ASSERT_TRUE(package.Parse("ProductVersion \"0\"\nSTRING 9 \"kept\"\n", text));
        std::wstring error;
        EXPECT_FALSE(package.Parse(c.text, error)) << c.text;
        EXPECT_NE(platform::ToUtf8(error).find(c.lineText), std::string::npos) << platform::ToUtf8(error);
        // The package keeps what it had.
        EXPECT_TRUE(package.LoadString(9, text));
    }
}

TEST(ResourcePackageTest, MenusNestedTooDeeplyAreRefused)
{
    std::string text = "ProductVersion \"1\"\nMENU 1\n";
    for (int i = 0; i < 40; ++i)
        text += "POPUP \"p\"\n";
    platform::CResourcePackage package;
    std::wstring error;
    EXPECT_FALSE(package.Parse(text, error));
}

TEST(ResourcePackageTest, LoadRefusesAPackageOfAnotherVersion)
{
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "config.res").string();
    std::ofstream(path) << "ProductVersion \"8.0.0.2\"\nSTRING 1 \"x\"\n";
    platform::CResourcePackage package;
    std::wstring error;
    EXPECT_FALSE(package.Load(platform::FromUtf8(path), L"8.0.0.1", error));
    EXPECT_NE(error.find(L"has version 8.0.0.2, but the program has version 8.0.0.1"), std::wstring::npos);
    EXPECT_TRUE(package.Load(platform::FromUtf8(path), L"8.0.0.2", error));
    EXPECT_FALSE(package.Load(platform::FromUtf8((dir.Path() / "missing.res").string()), L"8.0.0.2", error));
    EXPECT_NE(error.find(L"cannot be opened"), std::wstring::npos);
}

TEST(PrompterTest, BoxesGoToTheInstalledPrompterAndItsAnswersComeBack)
{
    EXPECT_EQ(platform::MessageBox(L"nobody answers", L"Caption"), 0);
    testsupport::AnsweringPrompter prompter;
    prompter.answers.push_back(platform::IDNO);
    EXPECT_EQ(platform::MessageBox(L"Save?", L"Workbook", platform::MB_YESNOCANCEL), platform::IDNO);
    EXPECT_EQ(platform::MessageBox(L"Again?", L"Workbook", platform::MB_YESNO | platform::MB_DEFBUTTON2),
              platform::IDNO);
    EXPECT_EQ(platform::MessageBox(L"Retry?", L"Link", platform::MB_RETRYCANCEL), platform::IDRETRY);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].text, L"Save?");
    EXPECT_EQ(prompter.asked[0].caption, L"Workbook");
}
}
