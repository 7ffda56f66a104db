// The investigation of prices: the name/value rows of an ordinary price
// (present and absent rows, aliases, engines without a hidden delta, records
// of servers without the good-for-session flag), and the generated price
// window (the to-deal column, the quantities a deal would take, the rows
// that may be investigated and what they open, the end of the session);
// screenshots of both windows.

#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "packages/AliasBundle.h"
#include "platform/files/ResourcePackage.h"
#include "packages/EngineInstanceRecord.h"
#include "platform/gui/QtWindow.h"
#include "platform/windowing/Menu.h"
#include "records/ExternalCalRecord.h"
#include "records/GoodForSessionFlag.h"
#include "records/SystemCalRecord.h"
#include "session/ComsProgressPackage.h"
#include "trading/confirmation/InvestigateGeneratedDlg.h"
#include "trading/confirmation/PriceInvestigation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using DuviZode::CExternalCalRecord;
using DuviZode::CRatio;
using DuviZode::CSystemCalRecord;
using Pairs = CPairListDlg::Pairs;
using CQuantity = CZQRecord::CQuantity;

// Engine 3 is a price priority FIFO engine; the instrument's aliases name an
// order "Trade" and a price "Px".
void AdjustScenario(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", [] {
        auto list = CorePackageTypes::AdoptPackage(new CEngineInstanceListPackage());
        list->GetRecords().emplace_back(0, CEngineId(1), L"one");
        list->GetRecords().emplace_back(6, CEngineId(3), L"fifo");
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
    scenario.Answer(L"DO ZQVERBS ACTION", [] {
        auto list = CorePackageTypes::AdoptPackage(new CAliasBundleListPackage());
        CAliasBundle bundle(5, L"Five", L"");
        bundle.SetAlias(28, L"Trade");
        bundle.SetAlias(13, L"Px");
        list->GetRecords().push_back(bundle);
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

// The resource package's menus; a popup answers the queued choice at once
// and is kept.
class InvestigationMenus : public gui::CQtMenuPlatform
{
public:
    InvestigationMenus() : m_previous(platform::SetMenuPlatform(this)) {}
    ~InvestigationMenus() override { platform::SetMenuPlatform(m_previous); }
    int TrackPopupMenu(const platform::Menu& popup, unsigned flags, int, int, platform::IWindow*,
                       const platform::Rect*) override
    {
        EXPECT_EQ(flags & platform::TPM_RETURNCMD, platform::TPM_RETURNCMD);
        shownGrayed.push_back(popup.GetItemCount() > 0 && popup.GetItem(0).grayed);
        return choice;
    }
    int choice = 0;
    std::vector<bool> shownGrayed;

private:
    platform::IMenuPlatform* m_previous;
};

class PriceInvestigationTest : public tradingtest::TradingSessionFixture
{
protected:
    PriceInvestigationTest() : TradingSessionFixture(&AdjustScenario) {}

    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<CPairListDlg*>(window) || dynamic_cast<CInvestigateGeneratedDlg*>(window))
                delete window;
        testsupport::ProcessEvents();
    }

    static std::unique_ptr<CZQRecord> Plain(int32_t order, int32_t side, int64_t quantity, uint32_t engine = 1)
    {
        pricestest::CPriceSpec spec;
        spec.order = order;
        spec.side = side;
        spec.quantity = quantity;
        spec.engine = engine;
        spec.instrument = tradingtest::kInstrument;
        auto record = pricestest::Price(spec);
        record->SetPriceOwnerId(7);
        record->SetActionUserId(8);
        return record;
    }

    std::vector<std::wstring> Names(const Pairs& rows)
    {
        std::vector<std::wstring> names;
        for (const auto& row : rows)
            names.push_back(row.first);
        return names;
    }
    static std::wstring ValueOf(const Pairs& rows, const std::wstring& name)
    {
        for (const auto& row : rows)
            if (row.first == name)
                return row.second;
        return L"<none>";
    }

    // The generated window of the price, made and shown; null when none.
    QPointer<CInvestigateGeneratedDlg> OpenGenerated(const CZQRecord& price)
    {
        auto* window = new CInvestigateGeneratedDlg(nullptr, Session().GetSessionTradingDB(), m_sessions,
                                                    CSessionLocator(kConnector), 6, nullptr);
        if (!window->CreateWindow(price))
        {
            delete window;
            return nullptr;
        }
        return window;
    }
    static std::vector<std::wstring> Column(CKXListCtrl& list, int column)
    {
        std::vector<std::wstring> cells;
        for (int row = 0; row < list.GetItemCount(); ++row)
            cells.push_back(list.GetItemText(row, column));
        return cells;
    }
    static std::vector<std::wstring> Headings(CKXListCtrl& list)
    {
        std::vector<std::wstring> headings;
        for (int column = 0; column < list.GetHeaderItemCount(); ++column)
        {
            gui::LVCOLUMN info;
            list.GetColumn(column, info);
            headings.push_back(info.text);
        }
        return headings;
    }
    static CPairListDlg* FindPairList(const std::wstring& title)
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* pairs = dynamic_cast<CPairListDlg*>(window); pairs && pairs->GetWindowText() == title)
                return pairs;
        return nullptr;
    }

    testsupport::CScopedToolsOptions m_toolsOptions;
    testsupport::AnsweringPrompter m_boxes;
    InvestigationMenus m_menus;
};

TEST_F(PriceInvestigationTest, RowsArePresentOrAbsentByWhatThePriceCarries)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<CZQRecord>()> make;
        bool withSettlement;
        std::vector<std::wstring> rows;
    };
    const auto full = [] {
        auto record = Plain(41, kBidSide, 25);
        record->SetCompanyId(6);
        record->SetBrokerCompanyId(1);
        record->SetSettlementPrice(CZQRecord::CPrice(99));
        record->SetHiddenQuantity(CQuantity(20), CQuantity(5), CZQRecord::CPrice(1));
        record->SetStopActivationPrice(kBidSide, CZQRecord::CPrice(98));
        record->SetAccountId(1);
        record->SetFreeText(L"by phone");
        static_cast<CGoodForSessionFlag*>(record->GetMember(ZQRecordMemberTypes::GoodForSessionFlag))->SetValue(true);
        return record;
    };
    const Case cases[] = {
        {"everything", full, true,
         {L"ID", L"Instrument", L"Price Status", L"Px", L"Settlement Price", L"Quantity", L"Hidden Quantity",
          L"Hidden Quantity Px Delta", L"Trader Company", L"Broker Company", L"Price Owner", L"Price Modifier",
          L"Last Update", L"Expiry Type", L"Activation Price", L"Current Session Only", L"Trading Account",
          L"Execution"}},
        {"no settlement without the flag", full, false,
         {L"ID", L"Instrument", L"Price Status", L"Px", L"Quantity", L"Hidden Quantity", L"Hidden Quantity Px Delta",
          L"Trader Company", L"Broker Company", L"Price Owner", L"Price Modifier", L"Last Update", L"Expiry Type",
          L"Activation Price", L"Current Session Only", L"Trading Account", L"Execution"}},
        {"bare price", [] { return Plain(42, kAskSide, 10); }, true,
         {L"ID", L"Instrument", L"Price Status", L"Px", L"Quantity", L"Price Owner", L"Price Modifier",
          L"Last Update", L"Expiry Type"}},
        {"id 0, unknown users and companies",
         [] {
             auto record = Plain(0, kAskSide, 10);
             record->SetPriceOwnerId(99);
             record->SetActionUserId(0);
             record->SetCompanyId(77);
             record->SetBrokerCompanyId(-1);
             record->SetAccountId(5);
             return record;
         },
         true, {L"Instrument", L"Price Status", L"Px", L"Quantity", L"Last Update", L"Expiry Type"}},
        {"hidden quantity on a FIFO engine has no delta",
         [] {
             auto record = Plain(43, kAskSide, 10, 3);
             record->SetHiddenQuantity(CQuantity(10), CQuantity(4), CZQRecord::CPrice(1));
             return record;
         },
         true,
         {L"ID", L"Instrument", L"Price Status", L"Px", L"Quantity", L"Hidden Quantity", L"Price Owner",
          L"Price Modifier", L"Last Update", L"Expiry Type"}},
        {"a record without the good-for-session member",
         [] {
             auto record = Plain(44, kAskSide, 10);
             CZQRecord taken(std::move(*record));
             return record;
         },
         true,
         {L"ID", L"Instrument", L"Price Status", L"Px", L"Quantity", L"Price Owner", L"Price Modifier",
          L"Last Update", L"Expiry Type"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CZQRecord> record = c.make();
        Pairs rows;
        ASSERT_NO_THROW(rows = PriceInvestigation::BuildRows(Session().GetSessionTradingDB(), *record, c.withSettlement));
        EXPECT_EQ(Names(rows), c.rows);
        EXPECT_EQ(PriceInvestigation::MakeTitle(Session().GetSessionTradingDB(), *record), L"Investigate Trade");
    }

    const std::unique_ptr<CZQRecord> record = full();
    const Pairs rows = PriceInvestigation::BuildRows(Session().GetSessionTradingDB(), *record, true);
    EXPECT_EQ(ValueOf(rows, L"ID"), L"41");
    EXPECT_EQ(ValueOf(rows, L"Trader Company"), L"OWN (Own)");
    EXPECT_EQ(ValueOf(rows, L"Broker Company"), L"ONE (First)");
    EXPECT_EQ(ValueOf(rows, L"Price Owner"), L"user7");
    EXPECT_EQ(ValueOf(rows, L"Price Modifier"), L"user8");
    EXPECT_EQ(ValueOf(rows, L"Current Session Only"), L"Yes");
    EXPECT_EQ(ValueOf(rows, L"Trading Account"), L"Main");
    EXPECT_EQ(ValueOf(rows, L"Execution"), L"by phone");
    EXPECT_EQ(ValueOf(rows, L"Price Status"), L"Firm");
}

TEST_F(PriceInvestigationTest, ThePairListShowsTheRowsWithTheSidesPicture)
{
    const std::unique_ptr<CZQRecord> bid = Plain(41, kBidSide, 25);
    QPointer<CPairListDlg> window =
        ShowPriceInvestigation(nullptr, Session().GetSessionTradingDB(), *bid, true, nullptr);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetWindowText(), L"Investigate Trade");
    EXPECT_EQ(window->GetList().GetItemCount(),
              static_cast<int>(PriceInvestigation::BuildRows(Session().GetSessionTradingDB(), *bid, true).size()));
    EXPECT_EQ(Headings(window->GetList()), (std::vector<std::wstring>{L"Name", L"Value"}));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->isVisible());
    // Every row is in view.
    EXPECT_GE(window->GetList().height() + 2, window->GetList().ApproximateViewRect().cy);
    EXPECT_FALSE(testsupport::GrabToPng(*window, "PriceInvestigation_bid").empty());
    const std::unique_ptr<CZQRecord> ask = Plain(42, kAskSide, 10);
    QPointer<CPairListDlg> sell = ShowPriceInvestigation(nullptr, Session().GetSessionTradingDB(), *ask, true, nullptr);
    ASSERT_TRUE(sell);
    EXPECT_FALSE(testsupport::GrabToPng(*sell, "PriceInvestigation_ask").empty());
}

// A generated price of instrument 10 (client-calculated unless external),
// quantity 5, with the legs given.
class GeneratedPrices
{
public:
    CZQRecord& Leg(int32_t order, int64_t quantity)
    {
        m_plain.push_back(PriceInvestigationTest_Plain(order, quantity));
        return *m_plain.back();
    }
    static std::unique_ptr<CZQRecord> PriceInvestigationTest_Plain(int32_t order, int64_t quantity)
    {
        pricestest::CPriceSpec spec;
        spec.order = order;
        spec.quantity = quantity;
        spec.instrument = tradingtest::kInstrument;
        return pricestest::Price(spec);
    }
    template <class Record> Record& Generated(int32_t order, int64_t quantity, Record* made)
    {
        made->SetInstLocator(tradingtest::kInstrument);
        made->SetSide(kAskSide);
        made->SetBidAskPrice(kAskSide, CZQRecord::CPrice(100));
        made->SetQuantity(CQuantity(quantity));
        made->SetState(ZQS_FIRM | ZQS_IMPLIED);
        made->SetPriceLocator(pricestest::Locator(order));
        m_generated.emplace_back(made);
        return *made;
    }
    CSystemCalRecord& System(int32_t order, int64_t quantity)
    {
        return Generated(order, quantity,
                         new CSystemCalRecord(nullptr, DuviZode::PeriodSpreadCalculation, tradingtest::kInstrument));
    }

private:
    std::vector<std::unique_ptr<CZQRecord>> m_plain;
    std::vector<std::unique_ptr<CZQRecord>> m_generated;
};

constexpr int kToDeal = 3;

TEST_F(PriceInvestigationTest, WithoutDealQuantitiesThereIsNoToDealColumn)
{
    GeneratedPrices prices;
    CSystemCalRecord& generated = prices.System(50, 5);
    generated.AddConstituent(prices.Leg(51, 10), CQuantity(), false, CRatio(1), true);
    generated.AddConstituent(prices.Leg(52, 10), CQuantity(), false, CRatio(1), true);
    QPointer<CInvestigateGeneratedDlg> window = OpenGenerated(generated);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->HasToDealColumn());
    EXPECT_EQ(window->GetWindowText(), L"Investigate Trade");
    EXPECT_EQ(Headings(window->GetList()),
              (std::vector<std::wstring>{L"Instrument Name", L"Px", L"Quantity", L"Trader Company Name",
                                         L"Price Owner", L"Price Modifier", L"Last Update"}));
    EXPECT_EQ(Column(window->GetList(), 2), (std::vector<std::wstring>{L"5", L"10", L"10"}));
    EXPECT_EQ(window->GetRowPrices(),
              (std::vector<CPriceLocator>{pricestest::Locator(50), pricestest::Locator(51), pricestest::Locator(52)}));
    EXPECT_EQ(window->GetList().GetItemIndent(0), 0);
    EXPECT_EQ(window->GetList().GetItemIndent(1), 1);
}

TEST_F(PriceInvestigationTest, RowsUnderAZeroLegHaveNoToDealValue)
{
    GeneratedPrices prices;
    CSystemCalRecord& inner = prices.System(60, 4);
    inner.AddConstituent(prices.Leg(61, 10), CQuantity(3), true, CRatio(1), true);
    inner.AddConstituent(prices.Leg(62, 10), CQuantity(3), true, CRatio(1), true);
    CSystemCalRecord& outer = prices.System(70, 5);
    outer.AddConstituent(prices.Leg(71, 10), CQuantity(5), true, CRatio(1), true);
    outer.AddConstituent(inner, CQuantity(0), true, CRatio(1), true);
    outer.AddConstituent(prices.Leg(72, 10), CQuantity(2), true, CRatio(1), true);
    QPointer<CInvestigateGeneratedDlg> window = OpenGenerated(outer);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->HasToDealColumn());
    EXPECT_EQ(Headings(window->GetList())[kToDeal], L"Quantity To Deal");
    // outer, 71, inner (its own value), 61 and 62 empty, 72 again.
    EXPECT_EQ(Column(window->GetList(), kToDeal), (std::vector<std::wstring>{L"", L"5", L"4", L"", L"", L"5"}));
    std::vector<int> indents;
    for (int row = 0; row < window->GetList().GetItemCount(); ++row)
        indents.push_back(window->GetList().GetItemIndent(row));
    EXPECT_EQ(indents, (std::vector<int>{0, 1, 1, 2, 2, 1}));
    EXPECT_FALSE(testsupport::GrabToPng(*window, "InvestigateGeneratedDlg").empty());
}

TEST_F(PriceInvestigationTest, ARaisedDealableQuantityIsUsedOnlyWhenItFits)
{
    struct Case
    {
        const char* name;
        CRatio legQuantity;
        bool exact;
        int64_t priceQuantity;
        const wchar_t* toDeal;
    };
    // 5 × 1/2 = 2.5, raised to 3 (a multiple of 1/2); 5 × 5/4 = 6.25, raised
    // to 7 (no multiple of 5/4).
    const Case cases[] = {
        {"raised, a multiple of the leg", CRatio(1, 2), false, 10, L"3"},
        {"raised, above the price's quantity", CRatio(1, 2), false, 2, L"2"},
        {"raised, no multiple of the leg", CRatio(5, 4), false, 10, L"10"},
        {"raised, the leg is exact", CRatio(5, 4), true, 10, L"7"},
        {"a zero leg quantity", CRatio(0), true, 10, L"0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GeneratedPrices prices;
        CSystemCalRecord& generated = prices.System(80, 5);
        generated.AddConstituent(prices.Leg(81, c.priceQuantity), CQuantity(1), true, c.legQuantity, c.exact);
        QPointer<CInvestigateGeneratedDlg> window = OpenGenerated(generated);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->GetList().GetItemText(1, kToDeal), c.toDeal);
        delete window.data();
    }
}

TEST_F(PriceInvestigationTest, RowZeroIsInvestigatedOnlyForAServerCalculatedPrice)
{
    GeneratedPrices prices;
    // The client's own price: its first row cannot be investigated, a leg
    // can; a leg that has gone from the registry says so.
    CSystemCalRecord& local = prices.System(90, 5);
    local.AddConstituent(prices.Leg(91, 10), CQuantity(), false, CRatio(1), true);
    local.AddConstituent(prices.Leg(92, 10), CQuantity(), false, CRatio(1), true);
    Rest({.side = kAskSide, .price = 100, .order = 91, .quantity = 10});
    QPointer<CInvestigateGeneratedDlg> window = OpenGenerated(local);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsRootInvestigable());
    auto* button = qobject_cast<QAbstractButton*>(window->GetDlgItem(CInvestigateGeneratedDlg::kInvestigateId));
    ASSERT_NE(button, nullptr);
    auto menuGrayed = [&] {
        auto menu = window->BuildContextMenu();
        return !menu || menu->GetItem(0).grayed;
    };
    window->GetList().SelectItem(0);
    EXPECT_FALSE(window->CanInvestigateSelection());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(menuGrayed());
    window->GetList().SetItemState(0, 0, gui::LVIS_SELECTED);
    window->GetList().SelectItem(1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(menuGrayed());
    button->click();
    CPairListDlg* leg = FindPairList(L"Investigate Trade");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->GetList().GetItemText(0, 1), L"91");
    delete leg;
    // Choosing the context menu's item investigates the row too.
    m_menus.choice = static_cast<int>(CInvestigateGeneratedDlg::kMenuInvestigateId);
    emit window->GetList().customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(m_menus.shownGrayed, std::vector<bool>{false});
    leg = FindPairList(L"Investigate Trade");
    ASSERT_NE(leg, nullptr);
    delete leg;
    window->GetList().SetItemState(1, 0, gui::LVIS_SELECTED);
    window->GetList().SelectItem(2);
    button->click();
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(m_boxes.asked[0].text, L"The price is no longer available.");
    EXPECT_EQ(m_boxes.asked[0].caption, L"");
    EXPECT_EQ(m_boxes.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_EQ(FindPairList(L"Investigate Trade"), nullptr);

    // The server's price: its first row opens as an ordinary price.
    auto* external = new CExternalCalRecord();
    CExternalCalRecord& server = prices.Generated(95, 5, external);
    server.SetRatio(CRatio(1));
    server.AddConstituent(prices.Leg(96, 10), CQuantity(), false, CRatio(1), true);
    std::unique_ptr<CZQRecord> live = server.Clone();
    ASSERT_NE(Prices().Insert(live), nullptr);
    QPointer<CInvestigateGeneratedDlg> second = OpenGenerated(server);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->IsRootInvestigable());
    second->GetList().SelectItem(0);
    EXPECT_TRUE(second->CanInvestigateSelection());
    second->InvestigateSelection();
    CPairListDlg* root = FindPairList(L"Investigate Trade");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetList().GetItemText(0, 1), L"95");
}

TEST_F(PriceInvestigationTest, TheSessionsEndDisablesTheWindowForGood)
{
    GeneratedPrices prices;
    CSystemCalRecord& generated = prices.System(50, 5);
    generated.AddConstituent(prices.Leg(51, 10), CQuantity(), false, CRatio(1), true);
    QPointer<CInvestigateGeneratedDlg> window = OpenGenerated(generated);
    ASSERT_TRUE(window);
    QWidget* button = window->GetDlgItem(CInvestigateGeneratedDlg::kInvestigateId);
    window->GetList().SelectItem(1);
    ASSERT_TRUE(button->isEnabled());
    // Another session's end changes nothing.
    m_sessions.PublishConnectionProgress(CComsProgressPackage(kConnector + 1, CComsProgressPackage::SessionRemoved));
    EXPECT_TRUE(window->GetList().isEnabled());
    m_sessions.PublishConnectionProgress(CComsProgressPackage(kConnector, CComsProgressPackage::SessionRemoved));
    EXPECT_FALSE(window->GetList().isEnabled());
    EXPECT_FALSE(button->isEnabled());
    window->GetList().SetItemState(1, 0, gui::LVIS_SELECTED);
    window->GetList().SelectItem(1);
    EXPECT_FALSE(button->isEnabled());
    window->InvestigateSelection();
    EXPECT_EQ(FindPairList(L"Investigate Trade"), nullptr);
    // Closing deletes the window.
    qobject_cast<QAbstractButton*>(window->GetDlgItem(gui::IDOK))->click();
    testsupport::ProcessEvents();
    EXPECT_FALSE(window);
}

TEST_F(PriceInvestigationTest, EachKindOfPriceHasItsColouredImage)
{
    using Fill = CInvestigateGeneratedDlg::CFillControls;
    const auto plain = [](int32_t side, uint32_t state, bool permitted) {
        auto record = GeneratedPrices::PriceInvestigationTest_Plain(1, 10);
        record->SetSide(side);
        record->SetState(state);
        record->SetPermittedActions(permitted ? 0xFFFFFFFF : 0);
        return record;
    };
    struct Case
    {
        const char* name;
        std::unique_ptr<CZQRecord> price;
        bool throughLeg;
        int image;
    };
    GeneratedPrices prices;
    const auto generated = [&](uint32_t state, bool permitted, bool marked) {
        CSystemCalRecord& made = prices.System(9, 5);
        made.SetState(state | ZQS_IMPLIED);
        made.SetPermittedActions(permitted ? 0xFFFFFFFF : 0);
        made.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        made.SetControlFlag(DuviZode::kCounterpartyUndetermined, marked);
        return made.Clone();
    };
    const auto server = [&](bool indirect) {
        auto* made = new CExternalCalRecord();
        prices.Generated(9, 5, made);
        made->SetPermittedActions(0xFFFFFFFF);
        made->SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
        if (indirect)
            made->SetDealAllocator(std::make_unique<DuviZode::CIndirectlyAggressingDealAllocator>());
        return made->Clone();
    };
    std::vector<Case> cases;
    cases.push_back({"tradable ask", plain(kAskSide, ZQS_FIRM, true), true, 2 + 2});
    cases.push_back({"untradable bid", plain(kBidSide, ZQS_FIRM, false), true, 1});
    cases.push_back({"indicative", plain(kAskSide, ZQS_INDICATIVE, true), true, 2 + 12});
    cases.push_back({"withheld", plain(kAskSide, ZQS_WITHHELD, true), true, 2 + 14});
    cases.push_back({"reference", plain(kBidSide, ZQS_REFERENCE, true), true, 1 + 16});
    cases.push_back({"generated indicative", generated(ZQS_INDICATIVE, true, false), true, 2 + 10});
    cases.push_back({"generated untradable", generated(ZQS_FIRM, false, false), true, 2 + 4});
    cases.push_back({"generated tradable", generated(ZQS_FIRM, true, false), true, 2 + 6});
    cases.push_back({"generated tradable and marked", generated(ZQS_FIRM, true, true), true, 2 + 10});
    cases.push_back({"server's, its allocator under a leg", server(true), true, 2 + 10});
    cases.push_back({"server's, its allocator not at the top", server(true), false, 2 + 4});
    cases.push_back({"server's, directly aggressing", server(false), true, 2 + 4});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fill::GetImage(*c.price, c.throughLeg), c.image);
    }
}

TEST_F(PriceInvestigationTest, InvestigatePriceChoosesTheWindowAndReportsFailures)
{
    GeneratedPrices prices;
    CSystemCalRecord& generated = prices.System(50, 5);
    generated.AddConstituent(prices.Leg(51, 10), CQuantity(), false, CRatio(1), true);
    QWidget owner;
    EXPECT_TRUE(InvestigatePrice(nullptr, Session().GetSessionTradingDB(), generated, m_sessions,
                                 CSessionLocator(kConnector), 6, &owner, true, false));
    bool found = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        found = found || dynamic_cast<CInvestigateGeneratedDlg*>(window) != nullptr;
    EXPECT_TRUE(found);
    EXPECT_TRUE(InvestigatePrice(nullptr, Session().GetSessionTradingDB(), generated, m_sessions,
                                 CSessionLocator(kConnector), 6, &owner, true, true));
    EXPECT_NE(FindPairList(L"Investigate Trade"), nullptr);
    EXPECT_TRUE(m_boxes.asked.empty());
    // Through the session: an ordinary price opens its pair list, with the
    // settlement price.
    std::unique_ptr<CZQRecord> settled = Plain(45, kAskSide, 10);
    settled->SetSettlementPrice(CZQRecord::CPrice(99));
    EXPECT_TRUE(InvestigateSessionPrice(Session(), nullptr, *settled, &owner));
    CPairListDlg* plain = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* pairs = dynamic_cast<CPairListDlg*>(window); pairs && pairs->GetList().GetItemText(0, 1) == L"45")
            plain = pairs;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetList().GetItemText(4, 0), L"Settlement Price");

    // Without its template the window cannot be made: the system error is
    // shown over the parent, with its code; without a parent nothing shows.
    platform::SetResourcePackage(nullptr);
    EXPECT_FALSE(InvestigatePrice(nullptr, Session().GetSessionTradingDB(), generated, m_sessions,
                                  CSessionLocator(kConnector), 6, &owner, true, true));
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(m_boxes.asked[0].caption, L"Error");
    EXPECT_NE(m_boxes.asked[0].text.find(L" Error Code "), std::wstring::npos) << m_boxes.asked[0].text;
    EXPECT_EQ(m_boxes.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_FALSE(InvestigatePrice(nullptr, Session().GetSessionTradingDB(), generated, m_sessions,
                                  CSessionLocator(kConnector), 6, nullptr, true, false));
    EXPECT_EQ(m_boxes.asked.size(), 1u);
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
}
}
