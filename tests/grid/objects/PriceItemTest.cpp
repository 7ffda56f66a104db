// The order list's price items over the small scenario server's static
// data: their column texts, their colours for live, dealt and cancelled
// orders and the own-order text, the same-order test, and the collector.

#include "tests/grid/PriceWindowFixture.h"

#include "foundation/Exception.h"
#include "grid/objects/PriceItem.h"
#include "records/GoodForSessionFlag.h"
#include "records/TotalOrderQuantity.h"

#include <stdexcept>

namespace
{
using namespace pricewindowtest;
using pricestest::CPriceSpec;
using pricestest::Price;

class PriceItemTest : public PriceWindowFixture
{
protected:
    PriceItemTest() : PriceWindowFixture(true)
    {
        m_colours.GetActiveInfo().Ensure(CPriceColourSettings::GetRecordColourKey(*Record()));
        m_colours.GetActiveInfo().SetBaseColours(CPriceColourSettings::GetRecordColourKey(*Record()),
                                                 CColourProperties(0x000001, 0x0000AA));
        m_colours.GetActiveInfo().Ensure(PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderDealt));
        m_colours.GetActiveInfo().SetBaseColours(PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderDealt),
                                                 CColourProperties(kInvalidColour, 0x00BB00));
        m_colours.GetActiveInfo().Ensure(PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderCancelled));
        m_colours.GetActiveInfo().SetBaseColours(
            PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderCancelled),
            CColourProperties(kInvalidColour, 0xCC0000));
        m_colours.SetMyPriceColour(0x123456);
    }

    static std::unique_ptr<CZQRecord> Record(int32_t owner = 8)
    {
        auto record = Price(CPriceSpec{.side = kBidSide, .price = 250, .order = 31, .quantity = 12,
                                       .company = 6, .instrument = CInstLocator(10, 0, 0, 0, 0)});
        record->SetPriceOwnerId(owner);
        record->SetActionUserId(7);
        record->SetBrokerCompanyId(1);
        record->SetControlFlag(ZQQ_ALLORNONE, true);
        return record;
    }
    std::shared_ptr<CPriceItem> Item(const CZQRecord& record, int32_t code = 1)
    {
        return std::make_shared<CPriceItem>(m_list, Session(), std::make_shared<CPriceCache::COrderState>(record, code),
                                            CPriceItemServices{m_colours, m_general, m_tools});
    }
    static std::wstring Text(const CPriceItem& item, const CFieldName& column)
    {
        const CSortedListCtrl::CCell* cell = item.FindCell(column);
        return cell ? cell->text : L"<none>";
    }
    static std::pair<COLORREF, COLORREF> Drawn(CPriceItem& item, CKXListCtrl& list)
    {
        gui::NMLVCUSTOMDRAW draw;
        item.OnCustomDraw(list, draw);
        return {draw.clrText, draw.clrTextBk};
    }

    CSortedListCtrl m_list{L"Price Owner", L"Price Owner Action", 0x11};
};
}

TEST_F(PriceItemTest, TextsAreComputedOnceFromTheRecordAndTheStaticData)
{
    auto record = Record();
    static_cast<CGoodForSessionFlag*>(record->GetMember(ZQRecordMemberTypes::GoodForSessionFlag))->SetValue(true);
    static_cast<TotalOrderQuantity::CTotalOrderQuantity*>(record->GetMember(ZQRecordMemberTypes::TotalOrderQuantity))
        ->Value = CZQRecord::CQuantity(40);
    auto item = Item(*record);
    EXPECT_EQ(item->GetDefaultText(), L"user8");
    EXPECT_EQ(item->GetSideText(), RealDatabase().GetAliasForInstrument(10, 0));
    EXPECT_TRUE(item->GetCells().empty());
    EXPECT_TRUE(item->Prepare());
    EXPECT_FALSE(item->Prepare());

    namespace F = FieldNames;
    std::wstring price, quantity, total;
    RealDatabase().FormatPrice(record->GetInstLocator(), CZQRecord::CPrice(250), price, 1);
    RealDatabase().FormatQuantity(record->GetInstLocator(), 12, 1, quantity, true);
    RealDatabase().FormatQuantity(record->GetInstLocator(), 40, 1, total, true);
    EXPECT_EQ(Text(*item, F::OrderID), L"31");
    EXPECT_EQ(Text(*item, F::InstrumentCode), L"A10");
    EXPECT_EQ(Text(*item, F::BrokerCompany), RealDatabase().GetCompanyName(1));
    EXPECT_EQ(Text(*item, F::TraderCompanyCode), RealDatabase().GetCompanyCode(6));
    EXPECT_EQ(Text(*item, F::LastModifier), L"user7");
    EXPECT_EQ(Text(*item, F::PriceState), L"Firm");
    EXPECT_EQ(Text(*item, F::Price), price);
    EXPECT_EQ(Text(*item, F::Quantity), L"*" + quantity);
    EXPECT_EQ(Text(*item, F::LastAction), L"Inserted");
    EXPECT_EQ(Text(*item, F::CurrentSessionOnly), L"Yes");
    EXPECT_EQ(Text(*item, F::TotalOrderQty), total);
    EXPECT_EQ(Text(*item, F::ActivationPrice), L"<none>");
    EXPECT_EQ(Text(*item, F::SettlementPrice), L"<none>");

    // A finished order reads "Historical"; a settlement price of 0 is none.
    record->SetSettlementPrice(CZQRecord::CPrice(0));
    auto dealt = Item(*record, 57006);
    dealt->Prepare();
    EXPECT_EQ(Text(*dealt, F::PriceState), L"Historical");
    EXPECT_EQ(Text(*dealt, F::LastAction), L"Dealt");
    EXPECT_EQ(Text(*dealt, F::SettlementPrice), L"<none>");
}

TEST_F(PriceItemTest, ARecordWithoutTheGoodForSessionMemberIsNotGoodForTheSession)
{
    // A record whose dynamic members were taken by another carries none.
    auto record = Record();
    CZQRecord taken(std::move(*record));
    ASSERT_EQ(record->FindMember(ZQRecordMemberTypes::GoodForSessionFlag), nullptr);
    auto item = Item(*record);
    EXPECT_NO_THROW(item->Prepare());
    EXPECT_EQ(Text(*item, FieldNames::CurrentSessionOnly), L"");
    EXPECT_EQ(Text(*item, FieldNames::TotalOrderQty), L"<none>");
}

TEST_F(PriceItemTest, LiveDealtAndCancelledOrdersTakeTheirColours)
{
    CKXListCtrl& list = m_list;
    auto live = Item(*Record());
    EXPECT_EQ(Drawn(*live, list), std::make_pair(COLORREF(0x000001), COLORREF(0x0000AA)));
    auto dealt = Item(*Record(), 57006);
    EXPECT_EQ(Drawn(*dealt, list).second, COLORREF(0x00BB00));
    for (int32_t code : {57007, 57008, 57010})
    {
        auto cancelled = Item(*Record(), code);
        EXPECT_EQ(Drawn(*cancelled, list).second, COLORREF(0xCC0000)) << code;
    }
    // The own order's text colour; the override pair wins while set.
    auto own = Item(*Record(7));
    EXPECT_EQ(Drawn(*own, list), std::make_pair(COLORREF(0x123456), COLORREF(0x0000AA)));
    own->SetOverrideColours(0x111111, 0x222222);
    EXPECT_EQ(Drawn(*own, list), std::make_pair(COLORREF(0x111111), COLORREF(0x222222)));
    own->ClearOverrideColours();
    EXPECT_EQ(Drawn(*own, list).first, COLORREF(0x123456));
    // Drawing computes the texts.
    EXPECT_FALSE(own->Prepare());
}

TEST_F(PriceItemTest, ItemsStandForTheirOrderAndNeedAnOrderState)
{
    auto first = Record();
    auto second = Record();
    second->SetQuantity(CZQRecord::CQuantity(1));
    EXPECT_TRUE(Item(*first)->IsSameItem(*Item(*second, 57007)));
    second->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(32)));
    EXPECT_FALSE(Item(*first)->IsSameItem(*Item(*second)));

    try
    {
        CPriceItem item(m_list, Session(), nullptr, CPriceItemServices{m_colours, m_general, m_tools});
        FAIL();
    }
    catch (const kx::_std_exception<std::invalid_argument>& error)
    {
        EXPECT_EQ(GetExceptionMessage(error), L"Cannot construct CPriceItem with NULL pOrderState");
    }

    CSortedListCtrl::ItemList items;
    CPriceItemCollector collector(m_list, Session(), CPriceItemServices{m_colours, m_general, m_tools}, items);
    collector.Visit(std::make_shared<CPriceCache::COrderState>(*first, 1));
    collector.Visit(std::make_shared<CPriceCache::COrderState>(*second, 57006));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(static_cast<CPriceItem&>(*items[1]).IsHistorical());
}
