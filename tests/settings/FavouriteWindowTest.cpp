#include "settings/FavouriteWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "foundation/BitBucket.h"
#include "platform/windowing/Keyboard.h"
#include "records/InstLocator.h"
#include "settings/BlobRollbackGuard.h"
#include "tests/support/Bytes.h"

using testsupport::ByteVector;

namespace
{
constexpr uint32_t kCtrl = CKeyCombination::kCtrl;
constexpr uint32_t kAlt = CKeyCombination::kAlt;
constexpr uint32_t kF1 = platform::VK_F1;

CPersistableDetails WindowState()
{
    CPersistableDetails state(L"Favourite Detail");
    state.SetString(L"Filter", L"Brent");
    state.AddChild(std::make_unique<CPersistableDetails>(L"Columns"));
    return state;
}

std::vector<uint8_t> StoredBytes(const CPersistableDetails& record, const std::wstring& key)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(record.GetBytes(key, bytes)) << "no value " << std::string(key.begin(), key.end());
    return bytes;
}
}

TEST(FavouriteWindow, StoredRecordAndReadingItBack)
{
    CFavouriteWindow favourite(L"Brent deals", CFavouriteWindow::OrderManagement, WindowState(), true);
    CPersistableDetails record(L"Favourite");
    favourite.Save(record);
    EXPECT_EQ(StoredBytes(record, L"Type"), ByteVector({1, 0, 0, 0}));
    EXPECT_EQ(StoredBytes(record, L"Linkable"), ByteVector({1}));
    // No shortcuts: a count of 0 alone.
    EXPECT_EQ(StoredBytes(record, L"Shortcuts"), ByteVector({0, 0, 0, 0}));
    ASSERT_EQ(record.GetChildCount(), 1u);
    EXPECT_EQ(record.GetChildAt(0)->GetName(), L"Favourite Detail");

    favourite.AddShortcut({kF1 + 1, kCtrl});
    favourite.AddShortcut({kF1, kCtrl | kAlt});
    favourite.Save(record);
    // In set order: F1 before F2.
    EXPECT_EQ(StoredBytes(record, L"Shortcuts"),
              ByteVector({2, 0, 0, 0, 0x70, 0, 0, 0, 5, 0, 0, 0, 0x71, 0, 0, 0, 1, 0, 0, 0}));

    const CFavouriteWindow read(record);
    EXPECT_EQ(read.GetName(), L"Brent deals");
    EXPECT_EQ(read.GetType(), CFavouriteWindow::OrderManagement);
    EXPECT_TRUE(read.IsLinkable());
    EXPECT_EQ(read.GetShortcuts(), favourite.GetShortcuts());
    EXPECT_EQ(read.GetDetails().GetName(), L"Favourite Detail");
    std::wstring filter;
    EXPECT_TRUE(read.GetDetails().GetString(L"Filter", filter));
    EXPECT_EQ(filter, L"Brent");
    EXPECT_EQ(read.GetDetails().GetChildCount(), 1u);
    EXPECT_NE(read.GetId(), favourite.GetId());
}

TEST(FavouriteWindow, ValuesOfTheWrongSizeKeepTheConstructionValues)
{
    CPersistableDetails record(L"Favourite");
    record.SetString(L"Name", L"Odd");
    record.SetBinary(L"Type", "\x01\x00", 2);
    record.SetBinary(L"Linkable", "\x01\x00\x00\x00", 4);
    // A block whose count says 3 holds one pair and half of another: the
    // complete pair is kept.
    const std::vector<uint8_t> cut = ByteVector({3, 0, 0, 0, 0x71, 0, 0, 0, 1, 0, 0, 0, 0x72, 0, 0, 0});
    record.SetBytes(L"Shortcuts", cut);
    const CFavouriteWindow read(record);
    EXPECT_EQ(read.GetName(), L"Odd");
    EXPECT_EQ(read.GetType(), CFavouriteWindow::DealList);
    EXPECT_FALSE(read.IsLinkable());
    EXPECT_EQ(read.GetShortcuts(), CFavouriteWindow::Shortcuts{CKeyCombination(kF1 + 1, kCtrl)});
    // Without a nested record the details are empty.
    EXPECT_EQ(read.GetDetails().GetValueCount(), 0u);
    EXPECT_EQ(read.GetDetails().GetChildCount(), 0u);

    // An empty block gives no shortcuts.
    record.SetBytes(L"Shortcuts", std::vector<uint8_t>{});
    EXPECT_TRUE(CFavouriteWindow(record).GetShortcuts().empty());
}

TEST(FavouriteWindow, IdsAreConsecutiveAndCopiesKeepThem)
{
    CFavouriteWindow first(L"A", CFavouriteWindow::DealList, WindowState(), false);
    CFavouriteWindow second(L"B", CFavouriteWindow::DealList, WindowState(), false);
    EXPECT_GE(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), first.GetId() + 1);

    first.AddShortcut({'K', kCtrl});
    const CFavouriteWindow renamed(first, std::wstring(L"A2"));
    EXPECT_EQ(renamed.GetName(), L"A2");
    EXPECT_EQ(renamed.GetId(), first.GetId());
    EXPECT_TRUE(renamed.HasShortcut({'K', kCtrl}));

    CPersistableDetails other(L"Other");
    other.SetString(L"Filter", L"Gas");
    const CFavouriteWindow moved(first, other);
    EXPECT_EQ(moved.GetId(), first.GetId());
    EXPECT_EQ(moved.GetDetails().GetName(), L"Other");

    second = first;
    EXPECT_EQ(second.GetId(), first.GetId());
    EXPECT_EQ(second.GetName(), L"A");
    EXPECT_TRUE(second.HasShortcut({'K', kCtrl}));
    std::wstring filter;
    EXPECT_TRUE(second.GetDetails().GetString(L"Filter", filter));
    EXPECT_EQ(filter, L"Brent");
}

TEST(FavouriteWindow, ShortcutSetHoldsEachPairOnce)
{
    CFavouriteWindow favourite(L"A", CFavouriteWindow::DealList, WindowState(), false);
    favourite.AddShortcut({kF1, kCtrl | kAlt});
    favourite.AddShortcut({kF1, kCtrl | kAlt});
    EXPECT_EQ(favourite.GetShortcuts().size(), 1u);
    EXPECT_TRUE(favourite.HasShortcut({kF1, kCtrl | kAlt}));
    EXPECT_EQ(favourite.RemoveShortcut({kF1, kCtrl | kAlt}), 1u);
    EXPECT_EQ(favourite.RemoveShortcut({kF1, kCtrl | kAlt}), 0u);
    favourite.AddShortcut({kF1, kCtrl});
    favourite.ClearShortcuts();
    EXPECT_TRUE(favourite.GetShortcuts().empty());
}

TEST(FavouriteWindow, OpensThroughTheOpenerOfItsType)
{
    struct Opened
    {
        int32_t type;
        int32_t channel;
        std::optional<CInstLocator> locator;
        int32_t id;
        bool operator==(const Opened&) const = default;
    };
    std::vector<Opened> opened;
    for (int32_t type : {0, 1})
        CFavouriteWindow::SetOpener(type, [&opened, type](void*, int32_t channel, const CInstLocator* locator,
                                                          int32_t id) {
            opened.push_back({type, channel, locator ? std::optional(*locator) : std::nullopt, id});
        });
    const CInstLocator brent(1234, 0, 0, 0, 0);

    // type, linkable, channel asked, channel opened (-1: nothing opens).
    const std::vector<std::tuple<int32_t, bool, int32_t, int32_t>> cases = {
        {1, false, 0, 0}, {1, false, 7, 0}, {1, true, 7, 7}, {0, true, 0, 0},
        {0, true, 3, 3},  {0, false, 3, 0}, {2, true, 3, -1},
    };
    for (const auto& [type, linkable, channel, expected] : cases)
    {
        SCOPED_TRACE(testing::Message() << type << " " << linkable << " " << channel);
        opened.clear();
        const CFavouriteWindow favourite(L"F", type, WindowState(), linkable);
        favourite.Open(nullptr, channel, &brent);
        if (expected < 0)
        {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        const std::optional<CInstLocator> locator = expected != 0 ? std::optional(brent) : std::nullopt;
        EXPECT_EQ(opened, std::vector<Opened>{Opened({type, expected, locator, favourite.GetId()})});
    }
    EXPECT_EQ(CFavouriteWindow(L"F", 0, WindowState(), false).GetTypeName(), L"Deals");
    EXPECT_EQ(CFavouriteWindow(L"F", 1, WindowState(), false).GetTypeName(), L"Order Management");
    EXPECT_EQ(CFavouriteWindow(L"F", 2, WindowState(), false).GetTypeName(), L"");
    CFavouriteWindow::SetOpener(0, nullptr);
    CFavouriteWindow::SetOpener(1, nullptr);
}

TEST(BlobRollbackGuard, AFailedWriteOrReadLeavesTheBucketAsItWas)
{
    kx::CBitBucket bucket;
    const uint32_t word = 0x04030207;
    bucket.Write(&word, sizeof word);
    {
        CBlobRollbackGuard guard(bucket);
        bucket.Write(&word, sizeof word); // a writer that then fails
    }
    EXPECT_EQ(bucket.GetSize(), 4u);
    {
        CBlobRollbackGuard guard(bucket);
        uint32_t read = 0;
        EXPECT_TRUE(bucket.Read(&read, 2));
        EXPECT_FALSE(bucket.Read(&read, 4)); // short read
    }
    EXPECT_EQ(bucket.GetReadPosition(), 0u);
    {
        CBlobRollbackGuard guard(bucket);
        bucket.TruncateBy(3);
    }
    // Padded back with zero bytes.
    EXPECT_EQ(bucket.GetBytes(), ByteVector({7, 0, 0, 0}));
    {
        CBlobRollbackGuard guard(bucket);
        bucket.Write(&word, sizeof word);
        guard.Dismiss();
    }
    EXPECT_EQ(bucket.GetSize(), 8u);
}
