// A group's instrument choice: built from the kept instruments, updated as
// the group changes, and its archive and details forms against hand-written
// bytes and keys.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "grid/objects/GroupFilter.h"
#include "packages/InstPermissionRecord.h"
#include "platform/framework/Archive.h"
#include "records/BlobField.h"
#include "records/SerializationContext.h"
#include "settings/PersistableDetails.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/InstrumentGroupBlob.h"

namespace group_filter_test
{
// Streams of version 0 carry no class tags.
using CUntaggedContext = CFixedRangeSerializationContext<0, 0, 0>;

CInstLocator Inst(uint32_t id) { return CInstLocator(id, 0, 0, 0, 0); }

struct GroupFilterTest : ::testing::Test
{
    CClientTradingDB database;

    void SetUp() override
    {
        database.GetInstCollection().ResetIdCounters();
        for (uint32_t id : {10u, 11u, 12u, 13u, 14u})
            testsupport::AddTo(database.GetInstCollection(),
                               std::make_unique<CInstTypeAtomic>(id, std::to_wstring(id), std::to_wstring(id)));
        SetGroup({13, 10, 11, 12});
        database.GetPermissions().AddPendingRecord(
            CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
        ASSERT_TRUE(database.GetPermissions().BuildInstrumentTree());
    }

    void SetGroup(std::initializer_list<int32_t> members)
    {
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(1);
        testsupport::WriteInstrumentGroup(groups, 1, 1, members);
        groups.SeekToBegin();
        ASSERT_TRUE(database.GetInstCollection().GetInstrumentGroups().Read(groups));
    }
};

TEST_F(GroupFilterTest, UpdateShowsTheOrderThenNewcomersAsAsked)
{
    CGroupFilter filter;
    filter.Build(database, 1, {Inst(12), Inst(10)});
    EXPECT_EQ(filter.GetHidden(), (std::set<CInstLocator>{Inst(11), Inst(13)}));
    // 10 leaves the group, 14 joins it; 13 stays hidden.
    SetGroup({14, 13, 11, 12});
    struct Case
    {
        bool appendNew;
        std::vector<CInstLocator> shown;
    };
    for (const Case& c : {Case{false, {Inst(12)}}, Case{true, {Inst(12), Inst(14)}}})
    {
        std::vector<CInstLocator> shown{Inst(99)};
        filter.Update(database, 1, shown, c.appendNew);
        EXPECT_EQ(shown, c.shown) << c.appendNew;
    }
    // An empty kept list hides the whole group: only later joiners show.
    CGroupFilter none;
    none.Build(database, 1, {});
    SetGroup({14, 13, 11, 12, 10});
    std::vector<CInstLocator> shown;
    none.Update(database, 1, shown, true);
    EXPECT_EQ(shown, std::vector<CInstLocator>{Inst(10)});
    none.Update(database, 1, shown, false);
    EXPECT_TRUE(shown.empty());

    CGroupFilter copy(filter);
    EXPECT_TRUE(copy.IsEqual(filter));
    EXPECT_FALSE(copy.IsEqual(none));
    copy.Swap(none);
    EXPECT_TRUE(none.IsEqual(filter));
}

TEST_F(GroupFilterTest, ArchiveRecordMatchesHandWrittenBytes)
{
    CGroupFilter filter;
    filter.Build(database, 1, {Inst(12), Inst(10)});
    // Streams of before class tags hold each locator as its six fields.
    const std::vector<uint8_t> expected{
        11, 'G', 'r', 'o', 'u', 'p', 'F', 'i', 'l', 't', 'e', 'r', 1, 0, 0, 0, // tag, version 1
        2, 0, 0, 0,                                                             // hidden: 11, 13
        11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        2, 0, 0, 0,                                                             // order: 12, 10
        12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    // Saving writes the locators in the workbook's tagged form; the record's
    // own tag, version and first count come first.
    platform::MemoryStream stored;
    {
        platform::Archive archive(stored, platform::Archive::Mode::store);
        filter.Serialize(archive, CUntaggedContext());
    }
    ASSERT_GT(stored.Bytes().size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(stored.Bytes().begin(), stored.Bytes().begin() + 20),
              std::vector<uint8_t>(expected.begin(), expected.begin() + 20));

    const auto read = [](std::vector<uint8_t> bytes, CGroupFilter& into) {
        platform::MemoryStream stream(std::move(bytes));
        platform::Archive archive(stream, platform::Archive::Mode::load);
        try
        {
            into.Serialize(archive, CUntaggedContext(0));
            return true;
        }
        catch (const platform::ArchiveError&)
        {
            return false;
        }
    };
    CGroupFilter back;
    ASSERT_TRUE(read(expected, back));
    EXPECT_TRUE(back.IsEqual(filter));
    EXPECT_EQ(back.GetOrder(), (std::vector<CInstLocator>{Inst(12), Inst(10)}));

    // Tagged streams round-trip too.
    platform::MemoryStream tagged;
    {
        platform::Archive archive(tagged, platform::Archive::Mode::store);
        filter.Serialize(archive, CFixedRangeSerializationContext<0, 1, 0>());
    }
    {
        platform::MemoryStream reread(tagged.Bytes());
        platform::Archive archive(reread, platform::Archive::Mode::load);
        CGroupFilter again;
        again.Serialize(archive, CFixedRangeSerializationContext<0, 1, 0>(1));
        EXPECT_TRUE(again.IsEqual(filter));
    }

    // Version 0 reads as empty; another tag, a cut stream or a count beyond
    // the bytes fail and leave the filter as it was.
    CGroupFilter empty = filter;
    ASSERT_TRUE(read({11, 'G', 'r', 'o', 'u', 'p', 'F', 'i', 'l', 't', 'e', 'r', 0, 0, 0, 0}, empty));
    EXPECT_TRUE(empty.GetOrder().empty());
    EXPECT_TRUE(empty.GetHidden().empty());
    struct Bad
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> other = expected;
    other[1] = 'g';
    std::vector<uint8_t> huge(expected.begin(), expected.begin() + 16);
    huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0x7F});
    std::vector<uint8_t> order(expected.begin(), expected.begin() + 68);
    order.insert(order.end(), {0, 0, 0, 0x80}); // 2^31 ordered locators
    const Bad bad[] = {
        {"another tag", other},
        {"cut", std::vector<uint8_t>(expected.begin(), expected.end() - 5)},
        {"count beyond the bytes", huge},
        {"an order count of 2^31", order},
    };
    for (const Bad& b : bad)
    {
        CGroupFilter kept = filter;
        EXPECT_FALSE(read(b.bytes, kept)) << b.name;
        EXPECT_TRUE(kept.IsEqual(filter)) << b.name;
    }
}

TEST_F(GroupFilterTest, DetailsKeysHoldCountsAndNumberedLocators)
{
    CGroupFilter filter;
    filter.Build(database, 1, {Inst(12), Inst(10)});
    CPersistableDetails details(L"Filter");
    filter.Save(details);
    const auto bytesOf = [&](const wchar_t* key) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(details.GetBytes(key, bytes)) << key;
        return bytes;
    };
    const auto locatorBytes = [](uint8_t id) {
        std::vector<uint8_t> bytes(24, 0);
        bytes[0] = id;
        return bytes;
    };
    EXPECT_EQ(bytesOf(L"GroupFilter"), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(bytesOf(L"FilteredInstLocators"), (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(bytesOf(L"OrderedInstLocators"), (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(bytesOf(L"IL 0"), locatorBytes(11));
    EXPECT_EQ(bytesOf(L"IL 1"), locatorBytes(13));
    EXPECT_EQ(bytesOf(L"IL 2"), locatorBytes(12));
    EXPECT_EQ(bytesOf(L"IL 3"), locatorBytes(10));
    EXPECT_EQ(details.GetValueCount(), 7u);

    CGroupFilter loaded;
    loaded.Load(details);
    EXPECT_TRUE(loaded.IsEqual(filter));

    // A missing value is skipped, one of another length reads as an empty
    // locator, and counts far beyond the record read only what is there.
    details.SetBinary(L"IL 3", "abc", 3);
    details.SetDWord(L"OrderedInstLocators", 0xFFFFFFFF);
    loaded.Load(details);
    EXPECT_EQ(loaded.GetOrder(), (std::vector<CInstLocator>{Inst(12), CInstLocator()}));

    // Without the key nothing changes; its value 0 empties the filter.
    CPersistableDetails none(L"Filter");
    loaded.Load(none);
    EXPECT_EQ(loaded.GetOrder().size(), 2u);
    none.SetDWord(L"GroupFilter", 0);
    loaded.Load(none);
    EXPECT_TRUE(loaded.GetOrder().empty());
    EXPECT_TRUE(loaded.GetHidden().empty());

    // A stored hidden count of 2^31 reads the record's few values rather
    // than walking two billion keys; the order's numbers then start past
    // every stored key.
    details.SetDWord(L"FilteredInstLocators", 0x80000000u);
    CGroupFilter huge;
    huge.Load(details);
    EXPECT_EQ(huge.GetHidden(), (std::set<CInstLocator>{Inst(11), Inst(13), Inst(12), CInstLocator()}));
    EXPECT_TRUE(huge.GetOrder().empty());
}
}
