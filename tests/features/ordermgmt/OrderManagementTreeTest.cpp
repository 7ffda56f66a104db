// The order management window's filter tree with the program's instrument
// trees: the marks the user leaves are kept as a memento in the window's
// details (accounts by name, instruments by locator), and a window made from
// those details shows them again, its filter holding them; a deal list
// reopened from a favourite shows the branches of its instruments open. One
// session, account "North", with instruments 10 and 11 live in the collapsed
// groups "Oil" and "Gas".

#include "app/shell/ModuleExtensions.h"
#include "features/instruments/InstrumentFilterTree.h"
#include "features/instruments/InstrumentTreeServices.h"
#include "features/instruments/TreeCheckStateMemento.h"
#include "grid/interests/OrdoKitSessions.h"
#include "settings/FavouriteWindow.h"
#include "settings/FavouritesList.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/ScriptedModalEdit.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"
#include "trading/deals/DealListDlg.h"
#include "trading/ordermgmt/OrderManagementDlg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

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
        instrumenttreetest::SetGroups(*instruments, {{0, -1, L"Instruments", 0x80000000u, {}},
                                                     {1, 0, L"Oil", 0, {10}},
                                                     {2, 0, L"Gas", 0, {11}}});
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

    static bool Expanded(CKXTreeCtrl& tree, const std::wstring& text)
    {
        const gui::HTREEITEM item = Find(tree, nullptr, text);
        return item && (tree.GetItemState(item, gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED) != 0;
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

TEST_F(OrderManagementTree, ADealListReopenedFromAFavouriteShowsTheBranchesOfItsInstrumentsOpen)
{
    CFavouritesList kept(L"", L"");
    kept.Assign(CFavouritesList::Instance());
    // The deals of A10 only, saved as a favourite. A deal list deletes
    // itself once its window is destroyed.
    auto* window = new CDealListDlg(nullptr, m_sessions, nullptr, 0, 0);
    ASSERT_TRUE(window->CreateWindow());
    IInstrumentFilterPane* pane = window->GetFilterTree();
    ASSERT_NE(pane, nullptr);
    gui::HTREEITEM eleven = Find(pane->GetTree(), nullptr, L"A11");
    ASSERT_NE(eleven, nullptr);
    pane->GetTree().SetCheck(eleven, false);
    window->OnApply();
    testsupport::ScriptedModalEdit names;
    names.entries = {std::wstring(L"Oil deals")};
    const CFavouritesList::Entry favourite =
        CFavouritesList::Instance().SaveAsFavourite(nullptr, *window, CFavouriteWindow::DealList, false);
    ASSERT_TRUE(favourite);
    window->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* reopened = new CDealListDlg(nullptr, m_sessions, nullptr, 0, favourite->GetId());
    ASSERT_TRUE(reopened->CreateWindow());
    ASSERT_TRUE(reopened->IsFavourite());
    IInstrumentFilterPane* tree = reopened->GetFilterTree();
    ASSERT_NE(tree, nullptr);
    gui::HTREEITEM ten = Find(tree->GetTree(), nullptr, L"A10");
    ASSERT_NE(ten, nullptr);
    EXPECT_TRUE(tree->GetTree().GetCheck(ten));
    EXPECT_TRUE(Expanded(tree->GetTree(), L"Oil"));
    EXPECT_FALSE(Expanded(tree->GetTree(), L"Gas"));
    reopened->show();
    testsupport::GrabToPng(*reopened, "deal_list_favourite_tree");
    reopened->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CFavouritesList::Instance().Assign(kept);
}
