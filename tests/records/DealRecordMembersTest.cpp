#include "records/BlobArchive.h"
#include "records/DealGroupId.h"
#include "records/DealNotes.h"
#include "records/DealRecordAnnotations.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordMemberTypes.h"
#include "records/DynamicExceptions.h"
#include "records/DynamicInstance.h"

#include "BlobBytes.h"
#include "DealRecordTypes.h"

#include <gtest/gtest.h>

#include <typeinfo>

using recordstest::Bytes;
using DealGroupId::CDealGroupIdMetadata;
using DealRecordAnnotations::CDealRecordAnnotationsMetadata;
using DealRecordFrontEndMetadata::CDealRecordFrontEndMetadata;

TEST(DealNotes, KeyedOperationsThrowWithTheirTexts)
{
    CDealNotes notes;
    notes.Add(L"b", L"two");
    notes.Add(L"a", L"one");
    EXPECT_EQ(notes.begin()->first, L"a"); // ascending key order
    EXPECT_TRUE(notes.Contains(L"a"));
    EXPECT_FALSE(notes.Contains(L"c"));

    try
    {
        notes.Add(L"a", L"other");
        FAIL() << "Add of an existing key";
    }
    catch (const XDuplicateKey& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Add failed, a note with this key already exists");
    }
    EXPECT_EQ(notes.Get(L"a"), L"one");

    try
    {
        notes.Set(L"c", L"three");
        FAIL() << "Set of a missing key";
    }
    catch (const XKeyNotFound& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Set failed, this key does not exist");
    }
    EXPECT_EQ(notes.size(), 2u);

    try
    {
        (void)notes.Get(L"c");
        FAIL() << "Get of a missing key";
    }
    catch (const XKeyNotFound& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"operator [], key not present");
    }

    notes.Set(L"b", L"changed");
    EXPECT_EQ(notes.Get(L"b"), L"changed");
    CDealNotes copy = notes;
    EXPECT_EQ(copy, notes);
    copy.Set(L"b", L"again");
    EXPECT_NE(copy, notes);
}

TEST(DealRecordMembers, FactoryHoldsTheThreeMandatoryMembers)
{
    recordstest::EnsureDealRecordTypes();
    const auto& factory = DealRecordMemberTypes::GetDealRecordFactory();
    EXPECT_EQ(factory.GetName(), L"CDealRecord");
    EXPECT_TRUE(factory.IsFinalised());
    ASSERT_EQ(factory.GetCount(), 3u);
    for (int number : {0, 1, 3})
        EXPECT_FALSE(factory.GetMemberInfo(number).IsOptional()) << number;
    EXPECT_THROW(factory.GetMemberInfo(2), DynamicStructures::XMemberNotPresent);

    DynamicStructures::CInstance<DealRecordMemberTypes::EMembers> members(factory);
    const auto& frontEnd = *members.GetMember(0);
    const auto& annotations = *members.GetMember(1);
    const auto& groupId = *members.GetMember(3);
    EXPECT_EQ(typeid(frontEnd), typeid(CDealRecordFrontEndMetadata));
    EXPECT_EQ(typeid(annotations), typeid(CDealRecordAnnotationsMetadata));
    EXPECT_EQ(typeid(groupId), typeid(CDealGroupIdMetadata));
    EXPECT_EQ(static_cast<CDealRecordFrontEndMetadata*>(members.GetMember(0))->Value, CSystemTime());
    EXPECT_TRUE(static_cast<CDealRecordAnnotationsMetadata*>(members.GetMember(1))->Value.empty());
    EXPECT_EQ(static_cast<CDealGroupIdMetadata*>(members.GetMember(3))->Value.Get(), 0u);

    // Finalising a second time is refused.
    EXPECT_THROW(InitialiseDealRecordType(), DynamicStructures::XDynamicStructureError);
}

TEST(DealRecordMembers, AnnotationsWireFormInKeyOrder)
{
    CDealRecordAnnotationsMetadata member;
    member.Value.Add(L"b", L"");
    member.Value.Add(L"a", L"x");

    CBlobField blob(64, nullptr, StringEncodingUtf16);
    CBlobArchive writer(&blob, BlobArchiveWrite);
    DealRecordAnnotations::CSerializer().Serialize(static_cast<const CDealRecordAnnotationsMetadata&>(member), writer);
    // count 2; "a", "x"; "b", "" (every string: byte count, then UTF-16LE).
    const Bytes expected = {2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 0, 0, 0, 'x', 0,
                            2, 0, 0, 0, 'b', 0, 0, 0, 0, 0};
    EXPECT_EQ(recordstest::Written(blob), expected);

    CBlobField sizing(nullptr, StringEncodingUtf16);
    CBlobArchive measure(&sizing, BlobArchiveMeasure);
    DealRecordAnnotations::CSerializer().Serialize(member, measure);
    EXPECT_EQ(measure.GetMeasuredSize(), 26);

    CBlobField in;
    recordstest::Load(in, expected);
    CBlobArchive reader(&in, BlobArchiveRead);
    CDealRecordAnnotationsMetadata back;
    DealRecordAnnotations::CSerializer().Serialize(back, reader);
    EXPECT_EQ(back.Value, member.Value);
}

TEST(DealRecordMembers, AnnotationsReadFailures)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool ok;
        size_t entries;
    };
    const Case cases[] = {
        {"zero count", {0, 0, 0, 0}, true, 0},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, true, 0},
        {"key twice", {2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 0, 0, 0, 0}, false, 1},
        {"count beyond the bytes", {0xFF, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0, 'a', 0, 0, 0, 0, 0}, false, 1},
        {"text missing", {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0}, false, 0},
        {"no count", {1, 0}, false, 0},
    };
    for (const Case& c : cases)
    {
        CBlobField in;
        recordstest::Load(in, c.bytes);
        CBlobArchive reader(&in, BlobArchiveRead);
        CDealRecordAnnotationsMetadata member;
        bool ok = true;
        try
        {
            DealRecordAnnotations::CSerializer().Serialize(member, reader);
        }
        catch (const CBlobArchive::XBadBlob&)
        {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(member.Value.size(), c.entries) << c.name;
    }
}

TEST(DealRecordMembers, GroupIdWireFormAndConstPass)
{
    CDealGroupIdMetadata member;
    member.Value.Set(0x01020304);
    CBlobField blob(8, nullptr, StringEncodingUtf16);
    CBlobArchive writer(&blob, BlobArchiveWrite);
    DealGroupId::CSerializer().Serialize(member, writer);
    EXPECT_EQ(recordstest::Written(blob), (Bytes{4, 3, 2, 1}));

    CBlobField in;
    recordstest::Load(in, Bytes{0xFE, 0xFF, 0xFF, 0xFF});
    CBlobArchive reader(&in, BlobArchiveRead);
    DealGroupId::CSerializer().Serialize(member, reader);
    EXPECT_EQ(member.Value.Get(), 0xFFFFFFFEu);
    // Three bytes are not an id; the member keeps its value.
    CBlobField shortBlob;
    recordstest::Load(shortBlob, Bytes{1, 2, 3});
    CBlobArchive shortReader(&shortBlob, BlobArchiveRead);
    EXPECT_THROW(DealGroupId::CSerializer().Serialize(member, shortReader), CBlobArchive::XBadBlob);
    EXPECT_EQ(member.Value.Get(), 0xFFFFFFFEu);
    // The unchangeable form cannot read.
    CBlobArchive constReader(&in, BlobArchiveRead);
    EXPECT_THROW(DealGroupId::CSerializer().Serialize(static_cast<const CDealGroupIdMetadata&>(member), constReader),
                 CBlobArchive::XConstError);
}
