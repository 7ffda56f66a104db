#include "grid/watchlist/WatchListColumns.h"
#include "grid/watchlist/WatchListInstSet.h"
#include "app/shell/WorkbookServices.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

namespace watchlisttest
{
using CContext = CFixedRangeSerializationContext<1, 1, 0>;

template <typename T, typename... Extra> std::vector<uint8_t> Stored(T& object, Extra&&... extra)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    object.Serialize(archive, CContext(), std::forward<Extra>(extra)...);
    return stream.Bytes();
}

template <typename T, typename... Extra> void Load(T& object, const std::vector<uint8_t>& bytes, Extra&&... extra)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    object.Serialize(archive, CContext(1), std::forward<Extra>(extra)...);
}

// Stores an account id as a plain 32-bit value; a read id is moved by 100
// (the account the stored one stands for now).
class CShiftingRelocator : public IAccountRelocator
{
public:
    bool SerializeAccountId(platform::Archive& archive, int32_t& accountId, const CSerializationContext&) override
    {
        if (archive.IsStoring())
            archive << accountId;
        else
        {
            archive >> accountId;
            accountId += 100;
        }
        return true;
    }
};

struct CCountingListener : IWatchListInstSetListener
{
    void OnInstSetChanged() override { ++changes; }
    int changes = 0;
};
}

using namespace watchlisttest;

TEST(WatchListColumnsTest, NativeColumnKinds)
{
    struct Case
    {
        int32_t id;
        int kind;
    };
    const Case cases[] = {{999, 0},  {1000, 1}, {1001, 0}, {1006, 2}, {1009, 1}, {1011, 1}, {1012, 0},
                          {1016, 3}, {1017, 1}, {1022, 1}, {1023, 3}, {1030, 1}, {1037, 2}, {1047, 3},
                          {1054, 3}, {1071, 3}, {1072, 3}, {1073, 1}, {1079, 1}, {1080, 0}, {1104, 2},
                          {1105, 2}, {1106, 1}, {1108, 0}, {1115, 1}, {1118, 1}, {1119, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetNativeColumnKind(c.id), c.kind) << c.id;
}

TEST(WatchListColumnsTest, UpdateBuildsOneColumnPerFieldAndAttributeSortedByCaption)
{
    CWatchListColumns columns;
    columns.Update({{1016, L"Mvmt"}, {1006, L"Last Time"}, {1000, L"Last"}},
                   {{L"Coupon", 1}, {L"Maturity", 2}, {L"Coupon", 0}, {L"last", 0}});
    const CWatchListColumnList& list = columns.GetColumns();
    std::vector<std::wstring> captions;
    for (const CWatchListColumnPtr& column : list)
        captions.push_back(column->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Coupon", L"Last", L"Last Time", L"Maturity", L"Mvmt", L"last"}));
    EXPECT_EQ(list[0]->GetKind(), 1) << "the first kind given for a name wins";
    EXPECT_FALSE(list[0]->IsNative());
    EXPECT_EQ(list[2]->GetWidth(), 19000);
    EXPECT_EQ(list[4]->GetWidth(), 6500);
    EXPECT_EQ(list[1]->GetWidth(), CWatchListColumn::kDefaultWidth);

    // A rebuild keeps the width and visibility of the columns it keeps.
    list[1]->SetWidth(1234);
    list[0]->SetVisible(false);
    columns.Update({{1000, L"Last"}}, {{L"Coupon", 1}});
    ASSERT_EQ(columns.GetColumns().size(), 2u);
    EXPECT_EQ(columns.GetColumns()[1]->GetWidth(), 1234);
    EXPECT_FALSE(columns.GetColumns()[0]->IsVisible());

    const auto native = CWatchListColumn::MakeNative(1000, L"Other caption");
    EXPECT_EQ(FindMatchingColumn(*native, columns.GetColumns()), columns.GetColumns()[1]);
    EXPECT_EQ(FindMatchingColumn(*CWatchListColumn::MakeAttribute(L"Last", 0), columns.GetColumns()), nullptr);
}

// Every column of the rebuild looks for its like in the catalogue once: a
// catalogue of four times the columns, in an order of the user's, is
// rebuilt in about four times the time, and the user's order survives.
TEST(WatchListColumnsTest, UpdateCostGrowsLinearlyWithTheColumns)
{
    struct CCatalogue
    {
        std::vector<CWatchListColumns::CField> fields;
        std::vector<CWatchListColumns::CAttribute> attributes;
        CWatchListColumns columns;
        std::vector<std::wstring> order;
    };
    auto catalogue = [](int count) {
        auto made = std::make_unique<CCatalogue>();
        for (int n = 0; n < count; ++n)
        {
            made->attributes.emplace_back(L"A" + std::to_wstring(n), n % 3);
            made->fields.emplace_back(n, L"F" + std::to_wstring(n));
        }
        made->columns.Update(made->fields, made->attributes);
        const CWatchListColumnList reversed(made->columns.GetColumns().rbegin(), made->columns.GetColumns().rend());
        made->columns.SetOrder(reversed);
        for (const CWatchListColumnPtr& column : reversed)
            made->order.push_back(column->GetCaption());
        return made;
    };
    const auto small = catalogue(2000);
    const auto large = catalogue(8000);
    const double ratio = testsupport::CostRatio([&] { small->columns.Update(small->fields, small->attributes); },
                                                [&] { large->columns.Update(large->fields, large->attributes); });
    EXPECT_LT(ratio, 8.0) << "four times the columns cost " << ratio << " times as much";
    std::vector<std::wstring> order;
    for (const CWatchListColumnPtr& column : large->columns.GetColumns())
        order.push_back(column->GetCaption());
    EXPECT_EQ(large->order, order);
}

TEST(WatchListColumnsTest, RecordsRoundTripAndRefuseWhatTheyCannotHold)
{
    CWatchListColumns columns;
    columns.Update({{1016, L"Mvmt"}, {1000, L"Last"}}, {{L"Coupon", 1}});
    columns.GetColumns()[0]->SetWidth(777);
    columns.GetColumns()[2]->SetVisible(false);
    const std::vector<uint8_t> bytes = Stored(columns);

    CWatchListColumns read;
    Load(read, bytes);
    ASSERT_EQ(read.GetColumns().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(*read.GetColumns()[i], *columns.GetColumns()[i]) << i;

    std::vector<uint8_t> otherTag = bytes;
    otherTag[4] = 'X'; // inside the tag text
    std::vector<uint8_t> hugeCount = bytes;
    hugeCount.resize(1 + 3 + 2 * 17 + 4); // cut after the version
    hugeCount.insert(hugeCount.end(), {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10});
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    for (const auto& refused : {otherTag, hugeCount, cut})
    {
        CWatchListColumns target;
        target.Update({{1000, L"Kept"}}, {});
        EXPECT_THROW(Load(target, refused), platform::ArchiveError);
        ASSERT_EQ(target.GetColumns().size(), 1u);
        EXPECT_EQ(target.GetColumns()[0]->GetCaption(), L"Kept");
    }
}

TEST(WatchListInstSetTest, ListenersHearOfChangesAndRecordsRoundTrip)
{
    CWatchListInstSet set;
    CCountingListener listener;
    set.AddListener(listener);
    set.AddListener(listener);
    const CInstLocator a(1, 0, 0, 0, 0), b(2, 0, 0, 0, 0), c(3, 0, 0, 0, 0);
    set.SetInstruments(7, {a, b, a, c});
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(set.GetInstrumentCount(), 3u);
    EXPECT_EQ(set.GetInstLocator(2), c);
    EXPECT_EQ(set.GetInstLocator(3), CInstLocator());
    EXPECT_EQ(set.GetAccountKey(), 7u);
    set.SetInstruments(7, {a, b, c});
    EXPECT_EQ(listener.changes, 1) << "nothing changed";
    set.Refresh();
    EXPECT_EQ(listener.changes, 2);

    CShiftingRelocator relocator;
    const std::vector<uint8_t> bytes = Stored(set, relocator);
    CWatchListInstSet read;
    CCountingListener readListener;
    read.AddListener(readListener);
    Load(read, bytes, relocator);
    EXPECT_EQ(read.GetInstruments(), set.GetInstruments());
    EXPECT_EQ(read.GetAccountKey(), 107u);
    EXPECT_EQ(readListener.changes, 1);

    std::vector<uint8_t> otherKind = bytes;
    const size_t kindAt = 1 + 3 + 2 * 17 + 4;
    otherKind[kindAt] = 1;
    std::vector<uint8_t> hugeCount(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kindAt + 8));
    hugeCount.insert(hugeCount.end(), {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00});
    for (const auto& refused : {otherKind, hugeCount, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)})
    {
        EXPECT_THROW(Load(read, refused, relocator), platform::ArchiveError);
        EXPECT_EQ(read.GetInstrumentCount(), 3u);
        EXPECT_EQ(readListener.changes, 1);
    }
    read.RemoveListener(readListener);
    read.Refresh();
    EXPECT_EQ(readListener.changes, 1);
}
