#include "PackageTesting.h"

#include "packages/ContainerRecord.h"
#include "packages/NetPackage.h"
#include "packages/TypedPackage.h"
#include "records/PriceLocator.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <list>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace CorePackageTypes;
using packagestest::Bytes;
using packagestest::CTestAllocator;
using packagestest::Encode;
using testsupport::CWireBytes;

namespace
{
// A kind with one 32-bit field; its estimate can be made to exceed or fall
// short of what it writes, and its minimum version raised.
class CProbePackage : public CTypedPackage<3, 200>
{
public:
    static inline std::atomic<int> destroyed{0};

    CProbePackage() = default;
    CProbePackage(const CProbePackage&) = default;
    ~CProbePackage() override { ++destroyed; }

    CPackagePtr Clone() const override { return AdoptPackage<CPackage>(new CProbePackage(*this)); }
    uint32_t GetSerialisedSize() const override { return 9 + estimateExtra; }
    bool WriteBody() override
    {
        if (!BeginWrite())
            return false;
        CWritableBloblet section(*this);
        return section.IsValid() && WriteUInt8(1) && WriteInt32(value);
    }
    bool ReadBody() override
    {
        if (!BeginRead())
            return false;
        CReadableBloblet section(*this);
        uint8_t version = 0;
        return section.IsValid() && ReadUInt8(version) && version >= 1 && ReadInt32(value);
    }

    int32_t value = 0;
    int32_t estimateExtra = 0;
};

// A kind that embeds another package in its body.
class CWrapperPackage : public CTypedPackage<3, 201>
{
public:
    CPackagePtr Clone() const override { return AdoptPackage<CPackage>(new CWrapperPackage(*this)); }
    uint32_t GetSerialisedSize() const override { return 4 + inner.GetSerialisedSize() + 4; }
    bool WriteBody() override { return BeginWrite() && WriteEmbedded(inner) && WriteInt32(trailer); }
    bool ReadBody() override { return BeginRead() && ReadEmbedded(inner) && ReadInt32(trailer); }

    CProbePackage inner;
    int32_t trailer = 0;
};

Bytes ProbeBody(int32_t value, uint8_t version = 1)
{
    return CWireBytes().Open().U8(version).I32(value).Close();
}

void DecodeModelBody(CNetPackage& package, const Bytes& body)
{
    CSerializerContainer serializers;
    package.Deserialise(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
}
}

TEST(PackageKeyTest, FamilyIsTheLowByteAndKeysOrderByFamilyFirst)
{
    EXPECT_EQ(PackageKey(3, 1).GetValue(), 0x0103);
    EXPECT_EQ(PackageKey::FromValue(0x2803), PackageKey(3, 40));
    EXPECT_LT(PackageKey(2, 200), PackageKey(3, 1));
    EXPECT_LT(PackageKey(3, 1), PackageKey(3, 2));
}

TEST(PackageTest, NewAndCopiedPackagesStartWithOneReference)
{
    CProbePackage package;
    package.SetFlags(CPackage::FlagQueryReply);
    package.SetHeaderWord(7);
    package.SetOwnerWord(CPackage::OwnerChatConnection | 5);
    package.AddRef();
    CProbePackage copy(package);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_TRUE(copy.IsQueryReply());
    EXPECT_TRUE(copy.IsFromChatConnection());
    EXPECT_TRUE(copy.IsType(3, 200));
    EXPECT_FALSE(copy.IsType(3, 1));

    CProbePackage answer;
    answer.CopyAttributes(package);
    EXPECT_EQ(answer.GetFlags(), 1u);
    EXPECT_EQ(answer.GetHeaderWord(), 7u);
    EXPECT_EQ(answer.GetOwnerWord(), CPackage::OwnerChatConnection | 5);
    package.Release();
}

TEST(PackageTest, HoldersOnManyThreadsReleaseThePackageExactlyOnce)
{
    CProbePackage::destroyed = 0;
    CPackagePtr package = AdoptPackage<CPackage>(new CProbePackage());
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&start, held = package]
            {
                start.arrive_and_wait();
                for (int i = 0; i < 10000; ++i)
                {
                    CPackagePtr copy = held;
                    copy.reset();
                }
            });
    package.reset();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(CProbePackage::destroyed, 1);
}

TEST(NetPackageTest, SerialiseRefusesAndSerialiseBodyWrites)
{
    CProbePackage package;
    package.value = 0x01020304;
    CSerializerContainer serializers;
    CTestAllocator allocator;
    uint32_t length = 99;
    EXPECT_FALSE(package.Serialise(allocator, length, serializers, 3));
    EXPECT_EQ(length, 0u);
    ASSERT_TRUE(package.SerialiseBody(allocator, length, serializers, 3));
    EXPECT_EQ(length, 9u);
    EXPECT_TRUE(allocator.compression);
    EXPECT_EQ(Bytes(allocator.buffer.begin(), allocator.buffer.begin() + length), ProbeBody(0x01020304));
}

TEST(NetPackageTest, ReportedLengthIsWhatWasWrittenAndUnusedRoomIsZeroed)
{
    CProbePackage package;
    package.value = -1;
    package.estimateExtra = 6;
    CSerializerContainer serializers;
    CTestAllocator allocator;
    uint32_t length = 0;
    ASSERT_TRUE(package.SerialiseBody(allocator, length, serializers, 3));
    EXPECT_EQ(allocator.requested, 15u);
    EXPECT_EQ(length, 9u);
    EXPECT_EQ(Bytes(allocator.buffer.begin() + 9, allocator.buffer.end()), Bytes(6, 0));
}

TEST(NetPackageTest, WritingBeyondTheEstimateOrWithoutMemoryFails)
{
    CProbePackage package;
    package.estimateExtra = -1;
    CSerializerContainer serializers;
    CTestAllocator allocator;
    uint32_t length = 0;
    EXPECT_FALSE(package.SerialiseBody(allocator, length, serializers, 3));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(allocator.buffer, Bytes(8, 0));

    package.estimateExtra = 0;
    CTestAllocator none(false);
    EXPECT_FALSE(package.SerialiseBody(none, length, serializers, 3));
}

TEST(NetPackageTest, ReadersSkipNewerFieldsAndTrailingBytesAndRefuseShortBodies)
{
    CProbePackage package;
    DecodeModelBody(package, CWireBytes().Open().U8(2).I32(42).U32(0xDEADBEEF).Close().U8(0xEE));
    EXPECT_EQ(package.value, 42);

    CProbePackage longer;
    EXPECT_THROW(DecodeModelBody(longer, CWireBytes().U32(20).U8(1).I32(1)), CPackage::XBadPackageData);
    CProbePackage old;
    EXPECT_THROW(DecodeModelBody(old, ProbeBody(5, 0)), CPackage::XBadPackageData);
}

TEST(NetPackageTest, EmbeddedPackagesCarryTheirRealLength)
{
    CWrapperPackage wrapper;
    wrapper.inner.value = 77;
    wrapper.inner.estimateExtra = 3; // the estimate says 12, 9 are written
    wrapper.trailer = 5;
    CSerializerContainer serializers;
    const Bytes body = Encode(wrapper, serializers);
    EXPECT_EQ(body, CWireBytes().U32(13).Append(ProbeBody(77)).I32(5).Get());

    CWrapperPackage read;
    DecodeModelBody(read, body);
    EXPECT_EQ(read.inner.value, 77);
    EXPECT_EQ(read.trailer, 5);
}

TEST(NetPackageTest, EmbeddedLengthsBelowTheHeaderOrBeyondTheBodyAreRefused)
{
    struct Case
    {
        uint32_t length;
    };
    for (Case c : {Case{0}, Case{3}, Case{200}})
    {
        CWrapperPackage read;
        EXPECT_THROW(DecodeModelBody(read, CWireBytes().U32(c.length).Append(ProbeBody(1)).I32(5)),
                     CPackage::XBadPackageData)
            << c.length;
    }
}

TEST(NetPackageTest, EmbeddedPackageHeaderHasTheWireHeaderShape)
{
    CBlobField blob(nullptr, 3);
    ASSERT_TRUE(blob.Allocate(27));
    ASSERT_TRUE(WriteEmbeddedPackageHeader(blob, 3, 40, 44));
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    blob.GetBuffer(data, size);
    EXPECT_EQ(Bytes(data, data + size),
              CWireBytes().U32(44).U32(0).U8(0x64).U8(3).U8(40).U32(0).U32(0).U32(0).U32(0).Get());

    CBlobField small(nullptr, 3);
    ASSERT_TRUE(small.Allocate(26));
    EXPECT_FALSE(WriteEmbeddedPackageHeader(small, 3, 40, 44));
    EXPECT_EQ(small.GetPosition(), 0u);
}

namespace
{
using CIntList = CContainerRecord<std::list<int32_t>, 3, 49>;
using CLabelledList = CContainerRecord<std::vector<int32_t>, 3, 202, EContainerForm::Extended>;
using CLocatorList = CContainerRecord<std::list<std::unique_ptr<CPriceLocator>>, 3, 203>;
using CIdMap = CContainerRecord<std::map<int32_t, int32_t>, 0, 0>;

template <typename P> std::unique_ptr<P> Read(const Bytes& body)
{
    CSerializerContainer serializers;
    return std::make_unique<P>(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
}

Bytes LocatorBytes(uint32_t engine, int32_t order)
{
    return CWireBytes().U32(9).U8(1).U32(engine).I32(order);
}
}

TEST(ContainerRecordTest, EmptyListsInBothForms)
{
    CSerializerContainer serializers;
    CIntList plain;
    EXPECT_EQ(Encode(plain, serializers), Bytes(4, 0));

    CLabelledList extended;
    const Bytes expected = CWireBytes().Open().U8(1).Text(L"").I32(0).Open().U8(2).I32(0).Close().Close();
    ASSERT_EQ(expected.size(), 22u);
    EXPECT_EQ(Encode(extended, serializers), expected);
    EXPECT_TRUE(Read<CLabelledList>(expected)->GetRecords().empty());
}

TEST(ContainerRecordTest, ExtendedFormCarriesLabelExtraFieldsAndElements)
{
    CLabelledList request(L"GET PRICE FORMAT RECORDS");
    request.GetRecords() = {7, -1};
    ASSERT_TRUE(AppendDataFieldInt32(request.GetExtraFields(), 12));
    CSerializerContainer serializers;
    const Bytes body = Encode(request, serializers);
    EXPECT_EQ(body, CWireBytes()
                        .Open()
                        .U8(1)
                        .Text(L"GET PRICE FORMAT RECORDS")
                        .I32(2)
                        .Open().U8(2).I32(1).U8(1).I32(12).Close()
                        .I32(7)
                        .I32(-1)
                        .Close()
                        .Get());
    CBlobField measure(nullptr, 3);
    EXPECT_EQ(request.GetSerialisedSize(measure), body.size());

    auto read = Read<CLabelledList>(body);
    EXPECT_EQ(read->GetLabel(), L"GET PRICE FORMAT RECORDS");
    EXPECT_EQ(read->GetRecords(), (std::vector<int32_t>{7, -1}));
    EXPECT_EQ(read->GetExtraFields().size(), 1u);
}

TEST(ContainerRecordTest, FailedElementReadsKeepOnlyWholeElementsAndThrowTheKindsException)
{
    const Bytes body = CWireBytes().I32(3).Append(LocatorBytes(1, 2)).Append(LocatorBytes(3, 4)).U32(9).U8(1);
    CSerializerContainer serializers;
    CLocatorList list;
    CBlobField blob(&serializers, 3);
    blob.AssignCopy(body.data(), static_cast<uint32_t>(body.size()), 3);
    EXPECT_FALSE(list.Read(blob));
    ASSERT_EQ(list.GetRecords().size(), 2u);
    EXPECT_EQ(list.GetRecords().back()->GetOrderId().Get(), 4);

    EXPECT_THROW(Read<CLocatorList>(body), CLocatorList::XBadPackageData);
    EXPECT_THROW(Read<CLocatorList>(body), CPackage::XBadPackageData);
}

TEST(ContainerRecordTest, CountsThatAreNegativeOrBeyondTheBodyFail)
{
    for (int32_t count : {-1, 2, 0x7FFFFFFF})
        EXPECT_THROW(Read<CIntList>(CWireBytes().I32(count).I32(5)), CIntList::XBadPackageData) << count;
}

TEST(ContainerRecordTest, CloneOfOwnedRecordsIsIndependent)
{
    auto source = AdoptPackage(new CLocatorList());
    source->GetRecords().push_back(std::make_unique<CPriceLocator>(CEngineId(1), COrderId(2)));
    CPackagePtr clone = source->Clone();
    auto& copied = static_cast<CLocatorList&>(*clone).GetRecords();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied.front().get(), source->GetRecords().front().get());
    copied.front()->SetOrderId(COrderId(9));
    clone.reset();
    EXPECT_EQ(source->GetRecords().front()->GetOrderId().Get(), 2);
}

TEST(ContainerRecordTest, MapsWriteEachKeyThenItsValue)
{
    CIdMap map;
    map.GetRecords() = {{5, 30}, {-2, 7}};
    CSerializerContainer serializers;
    const Bytes body = Encode(map, serializers);
    EXPECT_EQ(body, CWireBytes().I32(2).I32(-2).I32(7).I32(5).I32(30).Get());
    EXPECT_EQ(Read<CIdMap>(body)->GetRecords(), map.GetRecords());
}

TEST(ContainerRecordTest, TakenOutRecordsCannotBeWritten)
{
    CLocatorList list;
    list.GetRecords().push_back(nullptr);
    CSerializerContainer serializers;
    EXPECT_TRUE(Encode(list, serializers).empty());
}
