// Deal rows and the deal list: the cells a row fills from its deal and the
// session's trading database (at once, or when first drawn or prepared),
// the own-deal colours, the sort keys of the deal columns, the label column
// always restored, and the list on screen.

#include "tests/grid/PriceWindowFixture.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "tests/trading/deals/DealsTesting.h"

#include "platform/files/ResourcePackage.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "records/InstrumentPropertiesRecord.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/deals/DealListCtrl.h"
#include "trading/deals/DealListItem.h"

#include <QImage>

namespace
{
using namespace dealstest;
using pricewindowtest::PriceWindowFixture;
namespace F = FieldNames;

// The primary format 3 of instrument 10: "Lots" (common, default 7), "Fee"
// (a value per side, default 2), "Hidden" (phase 101) and "Term" (the
// instrument's phase).
CDataTypeDefContainer AttributeFormat()
{
    CDataTypeDefContainer primary;
    primary.SetFormatId(3);
    const auto add = [&primary](const wchar_t* label, int32_t phase, int32_t counterparty, int32_t value) {
        auto definition = std::make_unique<CDataTypeDefInteger>();
        definition->Label = label;
        definition->SetPhase(phase);
        definition->SetCounterparty(counterparty);
        definition->Default = value;
        primary.AddDefinition(std::move(definition));
    };
    add(L"Lots", 0, 4, 7);
    add(L"Fee", 1, 3, 2);
    add(L"Hidden", 101, 4, 9);
    add(L"Term", 1000, 4, 4);
    return primary;
}

void AddAttributeFormats(staticdatatest::CStaticDataScenario& scenario, uint8_t userType)
{
    scenario.Answer(L"GET ALL INSTRUMENT PROPERTIES", [] {
        CDataTypeDefContainer term;
        term.SetFormatId(1);
        auto command = CorePackageTypes::AdoptPackage(new InstrumentProperties::CCommand(L"GET ALL INSTRUMENT PROPERTIES"));
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        record->Locator = CInstLocator(10, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::Quantities | InstrumentProperties::Prices |
                              InstrumentProperties::InstrumentDefinition;
        record->PriceDisplayFormat = {2, 2};
        record->PriceFormats = propertiestest::FormatsImage(term, AttributeFormat());
        command->Records.push_back(std::move(record));
        return std::vector<CorePackageTypes::CPackagePtr>{command};
    });
    scenario.Answer(L"GET PRICE FORMAT RECORDS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CPriceFormatListPackage());
        auto format = std::make_unique<CPriceFormatRecord>();
        format->GetDefinition() = AttributeFormat();
        list->GetRecords().push_back(std::move(format));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
    scenario.Answer(L"GET MY USERREC", [userType] {
        auto user = staticdatatest::CStaticDataScenario::User(7, 6);
        static_cast<CUserRecord&>(*user).SetUserType(userType);
        return std::vector<CorePackageTypes::CPackagePtr>{user};
    });
}

// The rows read the own-deal colours from the process-wide tools options,
// made in a folder of the test's own before the first row.
class ScopedDealColours
{
protected:
    testsupport::CScopedToolsOptions m_toolsOptions;
};

class DealRows : protected ScopedDealColours, public PriceWindowFixture
{
protected:
    explicit DealRows(uint8_t userType = 2)
        : PriceWindowFixture(true, [userType](auto& scenario) { AddAttributeFormats(scenario, userType); })
    {
    }

    // A deal of instrument 10 between the companies 1 (initiator) and 9,
    // with the attributes' default values.
    std::shared_ptr<CDealRecord> TradedDeal(uint32_t id)
    {
        auto deal = Deal({.id = id, .instrument = 10});
        deal->SetInitiatorCompany(1, L"ONE");
        deal->SetAggressorCompany(9, L"Nine");
        deal->SetSideAndPrice(1, Quintrel_Numeric::CPrecisionDouble(-101.5, 1));
        deal->SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(1500, 0), L"Lots");
        const auto& formats =
            RealDatabase().GetInstrumentProperties().GetOwnTree().GetPriceFormats(deal->GetInstLocator());
        PrcFmt::CAttribValsCollection values(formats, false);
        formats.MakeAllDefaultValues(values);
        deal->SetAttributeValues(values);
        return deal;
    }

    std::shared_ptr<DealList::CDealListItem> Row(const CDealPtr& deal)
    {
        return std::make_shared<DealList::CDealListItem>(m_list, Session(), deal);
    }

    static std::wstring Text(const CSortedListCtrl::CItem& row, const CFieldName& column)
    {
        const CSortedListCtrl::CCell* cell = row.FindCell(column);
        return cell ? cell->text : L"<none>";
    }

    CDealListCtrl m_list{L"Aggressor Company", L"Aggressor Action", CDealListCtrl::kDealWindowStyles};
};

class BrokerDealRows : public DealRows
{
protected:
    BrokerDealRows() : DealRows(1) {}
};
}

TEST_F(DealRows, ARowShowsItsPartiesAtOnceAndTheRestWhenPrepared)
{
    auto deal = TradedDeal(42);
    deal->SetFlagWords(0x1 | 0x4 | 0x80000, CDealFlags::InitiatorBrokerage);
    auto row = Row(deal);
    // Side 1: the aggressor sold, its glyph red by the first flag bit.
    EXPECT_EQ(row->GetDefaultText(), L"Nine");
    EXPECT_EQ(row->GetDefaultImage(), 4);
    EXPECT_EQ(row->GetDefaultImageText(), L"Sold");
    const CSortedListCtrl::CCell* initiator = row->FindCell(F::InitiatorCompany);
    ASSERT_NE(initiator, nullptr);
    EXPECT_EQ(initiator->text, L"ONE");
    EXPECT_EQ(initiator->image, 1);
    EXPECT_EQ(initiator->imageText, L"Bought");
    EXPECT_EQ(initiator->imageHeading, L"Initiator Action");
    EXPECT_EQ(Text(*row, F::ClearingStatus), L"N/A");
    EXPECT_EQ(Text(*row, F::ConfirmState), L"");
    // Nothing else until the row is prepared (or drawn), once.
    EXPECT_EQ(Text(*row, F::DealID), L"<none>");
    EXPECT_TRUE(row->Prepare());
    EXPECT_FALSE(row->Prepare());

    const std::pair<CFieldName, std::wstring> cells[] = {
        {F::DealID, L"42"},
        {F::Instrument, L"I10"},
        {F::PaidGiven, L"Given "},
        {F::Unit, L"Lots"},
        {F::ClearingID, L"N/A"},
        {F::ClearingHouse, L"N/A"},
        {F::UnderInvestigation, L"Yes"},
        {F::Manual, L"Yes"},
        {F::Voice, L"<none>"},
        {F::PriceSetting, L"Yes"},
        // A trader's row has no brokerage cells.
        {F::InitiatorBrokerage, L"<none>"},
        {F::AggressorAccount, L"<none>"},
        {F::AggressorAccountID, L"<none>"},
        {F::RelationshipID, L"<none>"},
        {CFieldName(L"Lots"), L"7"},
        {CFieldName(L"Fee (B)"), L"2"},
        {CFieldName(L"Fee (S)"), L"2"},
        {CFieldName(L"Hidden"), L"<none>"},
        {CFieldName(L"Term"), L"<none>"},
    };
    for (const auto& [column, text] : cells)
        EXPECT_EQ(Text(*row, column), text) << platform::ToUtf8(column.GetName());
    EXPECT_EQ(Text(*row, F::Amount), Text(*row, F::Quantity) + L" Lots");
    EXPECT_NE(Text(*row, F::Price).find(L"101"), std::wstring::npos);
}

TEST_F(BrokerDealRows, ClearingConfirmationAndBrokerageCells)
{
    struct Case
    {
        int32_t clearingStatus;
        uint32_t confirmState;
        std::wstring clearing;
        std::wstring confirm;
    };
    const Case cases[] = {
        {3, 0x21, L"UNKNOWN", L"Confirmed"},
        {1, 0x20, L"Awaiting", L"Rejected"},
        {0, 0x10, L"N/A", L"Pending"},
        {0, 0x2, L"N/A", L"Timed Out"},
    };
    for (const Case& c : cases)
    {
        auto deal = TradedDeal(1);
        deal->SetClearing(CDealClearingId(77), c.clearingStatus);
        deal->SetClearingHouse(L"House");
        deal->SetConfirmState(c.confirmState);
        deal->SetFlagWords(0, CDealFlags::AggressorBrokerage);
        deal->SetRelationshipId(CDealRelationshipId(5));
        auto row = Row(deal);
        row->Prepare();
        EXPECT_EQ(Text(*row, F::ClearingStatus), c.clearing);
        EXPECT_EQ(Text(*row, F::ConfirmState), c.confirm);
        EXPECT_EQ(Text(*row, F::ClearingID), c.clearingStatus ? L"77" : L"N/A");
        EXPECT_EQ(Text(*row, F::ClearingHouse), c.clearingStatus ? L"House" : L"N/A");
        EXPECT_EQ(Text(*row, F::AggressorBrokerage), L"No");
        EXPECT_EQ(Text(*row, F::InitiatorBrokerage), L"<none>");
        EXPECT_EQ(Text(*row, F::RelationshipID), L"5");
    }
}

TEST_F(DealRows, AnAttributeColumnIsFilledOnItsOwnBeforeTheRowIs)
{
    auto row = Row(TradedDeal(1));
    EXPECT_TRUE(row->FillCell(CFieldName(L"Fee (S)")));
    EXPECT_EQ(Text(*row, CFieldName(L"Fee (S)")), L"2");
    EXPECT_FALSE(row->FillCell(CFieldName(L"Fee (S)")));
    EXPECT_TRUE(row->FillCell(CFieldName(L"Lots")));
    EXPECT_FALSE(row->FillCell(CFieldName(L"Term")));
    EXPECT_FALSE(row->FillCell(CFieldName(L"Nothing")));
    row->Prepare();
    EXPECT_FALSE(row->FillCell(CFieldName(L"Fee (B)")));
}

TEST_F(DealRows, OwnDealsTakeTheOwnDealColoursAndRowsOfOneDealAreTheSame)
{
    auto entry = m_toolsOptions.Get().GetPriceColourSettings().GetPriceColourEntry(PriceColourKey(8, 1, 2, 2));
    auto own = TradedDeal(1);
    own->SetAggressorCompany(6, L"OWN");
    const auto ownRow = Row(own);
    const auto otherRow = Row(TradedDeal(2));
    EXPECT_TRUE(ownRow->IsOwnDeal());
    EXPECT_EQ(ownRow->GetOwnTextColour(), entry.GetTextColour());
    EXPECT_EQ(ownRow->GetOwnBackgroundColour(), entry.GetBackgroundColour());
    EXPECT_FALSE(otherRow->IsOwnDeal());
    EXPECT_TRUE(ownRow->IsSameItem(*Row(TradedDeal(1))));
    EXPECT_FALSE(ownRow->IsSameItem(*otherRow));
}

TEST_F(DealRows, TheDealColumnsSortByTheirKeys)
{
    const auto deal = [this](uint32_t id, auto change) {
        auto made = TradedDeal(id);
        change(*made);
        return made;
    };
    struct Case
    {
        CFieldName column;
        bool ascending;
        std::vector<std::shared_ptr<CDealRecord>> deals;
        std::vector<uint32_t> order;
    };
    const auto price = [](double value) {
        return [value](CDealRecord& d) { d.SetSideAndPrice(2, Quintrel_Numeric::CPrecisionDouble(value, 8)); };
    };
    const auto settled = [](CDealRecord& d) { d.SetSettlementPrice(Quintrel_Numeric::CPrecisionDouble(-5, 0)); };
    const auto none = [](CDealRecord&) {};
    const auto trader = [](const wchar_t* name) { return [name](CDealRecord& d) { d.SetInitiatorTrader(1, name); }; };
    const auto instrument = [](const wchar_t* name) {
        return [name](CDealRecord& d) { d.SetInstrument(d.GetInstLocator(), name); };
    };
    const auto volume = [](double value) {
        return [value](CDealRecord& d) { d.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(value, 2), L"Lots"); };
    };
    const Case cases[] = {
        // A new list: the newest deal first.
        {F::Time, false, {deal(1, [](CDealRecord& d) { d.SetDealTime(At(9, 0)); }), deal(2, none)}, {2, 1}},
        // Within 1e-7 the prices are equal: the later added goes first.
        {F::Price, true, {deal(1, price(100.00000001)), deal(2, price(100)), deal(3, price(99.5))}, {3, 2, 1}},
        {F::SettlementPrice, true, {deal(1, settled), deal(2, none)}, {2, 1}},
        {F::InitiatorTrader, true, {deal(1, trader(L"bob")), deal(2, trader(L"BOB")), deal(3, trader(L"al"))},
         {3, 2, 1}},
        {F::Instrument, true, {deal(1, instrument(L"alpha")), deal(2, instrument(L"Zeta"))}, {2, 1}},
        {F::Amount, true, {deal(1, volume(3)), deal(2, volume(1)), deal(3, volume(2))}, {2, 3, 1}},
        {F::Quantity, true, {deal(1, volume(3)), deal(2, volume(1)), deal(3, volume(2))}, {2, 3, 1}},
        {F::DealID, false, {deal(7, none), deal(0x80000000u, none)}, {0x80000000u, 7}},
    };
    for (const Case& c : cases)
    {
        m_list.DeleteAllItems();
        m_list.SetSortColumn(c.column, c.ascending);
        for (const auto& made : c.deals)
            m_list.AddItem(Row(made), false);
        std::vector<uint32_t> order;
        for (const auto& item : m_list.GetItems())
            order.push_back(static_cast<const CDealItem&>(*item).GetDealId().Get());
        EXPECT_EQ(order, c.order) << platform::ToUtf8(c.column.GetName());
    }
    EXPECT_TRUE(m_list.IsColumnRestorable({L"Aggressor Company", 0}));
    EXPECT_FALSE(m_list.IsColumnRestorable({L"Instrument", 0}));
    EXPECT_TRUE(m_list.IsColumnRestorable({L"Instrument", 40}));
}

TEST_F(DealRows, TheListOnScreen)
{
    // The glyphs come from the resource package.
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    m_list.PreSubclassWindow();
    ASSERT_NE(m_list.GetImageList(gui::LVSIL_SMALL), nullptr);
    auto own = TradedDeal(1);
    own->SetAggressorCompany(6, L"OWN");
    auto sold = TradedDeal(2);
    sold->SetSideAndPrice(2, Quintrel_Numeric::CPrecisionDouble(99.25, 2));
    sold->SetDealTime(At(9, 30));
    sold->SetFlagWords(0x2, 0);
    CSortedListCtrl::ItemList rows{Row(own), Row(sold), Row(TradedDeal(3))};
    m_list.AddItems(rows);
    for (const CFieldName& column : {F::DealID, F::Price, F::Quantity, F::Time, F::InitiatorCompany})
        m_list.SetColumnVisible(column, true, 80);
    m_list.SetColumnWidth(0, 130);
    m_list.resize(900, 140);
    m_list.show();
    m_list.selectionModel()->clearCurrentIndex();
    testsupport::ProcessEvents();
    testsupport::ProcessEvents();
    testsupport::GrabToPng(m_list, "trading_deal_list");
    // Drawn rows were formatted and show their cells.
    const int id = m_list.FindColumn(L"Deal ID");
    ASSERT_GT(id, 0);
    EXPECT_EQ(m_list.GetItemText(2, id), L"2");
    EXPECT_EQ(m_list.GetItemText(0, 0), L"OWN");
    EXPECT_EQ(m_list.GetItemText(1, 0), L"Nine");
    platform::SetResourcePackage(nullptr);
}
