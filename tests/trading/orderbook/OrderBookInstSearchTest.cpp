// The order book's instrument search over two names per instrument and session.
#include "trading/orderbook/OrderBookInstSearch.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using nsOrderBookInstSelect::CSessionName;

CInstLocator InstSearchLocator(uint32_t id)
{
    return CInstLocator(id, 0, 0, 0, 0);
}

CSessionName InstSearchName(int session, const wchar_t* text)
{
    return CSessionName(CSessionLocator(session), text);
}

std::vector<uint32_t> InstSearchIds(const std::vector<CInstLocator>& found)
{
    std::vector<uint32_t> ids;
    for (const CInstLocator& locator : found)
        ids.push_back(locator.GetInstrumentId());
    return ids;
}

// Session 1: 10 "Bund Dec" / "FGBL Z", 11 "Bobl" / "bund dec" (second name
// equal to 10's first), 12 "Same" / "SAME"; session 2: 20 "Bund Dec" / "X".
nsOrderBookInstSelect::CInstSearchArray InstSearchFixture()
{
    nsOrderBookInstSelect::CInstSearchArray array = nsOrderBookInstSelect::MakeInstSearchArray();
    array.AddDataGroup({InstSearchName(1, L"Bund Dec"), InstSearchName(1, L"FGBL Z")}, InstSearchLocator(10));
    array.AddDataGroup({InstSearchName(1, L"Bobl"), InstSearchName(1, L"bund dec")}, InstSearchLocator(11));
    array.AddDataGroup({InstSearchName(2, L"Bund Dec"), InstSearchName(2, L"X")}, InstSearchLocator(20));
    array.AddDataGroup({InstSearchName(1, L"Same"), InstSearchName(1, L"SAME")}, InstSearchLocator(12));
    array.AddDataGroup({InstSearchName(2, L"Schatz"), InstSearchName(2, L"Y")}, InstSearchLocator(21));
    return array;
}
}

TEST(OrderBookInstSearchTest, GroupsOfAnotherSizeAreRefusedAndNothingIsAdded)
{
    nsOrderBookInstSelect::CInstSearchArray array = InstSearchFixture();
    const std::vector<std::vector<CSessionName>> wrongSizes = {
        {InstSearchName(1, L"One")},
        {InstSearchName(1, L"One"), InstSearchName(1, L"Two"), InstSearchName(1, L"Three")},
    };
    for (const std::vector<CSessionName>& elements : wrongSizes)
    {
        try
        {
            array.AddDataGroup(elements, InstSearchLocator(99));
            FAIL() << elements.size() << " elements were taken";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(GetExceptionMessage(e), L"Incorrectly sized data group added to IndexedDataSearchArray");
        }
        EXPECT_EQ(array.GetGroupCount(), 5u);
    }
}

TEST(OrderBookInstSearchTest, FindsByEitherNameWithinTheSessionOnce)
{
    const nsOrderBookInstSelect::CInstSearchArray array = InstSearchFixture();
    const std::vector<int> both = {nsOrderBookInstSelect::kFirstNameColumn, nsOrderBookInstSelect::kSecondNameColumn};
    struct Case
    {
        CSessionName key;
        std::vector<int> columns;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        // One by its first name, the next by its second, in insertion order;
        // session 2's equal name is not found.
        {InstSearchName(1, L"BUND DEC"), both, {10, 11}},
        {InstSearchName(1, L"fgbl z"), both, {10}},
        {InstSearchName(1, L"fgbl z"), {nsOrderBookInstSelect::kFirstNameColumn}, {}},
        // Both names match: returned once.
        {InstSearchName(1, L"same"), both, {12}},
        {InstSearchName(2, L"bund dec"), both, {20}},
        {InstSearchName(3, L"Bund Dec"), both, {}},
        // Unknown column ids are skipped.
        {InstSearchName(1, L"FGBL Z"), {7, nsOrderBookInstSelect::kSecondNameColumn}, {10}},
    };
    for (const Case& c : cases)
    {
        std::vector<CInstLocator> found = {InstSearchLocator(1000)};
        const size_t length = array.Search(c.key, c.columns, found);
        EXPECT_EQ(length, found.size());
        found.erase(found.begin());
        EXPECT_EQ(InstSearchIds(found), c.expected) << c.key.second.c_str();
    }
}

TEST(OrderBookInstSearchTest, RemovingASessionKeepsTheOthersInOrder)
{
    nsOrderBookInstSelect::CInstSearchArray array = InstSearchFixture();
    array.AddDataGroup({InstSearchName(2, L"Last"), InstSearchName(2, L"Z")}, InstSearchLocator(22));
    array.RemoveGroupsOf(CSessionLocator(1));
    ASSERT_EQ(array.GetGroupCount(), 3u);
    std::vector<CInstLocator> left;
    for (const auto& group : array.GetGroups())
        left.push_back(group.data);
    EXPECT_EQ(InstSearchIds(left), (std::vector<uint32_t>{20, 21, 22}));
    std::vector<CInstLocator> found;
    array.Search(InstSearchName(1, L"Bund Dec"), {0, 1}, found);
    EXPECT_TRUE(found.empty());
}
