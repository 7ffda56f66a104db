// The order management window's filter tree with the program's instrument
// trees: the marks the user leaves are kept as a memento in the window's
// details (accounts by name, instruments by locator), and a window made from
// those details shows them again, its filter holding them. One session, account
// "North", with instruments 10 and 11 live in group "Oil".

#include "app/shell/ModuleExtensions.h"
#include "features/instruments/InstrumentFilterTree.h"
#include "features/instruments/InstrumentTreeServices.h"
#include "features/instruments/TreeCheckStateMemento.h"
#include "grid/interests/OrdoKitSessions.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"
#include "trading/ordermgmt/OrderManagementDlg.h"

#include <gtest/gtest.h>

namespace
{
const CInstLocator kTreeTen(10, 0, 0, 0, 0);
const CInstLocator kTreeEleven(11, 0, 0, 0, 0);

void OrderTreeInstruments(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET INSTRUMENTS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
        auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
        testsupport::AddTo(*instruments, std::make_unique<CInstTypeAtomic>(11, L"A11", L"A11"));
        for (int32_t id : {10, 11})
            instruments->FindInstrument(id)->SetFlags(CInstTypeBase::FlagLiveInstrument);
        instrumenttreetest::SetGroups(*instruments,
                                      {{0, -1, L"Instruments", 0x80000000u, {}}, {1, 0, L"Oil", 0x80000000u, {10, 11}}});
        list->GetRecords().push_back(std::move(instruments));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

class OrderManagementTree : public tradingtest::TradingSessionFixture
{
protected:
    OrderManagementTree() : TradingSessionFixture(&OrderTreeInstruments)
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_account.name = L"North";
        CWorkspaceManager::Instance(m_folder.Path().wstring());
        m_kept = GetModuleParts().instrumentTrees;
        GetModuleParts().instrumentTrees = &m_trees;
    }
    ~OrderManagementTree() override
    {
        GetModuleParts().instrumentTrees = m_kept;
        CWorkspaceManager::ReleaseInstance();
    }
    void SetUp() override { m_sessions.AddSession(Session()); }
    void TearDown() override { m_sessions.RemoveSession(Session()); }

    // The tree item of the instrument, searched depth first.
    static gui::HTREEITEM Find(CKXTreeCtrl& tree, gui::HTREEITEM under, const std::wstring& text)
    {
        for (gui::HTREEITEM item = under ? tree.GetChildItem(under) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item))
        {
            if (tree.GetItemText(item) == text)
                return item;
            if (gui::HTREEITEM below = Find(tree, item, text))
                return below;
        }
        return nullptr;
    }

    testsupport::CGuiApplication m_application;
    testsupport::TempDir m_folder;
    testsupport::CScopedToolsOptions m_options;
    CInstrumentTreeServices m_trees;
    IInstrumentTreeServices* m_kept = nullptr;
};
}

TEST_F(OrderManagementTree, TheTreesMarksAreKeptAsAMementoAndShownAgainByANewWindow)
{
    std::unique_ptr<COrderManagementDlg> window(new COrderManagementDlg(nullptr, m_sessions, nullptr));
    ASSERT_TRUE(window->CreateWindow());
    IInstrumentFilterPane* pane = window->GetFilterTree();
    ASSERT_NE(pane, nullptr);
    // A new window checks every instrument; the user unticks A11.
    gui::HTREEITEM eleven = Find(pane->GetTree(), nullptr, L"A11");
    ASSERT_NE(eleven, nullptr);
    EXPECT_TRUE(pane->GetTree().GetCheck(eleven));
    pane->GetTree().SetCheck(eleven, false);
    EXPECT_EQ(window->GetCheckedStore(), (IInstrumentFilterPane::CStore{{kConnector, {kTreeTen}}}));

    CPersistableDetails saved(COrderManagementDlg::kPersistName);
    window->Save(saved);
    EXPECT_NE(window->GetKeptTreeMemento(), nullptr);
    // The memento's form, not the per-server list of a window without a tree.
    EXPECT_EQ(saved.FindValue(CFilteredItemsDlg_Base::kCheckedStoreKey), nullptr);
    const COrdoKitSessions accounts(m_sessions);
    CGroupAwareTreeCheckStateMemento read(accounts);
    ASSERT_TRUE(read.Load(saved));
    EXPECT_EQ(read.GetTicked(), (CheckedStore{{kConnector, {kTreeTen}}}));

    // A window made from the details shows the marks again; its filter holds them.
    std::unique_ptr<COrderManagementDlg> again(new COrderManagementDlg(nullptr, m_sessions, nullptr));
    ASSERT_TRUE(again->CreateWindow());
    again->Load(saved);
    again->RestorePosition();
    IInstrumentFilterPane* restored = again->GetFilterTree();
    ASSERT_NE(restored, nullptr);
    gui::HTREEITEM ten = Find(restored->GetTree(), nullptr, L"A10");
    eleven = Find(restored->GetTree(), nullptr, L"A11");
    ASSERT_TRUE(ten && eleven);
    EXPECT_TRUE(restored->GetTree().GetCheck(ten));
    EXPECT_FALSE(restored->GetTree().GetCheck(eleven));
    EXPECT_EQ(again->GetCheckedStore(), (IInstrumentFilterPane::CStore{{kConnector, {kTreeTen}}}));
    again->show();
    testsupport::GrabToPng(*again, "order_management_window_with_tree");
    again->DestroyWindow();
    window->DestroyWindow();
}
