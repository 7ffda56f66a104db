#include <gtest/gtest.h>

#include <stdexcept>

#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"
#include "tests/support/FakeWindowAccess.h"
#include "tests/support/FakeWorkspaceServices.h"

using testsupport::FakeWindowAccess;
using testsupport::FakeWorkspaceServices;

namespace
{
class TestWindow : public IPersistableWindow
{
public:
    explicit TestWindow(std::wstring name = L"Deals") : m_name(std::move(name)) {}
    std::wstring GetPersistName() const override { return m_name; }
    platform::IWindowAccess* GetPersistedWindow() const override { return isWindow ? &access : nullptr; }
    platform::IWindowAccess* GetWindowHandle() const override { return linked ? &access : nullptr; }
    bool IsWorkbookFrame() const override { return workbookFrame; }
    bool CanRestorePlacement() const override { return canRestore; }
    void Load(const CPersistableDetails& details) override
    {
        loadSawLoading = IsLoading();
        IPersistableWindow::Load(details);
        if (throwOnLoad)
            throw std::runtime_error("load");
    }

    mutable FakeWindowAccess access;
    bool isWindow = true;
    bool linked = false;
    bool workbookFrame = false;
    bool canRestore = true;
    bool throwOnLoad = false;
    bool loadSawLoading = false;

private:
    std::wstring m_name;
};

std::vector<std::wstring> Keys(const CPersistableDetails& details)
{
    std::vector<std::wstring> keys;
    for (size_t i = 0; i < details.GetValueCount(); ++i)
        keys.push_back(details.GetValueAt(i)->GetKey());
    return keys;
}

platform::WINDOWPLACEMENT Placement(uint32_t show, platform::Rect normal)
{
    platform::WINDOWPLACEMENT placement;
    placement.showCmd = show;
    placement.rcNormalPosition = normal;
    return placement;
}
}

TEST(PersistableWindow, SavesPlacementScreenVisibilityOwnerAndIdentifier)
{
    FakeWorkspaceServices services;
    TestWindow owner(L"Frame");
    TestWindow window;
    window.linked = true;
    window.access.owner = &owner.access;
    window.access.placement = Placement(platform::SW_SHOWNORMAL, {10, 20, 400, 300});
    window.access.screenName = L"HDMI-1";

    CPersistableDetails details(L"Deals");
    window.Save(details);
    EXPECT_EQ(Keys(details), (std::vector<std::wstring>{L"Identifier", L"MonitorPlace", L"Owner", L"ReopenWindow",
                                                        L"WndPlace"}));
    EXPECT_EQ(details.GetValueSize(L"WndPlace"), 44);
    uint32_t monitor = 0;
    details.GetDWord(L"MonitorPlace", monitor);
    EXPECT_EQ(monitor, ScreenNameCrc(L"HDMI-1"));
    GUID ownerId{};
    EXPECT_TRUE(IPersistableWindow::GetOwnerIdentifier(details, ownerId));
    EXPECT_EQ(ownerId, owner.GetIdentifier());
    GUID id{};
    details.GetGuid(L"Identifier", id);
    EXPECT_EQ(id, window.GetIdentifier());

    // Off every screen: no "MonitorPlace"; an owner that is no persistable
    // window, or none: no "Owner".
    FakeWindowAccess stranger;
    window.access.owner = &stranger;
    window.access.screenName.clear();
    CPersistableDetails second(L"Deals");
    window.Save(second);
    EXPECT_EQ(Keys(second), (std::vector<std::wstring>{L"Identifier", L"ReopenWindow", L"WndPlace"}));
    EXPECT_FALSE(IPersistableWindow::GetOwnerIdentifier(second, ownerId));

    // An object that is no window writes only its identifier.
    TestWindow plain;
    plain.isWindow = false;
    CPersistableDetails third(L"Plain");
    plain.Save(third);
    EXPECT_EQ(Keys(third), (std::vector<std::wstring>{L"Identifier"}));
}

// A window saved as it goes keeps its place but is not reopened with the
// workspace, like one already off the screen; one saved while it stays open
// is reopened. The mark ends with its scope, also when scopes nest.
TEST(PersistableWindow, AWindowSavedAsItGoesIsNotReopened)
{
    TestWindow window;
    window.access.placement = Placement(platform::SW_SHOWNORMAL, {10, 20, 400, 300});
    const auto reopens = [&window] {
        CPersistableDetails details(L"Deals");
        window.Save(details);
        EXPECT_EQ(details.GetValueSize(L"WndPlace"), 44);
        bool reopen = false;
        EXPECT_TRUE(details.GetBool(L"ReopenWindow", reopen));
        return reopen;
    };
    EXPECT_TRUE(reopens());
    {
        const IPersistableWindow::CClosingScope going(window);
        EXPECT_FALSE(reopens());
        {
            const IPersistableWindow::CClosingScope again(window);
            EXPECT_FALSE(reopens());
        }
        EXPECT_FALSE(reopens());
    }
    EXPECT_TRUE(reopens());
    window.access.visible = false;
    EXPECT_FALSE(reopens());

    // Its entry restores the place hidden, for its opener to show.
    window.access.visible = true;
    CPersistableDetails closed(L"Deals");
    {
        const IPersistableWindow::CClosingScope going(window);
        window.Save(closed);
    }
    window.Load(closed);
    EXPECT_EQ(window.access.placement.showCmd, platform::SW_HIDE);
    EXPECT_EQ(window.access.placement.rcNormalPosition, (platform::Rect{10, 20, 400, 300}));
}

TEST(PersistableWindow, ScreenNameCrcIsTheCrc32OfTheUtf16Name)
{
    // CRC-32/BZIP2 (polynomial 0x04C11DB7, start and final inversion) of
    // the UTF-16LE bytes, computed apart from this code.
    EXPECT_EQ(ScreenNameCrc(L"A"), 0x6C173612u);
    EXPECT_EQ(ScreenNameCrc(L"HDMI-1"), 0x9F70A088u);
    EXPECT_EQ(ScreenNameCrc(L""), 0u);
    EXPECT_NE(ScreenNameCrc(L"DP-1"), ScreenNameCrc(L"DP-2"));
}

TEST(PersistableWindow, RestoreRules)
{
    struct Case
    {
        const char* what;
        uint32_t storedShow;
        int reopen; // -1: absent
        bool workbookFrame;
        const wchar_t* screen; // saved screen; null: no MonitorPlace
        platform::Rect normal;
        bool applied;
        uint32_t appliedShow;
    };
    const platform::Rect onLeft{100, 100, 500, 400};
    const platform::Rect onRight{2100, 100, 2500, 400};
    const Case cases[] = {
        {"hidden window restores hidden", platform::SW_SHOWNORMAL, 0, false, nullptr, onLeft, true, platform::SW_HIDE},
        {"visible minimised keeps its show command", platform::SW_SHOWMINIMIZED, 1, false, nullptr, onLeft, true,
         platform::SW_SHOWMINIMIZED},
        {"visible with show 0 is shown", platform::SW_HIDE, 1, false, nullptr, onLeft, true, platform::SW_SHOW},
        {"absent reopen counts as true", platform::SW_HIDE, -1, false, nullptr, onLeft, true, platform::SW_SHOW},
        {"workbook frame keeps its state", platform::SW_HIDE, 0, true, nullptr, onLeft, true, platform::SW_HIDE},
        {"known screen holds the window", platform::SW_SHOWNORMAL, 1, false, L"Right", onRight, true,
         platform::SW_SHOWNORMAL},
        {"known screen does not hold it", platform::SW_SHOWNORMAL, 1, false, L"Right", onLeft, false, 0},
        {"gone screen: the desktop decides", platform::SW_SHOWNORMAL, 1, false, L"Gone", onLeft, true,
         platform::SW_SHOWNORMAL},
        {"gone screen, off the desktop", platform::SW_SHOWNORMAL, 1, false, L"Gone", onRight, false, 0},
        {"touching edge is no overlap", platform::SW_SHOWNORMAL, 1, false, nullptr, {1920, 0, 2000, 50}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestWindow window;
        window.workbookFrame = c.workbookFrame;
        window.access.desktop = {0, 0, 1920, 1080};
        window.access.screens = {{L"Left", {0, 0, 1920, 1080}}, {L"Right", {1920, 0, 3840, 1080}}};
        CPersistableDetails details(L"Deals");
        details.SetWindowPlacement(L"WndPlace", Placement(c.storedShow, c.normal));
        if (c.reopen >= 0)
            details.SetBool(L"ReopenWindow", c.reopen == 1);
        if (c.screen)
            details.SetDWord(L"MonitorPlace", ScreenNameCrc(c.screen));
        window.Load(details);
        EXPECT_EQ(window.access.placementsApplied, c.applied ? 1 : 0);
        if (c.applied)
        {
            EXPECT_EQ(window.access.placement.showCmd, c.appliedShow);
            EXPECT_EQ(window.access.placement.rcNormalPosition, c.normal);
        }
        EXPECT_EQ(window.access.repaints, c.workbookFrame ? 1 : 0);
    }

    // A placement of the wrong size, or a window that may not restore, is
    // left alone.
    TestWindow window;
    CPersistableDetails details(L"Deals");
    details.SetBinary(L"WndPlace", "short", 5);
    window.Load(details);
    details.SetWindowPlacement(L"WndPlace", Placement(platform::SW_SHOWNORMAL, onLeft));
    window.canRestore = false;
    window.Load(details);
    EXPECT_EQ(window.access.placementsApplied, 0);
}

TEST(PersistableWindow, IdentifiersFollowTheSavedRecord)
{
    FakeWorkspaceServices services;
    GUID first{};
    {
        TestWindow window;
        first = window.GetIdentifier();
        EXPECT_EQ(services.FindWindow(first), &window);
        TestWindow other;
        EXPECT_NE(other.GetIdentifier(), first);

        CPersistableDetails saved(L"Deals");
        window.Save(saved);

        // The next run's window takes the saved identifier.
        TestWindow next;
        const GUID fresh = next.GetIdentifier();
        next.LoadAndNotify(saved);
        EXPECT_EQ(next.GetIdentifier(), first);
        EXPECT_EQ(services.FindWindow(fresh), nullptr);
        EXPECT_EQ(services.FindWindow(first), &next);

        // Without a 16-byte identifier the window keeps its own.
        CPersistableDetails none(L"Deals");
        none.SetBinary(L"Identifier", "x", 1);
        other.LoadAndNotify(none);
        EXPECT_NE(other.GetIdentifier(), first);
    }
    EXPECT_TRUE(services.windows.empty());
}

TEST(PersistableWindow, SavedOwnersAndPositionsGoThroughTheWorkspaceManager)
{
    TestWindow before;
    EXPECT_EQ(FindSavedOwner(L"Deals", L""), nullptr); // nothing installed
    before.RestorePosition();

    FakeWorkspaceServices services;
    TestWindow owner(L"Frame");
    services.savedOwners[{L"Deals", L"ws"}] = owner.GetIdentifier();
    EXPECT_EQ(FindSavedOwner(L"Deals", L"ws"), &owner);
    EXPECT_EQ(FindSavedOwner(L"Deals", L"other"), nullptr);

    owner.RestorePosition();
    ASSERT_EQ(services.restored.size(), 1u);
    EXPECT_EQ(services.restored[0].first, &owner);
    EXPECT_EQ(services.restored[0].second, L"");
}

TEST(PersistableWindow, LoadAndNotifyRestoresTheFlagAlsoWhenLoadThrows)
{
    TestWindow window;
    CPersistableDetails details(L"Deals");
    EXPECT_FALSE(window.IsLoading());
    window.LoadAndNotify(details);
    EXPECT_TRUE(window.loadSawLoading);
    EXPECT_FALSE(window.IsLoading());
    window.throwOnLoad = true;
    EXPECT_THROW(window.LoadAndNotify(details), std::runtime_error);
    EXPECT_FALSE(window.IsLoading());
    window.throwOnLoad = false;
    window.Load(details);
    EXPECT_FALSE(window.loadSawLoading);
}
