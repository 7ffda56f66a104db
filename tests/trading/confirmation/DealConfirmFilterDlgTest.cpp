// The deal confirmation filter dialog over fake sessions and a fake
// instrument pane: the side and role buttons follow the company, OK writes
// every value (trader 0 and no broker without a company), Cancel writes
// none, and sessions that start, end or reload their static data rebuild
// the lists and the tree. Then the options page that runs it on copies.

#include "tests/trading/deals/ChooserTesting.h"

#include "platform/gui/PropertySheet.h"
#include "session/ComsProgressPackage.h"
#include "session/ZentryInternalNotification.h"
#include "settings/DealConfirmSettings.h"
#include "settings/ToolsOptionsDialog.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/gui/GuiTest.h"
#include "trading/confirmation/DealConfirmFilterDlg.h"
#include "trading/confirmation/DealConfirmOptionPropertyPage.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "ui/lists/KXTreeCtrl.h"

namespace
{
using choosertest::Entries;
using CValues = CDealConfirmFilterDlg::CValues;

const CInstLocator kChecked(10, 0, 0, 0, 0);
const CInstLocator kUnchecked(11, 0, 0, 0, 0);

// A pane with one root per session, named after its account; it answers
// instrument 10 as checked and 11 as unchecked under every root.
class CFakePane : public IInstrumentFilterPane
{
public:
    explicit CFakePane(CStore& store) : store(store) {}
    CKXTreeCtrl& GetTree() override { return tree; }
    bool Init(gui::CImageList*, uint32_t flags, uint32_t) override
    {
        styleFlags = flags;
        return true;
    }
    void Populate(const Zentry::ServerConnection::COrdoCollection& sessions, const std::wstring&) override
    {
        ++populated;
        Clear();
        for (const auto& [id, session] : sessions.GetSessions())
        {
            tree.InsertItem(session->GetAccount().GetName());
            roots.push_back(id);
        }
    }
    int ApplyCheckState() override { return ++applied; }
    bool CollectAll(CStore& into, int mode) override
    {
        for (int32_t id : roots)
            into[id] = {mode == IInstrumentTreeServices::kVisitChecked ? kChecked : kUnchecked};
        return true;
    }
    void Clear() override
    {
        tree.DeleteAllItems();
        roots.clear();
    }
    std::vector<std::wstring> Roots() const
    {
        std::vector<std::wstring> texts;
        for (gui::HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
            texts.push_back(tree.GetItemText(root));
        return texts;
    }

    CStore& store;
    CKXTreeCtrl tree;
    std::vector<int32_t> roots;
    uint32_t styleFlags = 0;
    int populated = 0;
    int applied = 0;
};

class CFakeTrees : public IInstrumentTreeServices
{
public:
    bool CreateImageList(gui::CImageList&) override { return false; }
    gui::HTREEITEM FillTree(const CInstCollection*, CKXTreeCtrl&, gui::HTREEITEM) override { return nullptr; }
    bool VisitNodes(CKXTreeCtrl&, gui::HTREEITEM, IGroupTreeVisitor&, int) override { return true; }
    void DeleteAllNodes(CKXTreeCtrl& tree) override { tree.DeleteAllItems(); }
    std::unique_ptr<IInstrumentTypeTree> FillInstrumentTypeTree(const CInstCollection&, CKXTreeCtrl&) override
    {
        return nullptr;
    }
    std::unique_ptr<IInstrumentFilterPane> MakeFilterPane(IInstrumentFilterPane::CStore& store, int mode) override
    {
        paneMode = mode;
        initialStore = store;
        auto made = std::make_unique<CFakePane>(store);
        pane = made.get();
        return made;
    }

    CFakePane* pane = nullptr;
    int paneMode = 0;
    IInstrumentFilterPane::CStore initialStore;
};

class DealConfirmFilter : public choosertest::ChooserSessions
{
protected:
    DealConfirmFilter() { EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    CDealConfirmFilterDlg& Make(CValues& edited)
    {
        dialog = std::make_unique<CDealConfirmFilterDlg>(m_sessions, edited, nullptr, &trees);
        EXPECT_TRUE(dialog->Create());
        return *dialog;
    }
    bool Enabled(int id) const { return dialog->GetDlgItem(id)->isEnabled(); }
    bool Checked(int id) const { return gui::IsDlgButtonChecked(dialog.get(), id) == 1; }
    void SelectCompany(const std::wstring& text)
    {
        gui::CComboBox& combo = dialog->GetCompanyCombo().GetComboBox();
        for (int index = 0; index < combo.GetCount(); ++index)
            if (combo.GetLBText(index) == text)
                combo.SetCurSel(index);
        dialog->SendCommand(CDealConfirmFilterDlg::kCompanyId, gui::CBN_SELCHANGE);
    }
    // The values of a trader's filter: company 6, trader 7, sold, as
    // aggressor; connection 7 chose instrument 12 and connection 3 nothing.
    static CValues TraderValues()
    {
        CValues values;
        values.instruments[7].chosen = {CInstLocator(12, 0, 0, 0, 0)};
        values.instruments[3].unchecked = {kUnchecked};
        values.companyId = 6;
        values.traderId = 7;
        values.tradedAs = 1;
        values.buySell = 1;
        values.initAgg = 1;
        return values;
    }

    testsupport::CGuiApplication application;
    CFakeTrees trees;
    std::unique_ptr<CDealConfirmFilterDlg> dialog;
};
}

TEST_F(DealConfirmFilter, StartsFromTheValuesAndTheButtonsFollowTheCompany)
{
    AddSession(7, LoadDatabase(), L"North");
    CValues values = TraderValues();
    values.buySell = 7;
    values.initAgg = 0;
    Make(values);
    // The pane shows checked instruments; a connection that chose none is
    // checked whole, so it has no list.
    EXPECT_EQ(trees.paneMode, 1);
    EXPECT_EQ(trees.initialStore,
              (IInstrumentFilterPane::CStore{{7, std::vector<CInstLocator>{CInstLocator(12, 0, 0, 0, 0)}}}));
    EXPECT_EQ(trees.pane->styleFlags, CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks |
                                          CKXTreeCtrl::kMultiSelect);
    EXPECT_EQ(trees.pane->Roots(), std::vector<std::wstring>{L"North"});
    EXPECT_EQ(trees.pane->applied, 1);
    EXPECT_EQ(dialog->GetCompanyCombo().GetText(), L"Own");
    EXPECT_EQ(Entries(dialog->GetTraderCombo()), (std::vector<std::wstring>{L"<All Traders>=0", L"user7=7"}));
    EXPECT_EQ(dialog->GetTraderCombo().GetSelectedId(), 7);
    // Any other side than 0 and 1 is either side.
    EXPECT_TRUE(Checked(CDealConfirmFilterDlg::kEitherSideId));
    EXPECT_FALSE(Checked(CDealConfirmFilterDlg::kBuyId));
    EXPECT_TRUE(Checked(CDealConfirmFilterDlg::kInitiatorId));
    EXPECT_TRUE(Enabled(CDealConfirmFilterDlg::kSellId));

    SelectCompany(L"First");
    EXPECT_EQ(Entries(dialog->GetTraderCombo()), (std::vector<std::wstring>{L"<All Traders>=0", L"user8=8"}));
    SelectCompany(L"<All Companies>");
    EXPECT_EQ(Entries(dialog->GetTraderCombo()), std::vector<std::wstring>{L"<All Traders>=0"});
    for (int id = CDealConfirmFilterDlg::kBuyId; id <= CDealConfirmFilterDlg::kEitherRoleId; ++id)
        EXPECT_FALSE(Enabled(id)) << id;
    SelectCompany(L"<My Company>");
    EXPECT_TRUE(Enabled(CDealConfirmFilterDlg::kAggressorId));
    // Nothing is written before OK.
    EXPECT_EQ(values.companyId, 6);
    EXPECT_EQ(values.buySell, 7);
}

TEST_F(DealConfirmFilter, OkWritesEveryValueAndNoTraderWithoutACompany)
{
    AddSession(7, LoadDatabase(), L"North");
    struct CCase
    {
        const wchar_t* company;
        const wchar_t* trader;
        int sideButton;
        int roleButton;
        int32_t companyId;
        bool broker;
        int32_t traderId;
        int32_t buySell;
        int32_t initAgg;
    };
    const CCase cases[] = {
        {L"<All Companies>", L"", CDealConfirmFilterDlg::kBuyId, CDealConfirmFilterDlg::kAggressorId, 0, false, 0,
         0, 1},
        {L"First", L"user8", CDealConfirmFilterDlg::kSellId, CDealConfirmFilterDlg::kEitherRoleId, 1, true, 8, 1, 2},
        {L"Own", L"<All Traders>", CDealConfirmFilterDlg::kEitherSideId, CDealConfirmFilterDlg::kInitiatorId, 6,
         false, 0, 2, 0},
    };
    for (const CCase& test : cases)
    {
        CValues values = TraderValues();
        Make(values);
        gui::CheckDlgButton(dialog.get(), test.sideButton, 1);
        gui::CheckDlgButton(dialog.get(), test.roleButton, 1);
        SelectCompany(test.company);
        for (int index = 0; index < dialog->GetTraderCombo().GetCount(); ++index)
            if (dialog->GetTraderCombo().GetLBText(index) == test.trader)
                dialog->GetTraderCombo().SetCurSel(index);
        dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);

        EXPECT_EQ(values.companyId, test.companyId) << test.company;
        EXPECT_EQ(values.companyIsBroker, test.broker) << test.company;
        EXPECT_EQ(values.traderId, test.traderId) << test.company;
        EXPECT_EQ(values.buySell, test.buySell) << test.company;
        EXPECT_EQ(values.initAgg, test.initAgg) << test.company;
        EXPECT_EQ(values.tradedAs, 1) << test.company;
        // The instruments are those of the servers in the tree, afresh.
        CDealConfirmSettings::CInstrumentFilter expected;
        expected[7] = {{kChecked}, {kUnchecked}};
        EXPECT_EQ(values.instruments, expected) << test.company;
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(DealConfirmFilter, CancelWritesNothing)
{
    AddSession(7, LoadDatabase(), L"North");
    CValues values = TraderValues();
    Make(values);
    SelectCompany(L"<All Companies>");
    gui::CheckDlgButton(dialog.get(), CDealConfirmFilterDlg::kBuyId, 1);
    dialog->SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    EXPECT_EQ(values, TraderValues());
}

TEST_F(DealConfirmFilter, SessionsThatStartEndOrReloadRebuildTheListsAndTheTree)
{
    sessiontest::FakeSession& north = AddSession(7, LoadDatabase(), L"North");
    CValues values = TraderValues();
    Make(values);
    SelectCompany(L"First");
    ASSERT_EQ(trees.pane->populated, 1);

    // The user's choice survives the rebuild that a starting session makes.
    sessiontest::FakeSession& south = AddSession(8, LoadDatabase(), L"South");
    m_sessions.PublishConnectionProgress(CComsProgressPackage(8, CComsProgressPackage::SessionStarted));
    testsupport::ProcessEvents();
    EXPECT_EQ(trees.pane->populated, 2);
    EXPECT_EQ(trees.pane->applied, 2);
    EXPECT_EQ(trees.pane->Roots(), (std::vector<std::wstring>{L"North", L"South"}));
    EXPECT_EQ(dialog->GetCompanyCombo().GetComboBox().GetCount(), 7);
    EXPECT_EQ(dialog->GetCompanyCombo().GetSelectedId(), 1);

    // An ending session is announced while still in the collection: the
    // rebuild waits until it is gone.
    RemoveSession(south);
    testsupport::ProcessEvents();
    EXPECT_EQ(trees.pane->populated, 3);
    EXPECT_EQ(trees.pane->Roots(), std::vector<std::wstring>{L"North"});
    EXPECT_EQ(dialog->GetCompanyCombo().GetText(), L"First");

    m_sessions.PublishInternalNotification(
        north, CZentryInternalNotification(7, CZentryInternalNotification::StaticDataChanged));
    testsupport::ProcessEvents();
    EXPECT_EQ(trees.pane->populated, 4);
    // Other progress and notifications leave the dialog alone.
    m_sessions.PublishConnectionProgress(CComsProgressPackage(7, CComsProgressPackage::ConnectionLost));
    m_sessions.PublishInternalNotification(
        north, CZentryInternalNotification(7, CZentryInternalNotification::PricesReloading));
    testsupport::ProcessEvents();
    EXPECT_EQ(trees.pane->populated, 4);
    EXPECT_FALSE(testsupport::GrabToPng(*dialog, "DealConfirmFilterDlg_FakeTree").empty());
}

TEST_F(DealConfirmFilter, ThePageTakesTheFilterBackOnlyOnOkAndWritesItWhenApplied)
{
    AddSession(7, LoadDatabase(), L"North");
    CDealConfirmSettings settings;
    TraderValues().ToSettings(settings);
    settings.SetDealConfirmType(CDealConfirmSettings::DealsAsList);
    CDealConfirmOptionPropertyPage page(settings, &m_sessions, &trees);
    gui::CPropertySheet sheet(L"Options", nullptr);
    sheet.SetTabMode();
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(Entries(page.GetTypeCombo()), (std::vector<std::wstring>{L"None=4", L"Deals as List=1"}));
    EXPECT_EQ(page.GetTypeCombo().GetCurSel(), 1);

    testsupport::WhenModal<CDealConfirmFilterDlg>([](CDealConfirmFilterDlg& shown) {
        gui::CheckDlgButton(&shown, CDealConfirmFilterDlg::kBuyId, 1);
        shown.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_FALSE(page.RunFilter());
    EXPECT_EQ(page.GetFilterValues(), TraderValues());
    EXPECT_FALSE(page.IsModified());

    testsupport::WhenModal<CDealConfirmFilterDlg>([](CDealConfirmFilterDlg& shown) {
        gui::CheckDlgButton(&shown, CDealConfirmFilterDlg::kBuyId, 1);
        shown.SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_TRUE(page.RunFilter());
    EXPECT_EQ(page.GetFilterValues().buySell, 0);
    EXPECT_TRUE(page.IsModified());
    // The settings change when the page is applied.
    EXPECT_EQ(settings.GetBuySell(), 1);
    page.Commit();
    EXPECT_EQ(settings.GetBuySell(), 0);
    EXPECT_EQ(settings.GetInstrumentFilter().at(7).chosen, std::set<CInstLocator>{kChecked});
    EXPECT_TRUE(settings.IsInstrumentFiltered(7));
    EXPECT_EQ(settings.GetDealConfirmType(), CDealConfirmSettings::DealsAsList);
    EXPECT_FALSE(page.IsModified());
    EXPECT_FALSE(testsupport::GrabToPng(sheet, "DealConfirmOptionPropertyPage").empty());
}

TEST_F(DealConfirmFilter, TheOptionsSheetTakesTheInstalledPageAndAnnouncesItsChange)
{
    testsupport::CScopedToolsOptions scoped;
    CToolsOptionsManager& options = scoped.Get();
    InstallToolsOptionsDialog(options, {});
    CToolsOptionsDialog::SetPageFactory(
        CToolsOptionsManager::DealConfirmation, [this](CToolsOptionsManager& manager) -> std::unique_ptr<COptionPropertyPage> {
            return std::make_unique<CDealConfirmOptionPropertyPage>(manager.GetDealConfirmSettings(), &m_sessions,
                                                                    &trees);
        });
    struct CHeard : CToolsOptionsManager::COptionsListener
    {
        void OnOptionsChanged(int32_t kind) override { kinds.push_back(kind); }
        std::vector<int32_t> kinds;
    } heard;
    options.AddListener(CToolsOptionsManager::DealConfirmation, heard);
    options.GetDealConfirmSettings().SetDealConfirmType(CDealConfirmSettings::DealsAsList);

    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<CToolsOptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        ran = true;
        auto* page = dynamic_cast<CDealConfirmOptionPropertyPage*>(
            sheet->GetPage(sheet->GetPageIndex(CToolsOptionsManager::DealConfirmation)));
        if (page)
        {
            page->GetTypeCombo().SetCurSel(0);
            page->SendCommand(CDealConfirmOptionPropertyPage::kTypeCombo, gui::CBN_SELCHANGE);
        }
        sheet->PressButton(gui::IDOK);
        EXPECT_NE(page, nullptr);
    });
    options.ShowDialog(CToolsOptionsManager::DealConfirmation, nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(options.GetDealConfirmSettings().GetDealConfirmType(), CDealConfirmSettings::None);
    EXPECT_EQ(heard.kinds, std::vector<int32_t>{CToolsOptionsManager::DealConfirmation});
    options.RemoveListener(CToolsOptionsManager::DealConfirmation, heard);
    CToolsOptionsDialog::SetPageFactory(CToolsOptionsManager::DealConfirmation, nullptr);
}
