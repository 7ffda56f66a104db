// The instrument filter pane over a session collection, as the deal
// confirmation filter dialog embeds it: one root per session named after
// its account, the stored checks applied, and what OK collects; then a
// screenshot of the dialog with its tree.

#include "features/instruments/InstrumentFilterTree.h"
#include "features/instruments/InstrumentTreeServices.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"
#include "trading/confirmation/DealConfirmFilterDlg.h"

#include <gtest/gtest.h>

namespace
{
const CInstLocator kTen(10, 0, 0, 0, 0);

// Instrument 10 is live, so that filter panes show it, in group "Oil".
void LiveTen(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET INSTRUMENTS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
        auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
        instruments->FindInstrument(10)->SetFlags(CInstTypeBase::FlagLiveInstrument);
        instrumenttreetest::SetGroups(*instruments,
                                      {{0, -1, L"Instruments", 0x80000000u, {}}, {1, 0, L"Oil", 0x80000000u, {10}}});
        list->GetRecords().push_back(std::move(instruments));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

class SessionFilterPane : public tradingtest::TradingSessionFixture
{
protected:
    SessionFilterPane() : TradingSessionFixture(&LiveTen)
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_account.name = L"North";
    }
    void SetUp() override { m_sessions.AddSession(Session()); }
    void TearDown() override { m_sessions.RemoveSession(Session()); }

    // The texts of the items below an item, depth first.
    static std::vector<std::wstring> Texts(CKXTreeCtrl& tree, gui::HTREEITEM under)
    {
        std::vector<std::wstring> texts;
        for (gui::HTREEITEM item = tree.GetChildItem(under); item; item = tree.GetNextSiblingItem(item))
        {
            texts.push_back(tree.GetItemText(item));
            for (const std::wstring& below : Texts(tree, item))
                texts.push_back(below);
        }
        return texts;
    }

    testsupport::CGuiApplication application;
    CInstrumentTreeServices trees;
};
}

TEST_F(SessionFilterPane, PopulatesOneRootPerSessionAndCollectsItsChecks)
{
    CheckedStore store{{kConnector, {kTen}}};
    CInstrumentFilterTree pane(store, CInstrumentFilterTree::kStoreChecked);
    pane.Populate(m_sessions, std::wstring());
    CKXTreeCtrl& tree = pane.GetTree();
    gui::HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetItemText(root), L"North");
    EXPECT_EQ(tree.GetNextSiblingItem(root), nullptr);
    int32_t session = 0;
    ASSERT_TRUE(pane.GetRootSession(root, session));
    EXPECT_EQ(session, kConnector);
    EXPECT_EQ(Texts(tree, root), (std::vector<std::wstring>{L"Oil", L"A10"}));

    pane.ApplyCheckState();
    IInstrumentFilterPane::CStore checked;
    EXPECT_TRUE(pane.CollectAll(checked, IInstrumentTreeServices::kVisitChecked));
    EXPECT_EQ(checked, (IInstrumentFilterPane::CStore{{kConnector, {kTen}}}));

    // Without sessions the tree is empty.
    m_sessions.RemoveSession(Session());
    pane.Populate(m_sessions, std::wstring());
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    m_sessions.AddSession(Session());
}

TEST_F(SessionFilterPane, TheFilterDialogShowsTheTreeAndTakesItsChecksOnOk)
{
    CDealConfirmFilterDlg::CValues values;
    values.instruments[kConnector].chosen = {kTen};
    values.companyId = 6;
    values.buySell = 0;
    CDealConfirmFilterDlg dialog(m_sessions, values, nullptr, &trees);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    testsupport::ProcessEvents();
    IInstrumentFilterPane* pane = dialog.GetPane();
    ASSERT_NE(pane, nullptr);
    CKXTreeCtrl& tree = pane->GetTree();
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), L"North");
    tree.Expand(tree.GetRootItem(), gui::TVE_EXPAND);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "DealConfirmFilterDlg").empty());

    // Nothing is taken before OK; OK takes the checks as they are then.
    // With no instrument ticked it first says that every instrument then
    // passes: Cancel there goes back to the tree, OK takes the filter.
    const CDealConfirmFilterDlg::CValues before = values;
    tree.SetCheck(tree.GetChildItem(tree.GetRootItem()), false);
    EXPECT_EQ(values, before);
    testsupport::AnsweringPrompter prompter;
    prompter.answers = {gui::IDCANCEL, gui::IDOK};
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CDealConfirmFilterDlg::kNothingTickedText);
    EXPECT_EQ(values, before);
    EXPECT_TRUE(dialog.isVisible());
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(prompter.asked.size(), 2u);
    ASSERT_EQ(values.instruments.count(kConnector), 1u);
    EXPECT_TRUE(values.instruments[kConnector].chosen.empty());
    EXPECT_EQ(values.instruments[kConnector].unchecked, std::set<CInstLocator>{kTen});
    EXPECT_EQ(values.companyId, 6);
    EXPECT_EQ(values.buySell, 0);
}
