// The order management list: its first sort (newest update first), the
// case-folded and case-sensitive text keys, a key over a record member the
// record lacks, and the "Price Owner" column that a saved layout always
// brings back.

#include "tests/grid/PriceWindowFixture.h"

#include "grid/objects/PriceItem.h"
#include "records/DynamicExceptions.h"
#include "records/TotalOrderQuantity.h"
#include "trading/ordermgmt/PriceListCtrl.h"

#include <gtest/gtest.h>

namespace
{
using pricestest::CPriceSpec;
using pricestest::Price;
namespace F = FieldNames;

class PriceListCtrlTest : public pricewindowtest::PriceWindowFixture
{
protected:
    PriceListCtrlTest() : PriceWindowFixture(true) {}

    std::shared_ptr<CPriceItem> Item(int32_t order, uint16_t second, bool withTotal = true)
    {
        auto record = Price(CPriceSpec{.order = order, .company = 6, .second = second,
                                       .instrument = CInstLocator(10, 0, 0, 0, 0)});
        if (withTotal)
            static_cast<TotalOrderQuantity::CTotalOrderQuantity*>(
                record->GetMember(ZQRecordMemberTypes::TotalOrderQuantity))
                ->Value = CZQRecord::CQuantity(order);
        else
        {
            // A record whose dynamic members were taken by another has none.
            CZQRecord taken(std::move(*record));
        }
        auto item = std::make_shared<CPriceItem>(m_list, Session(),
                                                 std::make_shared<CPriceCache::COrderState>(*record, 1),
                                                 CPriceItemServices{m_colours, m_general, m_tools});
        item->Prepare();
        return item;
    }
    std::vector<int32_t> Orders() const
    {
        std::vector<int32_t> orders;
        for (const auto& item : m_list.GetItems())
            orders.push_back(
                static_cast<const CPriceItem&>(*item).GetRecord().GetPriceLocator().GetOrderId().Get());
        return orders;
    }

    CPriceListCtrl m_list{F::PriceOwner, F::PriceOwnerAction, 0x11};
};
}

TEST_F(PriceListCtrlTest, ANewListShowsTheNewestUpdateFirst)
{
    std::wstring column;
    bool ascending = true;
    m_list.GetSortColumn(column, ascending);
    EXPECT_EQ(column, L"Update Time");
    EXPECT_FALSE(ascending);
    for (const auto& [order, second] : {std::pair{1, 10}, std::pair{2, 30}, std::pair{3, 20}})
        m_list.AddItem(Item(order, static_cast<uint16_t>(second)), false);
    EXPECT_EQ(Orders(), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(PriceListCtrlTest, TextKeysFoldCaseOrNotAsTheirFieldsSay)
{
    struct CCase
    {
        const CFieldName* column;
        const wchar_t* first;  // order 1
        const wchar_t* second; // order 2
        std::vector<int32_t> ascending;
    };
    const CCase cases[] = {
        // abc before ABD: the case is folded.
        {&F::Instrument, L"ABD", L"abc", {2, 1}},
        {&F::LastModifier, L"bob", L"Alice", {2, 1}},
        // Compared as they stand: B (0x42) before a (0x61).
        {&F::TradingAccounts, L"alpha", L"Beta", {2, 1}},
        {&F::CurrentSessionOnly, L"Yes", L"", {2, 1}},
        // No key of its own: the shown text, folded.
        {&F::BidAsk, L"bid", L"Ask", {2, 1}},
    };
    for (const CCase& test : cases)
    {
        m_list.DeleteAllItems();
        auto one = Item(1, 1);
        auto two = Item(2, 2);
        one->SetCell(*test.column, test.first);
        two->SetCell(*test.column, test.second);
        m_list.AddItem(one, false);
        m_list.AddItem(two, false);
        m_list.SetSortColumn(*test.column, true);
        EXPECT_EQ(Orders(), test.ascending) << test.column->GetName();
        m_list.SetSortColumn(*test.column, false);
        EXPECT_EQ(Orders(), std::vector<int32_t>(test.ascending.rbegin(), test.ascending.rend()))
            << test.column->GetName();
    }
}

TEST_F(PriceListCtrlTest, NumbersSortByValueAndAMissingTotalQuantityIsAnError)
{
    for (const auto& [order, second] : {std::pair{12, 1}, std::pair{3, 2}, std::pair{101, 3}})
        m_list.AddItem(Item(order, static_cast<uint16_t>(second)), false);
    m_list.SetSortColumn(F::OrderID, true);
    EXPECT_EQ(Orders(), (std::vector<int32_t>{3, 12, 101}));
    m_list.SetSortColumn(F::TotalOrderQty, false);
    EXPECT_EQ(Orders(), (std::vector<int32_t>{101, 12, 3}));

    m_list.SetSortColumn(F::OrderID, true);
    m_list.AddItem(Item(7, 4, false), false);
    EXPECT_THROW(m_list.SetSortColumn(F::TotalOrderQty, true), DynamicStructures::XMemberNotPresent);
}

TEST_F(PriceListCtrlTest, APriceOwnerColumnIsAlwaysRestorable)
{
    EXPECT_TRUE(m_list.IsColumnRestorable({L"Price Owner", 0}));
    EXPECT_FALSE(m_list.IsColumnRestorable({L"Price State", 0}));
    EXPECT_TRUE(m_list.IsColumnRestorable({L"Price State", 40}));
}
