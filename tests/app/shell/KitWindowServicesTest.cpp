// The program's services for the kit's windows: a pair list window joins
// the marshaller's pop-ups while it lives, and its placement and column
// widths go through the workspace under its title.

#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/gui/GuiTest.h"

#include "app/shell/KitWindowServices.h"
#include "app/shell/MwiMarshaller.h"
#include "platform/files/ResourcePackage.h"
#include "settings/PersistableDetails.h"
#include "ui/dialogs/PairListDlg.h"

#include <QPointer>

#include <gtest/gtest.h>
#include "settings/PersistableWindow.h"

namespace
{
// Keeps what a window saves and gives it back on restore.
class KeepingWorkspace : public testsupport::FakeWorkspaceServices
{
public:
    void RestoreWindowPosition(IPersistableWindow& window, const std::wstring& name) override
    {
        FakeWorkspaceServices::RestoreWindowPosition(window, name);
        window.Load(record);
    }
    void SaveWindowPosition(IPersistableWindow& window, const std::wstring& name) override
    {
        FakeWorkspaceServices::SaveWindowPosition(window, name);
        record.Clear();
        window.Save(record);
    }
    CPersistableDetails record{L"Window"};
};

TEST(KitWindowServicesTest, APairListIsAPopupAndKeepsItsPlacementAndColumns)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    KeepingWorkspace workspace;
    CMwiMarshaller marshaller(nullptr);
    CKitWindowServices services(&marshaller);

    QPointer<CPairListDlg> window =
        CreatePairListWindow(&services, {{L"ID", L"41"}}, L"Investigate Order", nullptr, L"Name", L"Value");
    ASSERT_TRUE(window);
    EXPECT_EQ(marshaller.GetPopupCount(), 1u);
    ASSERT_EQ(workspace.restored.size(), 1u);
    EXPECT_EQ(workspace.restored[0].second, L"Investigate Order");
    window->GetList().SetColumnWidth(0, 77);
    window->DestroyWindow();
    testsupport::ProcessEvents();
    EXPECT_FALSE(window);
    EXPECT_EQ(marshaller.GetPopupCount(), 0u);
    uint32_t width = 0;
    ASSERT_TRUE(workspace.record.GetDWord(L"Col0", width));
    EXPECT_EQ(width, 77u);
    EXPECT_NE(workspace.record.FindValue(IPersistableWindow::kWndPlaceKey), nullptr);

    // The next window of that title asks for the same record again.
    QPointer<CPairListDlg> again =
        CreatePairListWindow(&services, {{L"ID", L"42"}}, L"Investigate Order", nullptr, L"Name", L"Value");
    ASSERT_TRUE(again);
    ASSERT_EQ(workspace.restored.size(), 2u);
    EXPECT_EQ(workspace.restored[1].second, L"Investigate Order");
    EXPECT_EQ(marshaller.GetPopupCount(), 1u);
    again->DestroyWindow();
    testsupport::ProcessEvents();
    platform::SetResourcePackage(nullptr);
}
}
