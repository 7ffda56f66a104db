// Sheet names: the renaming check and its messages, renaming where a sheet
// is shown, the prompt, unique names by suffix, and the modified-flag guard.
#include <gtest/gtest.h>

#include "grid/workbook/SheetManagementHelp.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/ScriptedModalEdit.h"

using namespace gridtest;
using namespace nsSheetManagementHelp;

namespace
{
class RecordingTabs : public ISheetTabs
{
public:
    int GetTabCount() const override { return static_cast<int>(labels.size()); }
    std::wstring GetTabLabel(int index) const override { return labels.at(static_cast<size_t>(index)); }
    void SetTabLabel(int index, const std::wstring& label) override { labels.at(static_cast<size_t>(index)) = label; }
    std::vector<std::wstring> labels;
};

class RecordingWindow : public ISheetWindow
{
public:
    void UpdateTitle() override { ++titles; }
    int titles = 0;
};
}

TEST(SheetRenaming, ChecksMessagesAndWhereTheNameShows)
{
    GridWorkbookServices services;
    CZentryDoc document(services);
    CBaseSheet* first = document.AddWebSheet();
    CBaseSheet* second = document.AddWebSheet();
    first->SetName(L"Sheet 3");
    CSheetRenamingChecker checker(document, *second);
    std::wstring message;
    EXPECT_FALSE(checker.IsValid(L"  \t ", message));
    EXPECT_EQ(message, L"You must give the sheet a name.");
    EXPECT_FALSE(checker.IsValid(L"  Sheet 3 ", message));
    EXPECT_EQ(message, L"A sheet with this name already exists.");
    EXPECT_TRUE(checker.IsValid(L"sheet 3", message));
    EXPECT_TRUE(CSheetRenamingChecker(document, *first).IsValid(L"Sheet 3", message));

    RecordingTabs tabs;
    tabs.labels = {L"Sheet 3", second->GetName()};
    RecordingWindow window;
    document.SetModifiedFlag(false);
    EXPECT_FALSE(RenameSheet(document, *second, &tabs, &window, L"Sheet 3"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(RenameSheet(document, *second, &tabs, &window, L"  Rates  "));
    EXPECT_EQ(second->GetName(), L"Rates");
    EXPECT_EQ(tabs.labels[1], L"Rates");
    EXPECT_EQ(window.titles, 1);
    EXPECT_TRUE(document.IsModified());

    // The prompt: a refused entry keeps the dialog open, the next is taken.
    testsupport::ScriptedModalEdit edit;
    edit.entries = {std::wstring(L"   "), std::wstring(L" Bonds ")};
    EXPECT_TRUE(RenameSheetWithPrompt(nullptr, document, *second, &tabs, nullptr));
    ASSERT_EQ(edit.requests.size(), 1u);
    EXPECT_EQ(edit.requests[0].title, L"Rename Current Sheet");
    EXPECT_EQ(edit.requests[0].prompt, L"Sheet Name: ");
    EXPECT_EQ(edit.requests[0].initialText, L"Rates");
    EXPECT_EQ(edit.refusals, (std::vector<std::wstring>{L"You must give the sheet a name."}));
    EXPECT_EQ(second->GetName(), L"Bonds");
    EXPECT_FALSE(RenameSheetWithPrompt(nullptr, document, *second, &tabs, nullptr));

    {
        CKeepModifiedFlag keep(document);
        document.SetModifiedFlag(false);
    }
    EXPECT_TRUE(document.IsModified());
}

TEST(SheetRenaming, UniqueNamesBySuffix)
{
    struct Case
    {
        std::wstring name;
        std::vector<std::wstring> existing;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {L"Prices", {L"Prices", L"Prices (4)"}, L"Prices (5)"},
        {L"Prices (2)", {L"Prices", L"Prices (4)"}, L"Prices (5)"},
        {L"Rates", {L"Prices"}, L"Rates"},
        {L"Prices (2)", {}, L"Prices"},
        {L"Prices", {L"Prices (x)", L"Prices ()"}, L"Prices"},
        {L"Prices (x)", {L"Prices (x)"}, L"Prices (x) (2)"},
        // Numbers beyond 32 bits are not counted; the next never wraps and
        // is never a name already taken.
        {L"A", {L"A", L"A (4294967295)"}, L"A (4294967296)"},
        {L"A", {L"A", L"A (99999999999)"}, L"A (2)"},
        {L"A", {L"A", L"A (2)", L"A (4294967296)", L"A (3)"}, L"A (4)"},
    };
    for (const Case& c : cases)
    {
        std::wstring name = c.name;
        MakeUniqueName(name, c.existing);
        EXPECT_EQ(name, c.expected) << std::string(c.name.begin(), c.name.end());
    }
}

// The index the rule can be asked of follows the names added and removed:
// a number goes when the last name carrying it goes, and past a name of the
// largest 32-bit number comes the first of the larger ones not taken.
TEST(SheetRenaming, TheUniqueNameIndexFollowsTheNamesHeld)
{
    CUniqueNameIndex index;
    for (const wchar_t* name : {L"A", L"A (3)", L"A (3)", L"B (4294967295)", L"B (4294967296)", L"B (04294967297)",
                                L"B (4294967298)"})
        index.Add(name);
    EXPECT_EQ(index.MakeUnique(L"A"), L"A (4)");
    index.Remove(L"A (3)");
    EXPECT_EQ(index.MakeUnique(L"A"), L"A (4)") << "one A (3) is still held";
    index.Remove(L"A (3)");
    EXPECT_EQ(index.MakeUnique(L"A (9)"), L"A (2)");
    index.Remove(L"A");
    index.Remove(L"A");
    EXPECT_EQ(index.MakeUnique(L"A (9)"), L"A");

    // 4294967297 is written with a leading zero: the name it would take is free.
    EXPECT_EQ(index.MakeUnique(L"B"), L"B (4294967297)");
    index.Add(L"B (4294967297)");
    EXPECT_EQ(index.MakeUnique(L"B"), L"B (4294967299)");
    index.Remove(L"B (4294967296)");
    EXPECT_EQ(index.MakeUnique(L"B"), L"B (4294967296)");
    index.Remove(L"B (4294967295)");
    EXPECT_EQ(index.MakeUnique(L"B"), L"B (2)") << "only names of uncounted numbers are left";
}
