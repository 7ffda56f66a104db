// The mnemonics of the resource package's menus: within each menu bar and
// each popup no two entries share one, so Alt and a letter opens one menu
// (Trading and Tools do not both take T) and a letter in an open menu
// chooses one entry. The grid views' cell menu is a template of which a
// view shows the entries its cell records; the program's reach test checks
// it as shown.

#include <gtest/gtest.h>

#include "platform/files/ResourcePackage.h"
#include "tests/app/MenuMnemonics.h"
#include "tests/support/TempDir.h"

namespace
{
constexpr uint32_t kCellMenuTemplate = 93;

// Adds a line for the menu and for each popup below it whose entries share a
// mnemonic.
void CheckMnemonics(const platform::MenuItemResource& menu, const std::wstring& path, bool skipCellTemplate,
                    std::wstring& problems)
{
    std::vector<std::wstring> texts;
    for (const platform::MenuItemResource& item : menu.children)
    {
        if (item.separator)
            continue;
        texts.push_back(item.text);
        if (item.popup && !(skipCellTemplate && item.text == L"Cell"))
            CheckMnemonics(item, path + L" > " + item.text, false, problems);
    }
    if (const std::wstring shared = menutest::SharedMnemonics(texts); !shared.empty())
        problems += path + L": " + shared + L"\n";
}
}

TEST(MenuMnemonics, EachMenuBarAndPopupOfThePackageGivesAMnemonicToOneEntryOnly)
{
    struct Case
    {
        const wchar_t* text;
        wchar_t mnemonic;
    };
    for (const Case& c : {Case{L"&File", L'f'}, Case{L"T&ools", L'o'}, Case{L"Save && Close", 0},
                          Case{L"A&&B &C", L'c'}, Case{L"&Print...\tCtrl+P", L'p'}, Case{L"Trailing&", 0}})
        EXPECT_EQ(menutest::MnemonicOf(c.text), c.mnemonic) << c.text;

    platform::CResourcePackage package;
    std::wstring error;
    ASSERT_TRUE(package.Parse(testsupport::ReadFileBytes(ZENTRY_CONFIG_PACKAGE), error)) << error;
    // The workbook frames' menu bars are among them.
    for (const uint32_t id : {80u, 81u, 82u, 128u, 282u, 284u})
        EXPECT_NE(package.FindMenu(id), nullptr) << id;
    std::wstring problems;
    for (const auto& [id, menu] : package.GetMenus())
        CheckMnemonics(menu, L"menu " + std::to_wstring(id), id == kCellMenuTemplate, problems);
    EXPECT_EQ(problems, L"");
}
