// Instrument permission records and the password hash sets that
// authenticator credentials carry.

#include "StaticDataBytes.h"

#include "packages/InstPermissionRecord.h"
#include "packages/PasswordHashSet.h"

#include <gtest/gtest.h>

using namespace staticdatatest;

namespace
{
Wire LocatorSection()
{
    return Wire().Section(Wire().U8(1).U32(1234).U32(0x105).U32(7).U32(7).U32(31).U32(0));
}

TEST(InstPermissionRecordTest, FortySixByteSection)
{
    const Bytes body = Wire().Section(Wire().U8(1).Append(LocatorSection()).I32(-3).I32(4).U32(0x8001));
    ASSERT_EQ(46u, body.size());

    CInstPermissionRecord record;
    EXPECT_FALSE(record.IsValid());
    CBlobField blob(nullptr, 3);
    Load(blob, body);
    ASSERT_TRUE(record.ReadSection(blob));
    EXPECT_TRUE(record.IsValid());
    EXPECT_EQ(CInstLocator(1234, 0x105, 7, 31, 0), record.GetLocator());
    EXPECT_EQ(-3, record.GetFirstValue());
    EXPECT_EQ(4, record.GetSecondValue());
    EXPECT_EQ(0x8001u, record.GetPermissionMask());
    EXPECT_EQ(46u, record.GetSerialisedSize(blob));

    const auto write = [](const CInstPermissionRecord& r, CBlobField& b) { return r.WriteSection(b); };
    EXPECT_EQ(body, EncodeWith(record, write));
    const auto clone = record.Clone();
    EXPECT_EQ(body, EncodeWith(*clone, write));
    EXPECT_TRUE(clone->IsValid());
}

TEST(InstPermissionRecordTest, FailedReadsAreNotValid)
{
    const Bytes cases[] = {
        Wire().Section(Wire().U8(0).Append(LocatorSection()).I32(1).I32(2).U32(3)),
        Wire().Section(Wire().U8(1).Append(LocatorSection()).I32(1).I32(2)),
        Wire().U32(100).U8(1),
    };
    for (const Bytes& body : cases)
    {
        CInstPermissionRecord record(CInstLocator(1, 0, 0, 0, 0), 1, 2, 3);
        CBlobField blob(nullptr, 3);
        Load(blob, body);
        EXPECT_FALSE(record.ReadSection(blob));
        EXPECT_FALSE(record.IsValid());
    }
    // The cursor ends after the section, whatever was read inside it.
    const Bytes twoRecords = Wire()
                                 .Section(Wire().U8(0).Append(LocatorSection()).I32(1).I32(2).U32(3))
                                 .Section(Wire().U8(1).Append(LocatorSection()).I32(5).I32(6).U32(7));
    CBlobField blob(nullptr, 3);
    Load(blob, twoRecords);
    CInstPermissionRecord first;
    CInstPermissionRecord second;
    EXPECT_FALSE(first.ReadSection(blob));
    EXPECT_TRUE(second.ReadSection(blob));
    EXPECT_EQ(7u, second.GetPermissionMask());
}

TEST(PasswordHashSetTest, EntriesByUserAndHash)
{
    CPasswordHashSet set;
    const CPasswordHash one({1, 2});
    const CPasswordHash two({1, 2, 0});
    EXPECT_TRUE(set.Remember(L"ann", one));
    EXPECT_FALSE(set.Remember(L"ann", one));
    EXPECT_TRUE(set.Remember(L"ann", two));
    EXPECT_TRUE(set.Contains(L"ann", two));
    EXPECT_FALSE(set.Contains(L"Ann", two));
    EXPECT_TRUE(set.Forget(L"ann", one));
    EXPECT_FALSE(set.Forget(L"ann", one));
    EXPECT_TRUE(set.AllNamesAnsi());
    set.Remember(L"\u4e2d", one);
    EXPECT_FALSE(set.AllNamesAnsi());

    CPasswordHashSet copy(set);
    set.Forget(L"ann", two);
    EXPECT_TRUE(copy.Contains(L"ann", two));
    copy = set;
    EXPECT_FALSE(copy.Contains(L"ann", two));
}

TEST(PasswordHashSetTest, SectionInSetOrder)
{
    CPasswordHashSet set;
    set.Remember(L"bob", CPasswordHash({9}));
    set.Remember(L"al", CPasswordHash({1, 2}));
    const Bytes body = Wire().Section(Wire()
                                          .U8(1)
                                          .I32(2)
                                          .Text(L"al")
                                          .Section(Wire().U8(1).U32(2).Append({1, 2}))
                                          .Text(L"bob")
                                          .Section(Wire().U8(1).U32(1).Append({9})));
    CBlobField measure(nullptr, 3);
    ASSERT_EQ(body.size(), set.GetSerialisedSize(measure));
    CBlobField blob(set.GetSerialisedSize(measure), nullptr, 3);
    ASSERT_TRUE(set.Write(blob));
    EXPECT_EQ(body, Written(blob));

    CPasswordHashSet read;
    read.Remember(L"kept", CPasswordHash());
    CBlobField in(nullptr, 3);
    Load(in, body);
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(3u, read.GetEntries().size());
    EXPECT_TRUE(read.Contains(L"bob", CPasswordHash({9})));
}

TEST(PasswordHashSetTest, EntryCutShortFailsTheWholeRead)
{
    // Three entries counted; the second ends inside its hash.
    const Bytes body = Wire()
                           .U32(0x7FFF)
                           .U8(1)
                           .I32(3)
                           .Text(L"al")
                           .Section(Wire().U8(1).U32(1).Append({1}))
                           .Text(L"bob")
                           .U32(9)
                           .U8(1);
    CBlobField blob(nullptr, 3);
    Load(blob, body);
    CPasswordHashSet set;
    EXPECT_FALSE(set.Read(blob));

    // The same inside a whole section.
    Bytes inner = Wire().U8(1).I32(3).Text(L"al").Section(Wire().U8(1).U32(1).Append({1})).Text(L"bob").U32(9).U8(1);
    const Bytes sectioned = Wire().Section(Wire().Append(inner));
    CBlobField whole(nullptr, 3);
    Load(whole, sectioned);
    set.Remember(L"kept", CPasswordHash({7}));
    EXPECT_FALSE(set.Read(whole));
    EXPECT_EQ(1u, set.GetEntries().size());
    EXPECT_FALSE(set.Contains(L"al", CPasswordHash({1})));

    // A count the remaining bytes cannot hold, and a negative one.
    for (const int32_t count : {4, -1})
    {
        const Bytes counted = Wire().Section(
            Wire().U8(1).I32(count).Text(L"al").Section(Wire().U8(1).U32(1).Append({1})).Text(L"b").U32(0).U8(1));
        CBlobField blob(nullptr, 3);
        Load(blob, counted);
        EXPECT_FALSE(set.Read(blob)) << count;
        EXPECT_EQ(1u, set.GetEntries().size()) << count;
    }
}
}
