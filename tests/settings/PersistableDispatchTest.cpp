#include <gtest/gtest.h>

#include "foundation/SystemTime.h"
#include "platform/files/ResourcePackage.h"
#include "settings/FileReader.h"
#include "settings/PersistableDispatch.h"
#include "settings/PersistableWindow.h"
#include "tests/support/FakeWindowAccess.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/TempDir.h"

namespace
{
class Window : public IPersistableWindow
{
public:
    Window(std::wstring name, bool frame, bool isWindow = true)
        : m_name(std::move(name)), m_frame(frame), m_isWindow(isWindow)
    {
    }
    std::wstring GetPersistName() const override { return m_name; }
    bool IsWorkbookFrame() const override { return m_frame; }
    platform::IWindowAccess* GetPersistedWindow() const override { return m_isWindow ? &access : nullptr; }
    mutable testsupport::FakeWindowAccess access;

private:
    std::wstring m_name;
    bool m_frame;
    bool m_isWindow;
};

CSystemTime At(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond)
{
    return CSystemTime(2026, 3, 0, 31, hour, minute, second, millisecond);
}
}

TEST(PersistableDispatch, WorkbookFramesGetANodeOfTheirOwn)
{
    testsupport::TempDir dir;
    CPersistableDataManager manager(std::make_unique<CFileReader>(dir.Path().wstring(), L"WindowsPos", L".cfg"),
                                    CPersistableDataManager::kNeither);
    Window frame(L"/books/a.zq8", true);
    Window orderBook(L"OrderBook$1", false);
    DispatchWindowList(manager, {&frame, &orderBook}, &CPersistableDataManager::SaveObjectAtPath);
    EXPECT_NE(manager.FindAtPath({L"/books/a.zq8"}, L"/books/a.zq8"), nullptr);
    EXPECT_NE(manager.FindAtPath({L""}, L"OrderBook$1"), nullptr);

    DispatchPersistable(manager, L"WindowsPos", orderBook, &CPersistableDataManager::SaveObjectAtPath);
    EXPECT_NE(manager.FindAtPath({L"WindowsPos"}, L"OrderBook$1"), nullptr);
    DispatchPersistableWindow(manager, L"WindowsPos", orderBook, &CPersistableDataManager::RemoveObjectAtPath);
    EXPECT_EQ(manager.FindAtPath({L"WindowsPos"}, L"OrderBook$1"), nullptr);
}

TEST(PersistableDispatch, SplitTokens)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    };
    const Case cases[] = {
        {L"$Deals$x", {L"Deals", L"x"}},
        {L"OrderBook", {L"OrderBook"}},
        {L"", {}},
        {L"a$$b$", {L"a", L"b"}},
        {L"$", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::wstring> tokens{L"kept"};
        SplitTokens(c.text, L"$", tokens);
        tokens.erase(tokens.begin());
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
    std::vector<std::wstring> tokens;
    SplitTokens(L"a;b,c", L";,", tokens);
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(PersistableDispatch, WindowHider)
{
    Window a(L"A", false);
    Window b(L"B", false);
    Window notAWindow(L"C", false, false);
    {
        CWindowHider hider({&a, &b, &notAWindow});
        EXPECT_EQ(a.access.hides, 1);
        EXPECT_FALSE(b.access.visible);
    }
    EXPECT_EQ(a.access.restores, 1);
    EXPECT_TRUE(b.access.visible);
    {
        CWindowHider hider({&a});
        hider.Release();
    }
    EXPECT_EQ(a.access.hides, 2);
    EXPECT_EQ(a.access.restores, 1);
    EXPECT_FALSE(a.access.visible);
}

TEST(PersistableDispatch, ModuleKeyStrings)
{
    std::wstring text = L"unchanged";
    EXPECT_FALSE(LoadModuleKeyRoot(text));
    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"8.0.0.1\"\nSTRING 2014 \"Software\\\\Quintrel\\\\\"\n"));
    EXPECT_TRUE(LoadModuleKeyRoot(text));
    EXPECT_EQ(text, L"Software\\Quintrel\\");
    EXPECT_FALSE(LoadModuleKeyProduct(text));
    EXPECT_EQ(text, L"Software\\Quintrel\\");
    platform::SetResourcePackage(nullptr);
}

TEST(PersistableDispatch, MillisecondsUntilEndOfDay)
{
    EXPECT_EQ(MillisecondsUntilEndOfDay(At(23, 59, 59, 999)), 147);
    EXPECT_EQ(MillisecondsUntilEndOfDay(At(0, 0, 0, 0)), 86399999 + 147);
    EXPECT_EQ(MillisecondsUntilEndOfDay(At(12, 0, 0, 0)), 43199999 + 147);
    const int64_t now = MillisecondsUntilEndOfDay(static_cast<const Zentry::ServerConnection::COrdoSession*>(nullptr));
    EXPECT_GE(now, 147);
    EXPECT_LE(now, 86399999 + 147);
}
