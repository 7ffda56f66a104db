#include "SessionPackageTesting.h"

#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "records/InstrumentPropertiesCapability.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/RecordSerializers.h"
#include "records/SerializerRegistry.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"

#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace packagestest;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;
using InstrumentProperties::CCommand;
using InstrumentProperties::CDeltaCommand;
using InstrumentProperties::CRecord;
using testsupport::CWireBytes;

namespace
{
// The serializers of a session whose server sent the manifest, filled from
// the start-up registrations as the client's negotiation does. The record
// types are finalised once a process, whichever test of it comes first.
std::unique_ptr<CSerializerContainer> SessionSerializers(const CapabilityManifest::CManifest& manifest)
{
    static std::once_flag once;
    static Serialization::CSerializerRegistry registry;
    std::call_once(once, [] {
        recordstest::EnsureDealRecordTypes();
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
        RegisterRecordSerializers(registry);
    });
    auto serializers = std::make_unique<CSerializerContainer>();
    registry.FillContainer(manifest, *serializers);
    return serializers;
}

CapabilityManifest::CManifest Versioned()
{
    CapabilityManifest::CManifest manifest;
    InstrumentProperties::AddCapability(manifest, InstrumentProperties::kVersionedCommandCapability);
    return manifest;
}

CPackagePtr Make(CSerializerContainer& serializers, CorePackageTypes::PackageKey key, const Bytes& body)
{
    CPackagePtr out;
    CorePackageTypes::GetNetPackageFactory().Create(out, key, body.data(), static_cast<uint32_t>(body.size()),
                                                    serializers, 3);
    return out;
}

CRecord Record(uint32_t instrument)
{
    CRecord record;
    record.Locator = CInstLocator(instrument, 0x105, 3, 9, 0);
    record.OwnerServerId = static_cast<int32_t>(instrument);
    return record;
}

GUID Guid(uint32_t first)
{
    GUID guid{};
    guid.Data1 = first;
    return guid;
}
}

TEST(InstrumentPropertiesCommandPackageTest, QueriesInBothFormsAndRepliesThroughTheFactory)
{
    auto legacy = SessionSerializers(CapabilityManifest::CManifest());
    auto versioned = SessionSerializers(Versioned());

    // A query: section, format version 1, the name, no records, an empty
    // data-field vector; the versioned form adds the GUID after the section.
    CCommand query(L"GET ALL INSTRUMENT PROPERTIES");
    query.VersionGuid = Guid(0x11223344);
    CWireBytes golden;
    golden.Open().U8(1).Text(L"GET ALL INSTRUMENT PROPERTIES").I32(0).Open().U8(2).I32(0).Close().Close();
    EXPECT_EQ(Encode(query, *legacy), golden.Get());
    EXPECT_EQ(golden.Get().size(), 80u);
    CWireBytes withVersion(golden);
    withVersion.U32(0x11223344).Zeros(12);
    EXPECT_EQ(Encode(query, *versioned), withVersion.Get());
    EXPECT_EQ(withVersion.Get().size(), 96u);
    // A query made without a version carries a defined (zero) GUID.
    CWireBytes zeroVersion(golden);
    zeroVersion.Zeros(16);
    CCommand unversioned(L"GET ALL INSTRUMENT PROPERTIES");
    EXPECT_EQ(Encode(unversioned, *versioned), zeroVersion.Get());
    EXPECT_EQ(CCommand::Key().GetValue(), 0x2303);
    EXPECT_EQ(CDeltaCommand::Key().GetValue(), 0x6E03);

    // A reply with two records, received with the GUID.
    CCommand reply(L"UPDATE ALL");
    reply.Records.push_back(std::make_unique<CRecord>(Record(77)));
    reply.Records.push_back(std::make_unique<CRecord>(Record(78)));
    reply.VersionGuid = Guid(0x55);
    const Bytes body = Encode(reply, *versioned);
    const CPackagePtr made = Make(*versioned, CCommand::Key(), body);
    auto* command = dynamic_cast<CCommand*>(made.get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Name, L"UPDATE ALL");
    ASSERT_EQ(command->Records.size(), 2u);
    EXPECT_EQ(*command->Records[1], Record(78));
    EXPECT_EQ(command->VersionGuid, Guid(0x55));

    // A clone owns copies of the records and keeps the GUID.
    const auto clone = boost::static_pointer_cast<CCommand>(command->Clone());
    EXPECT_NE(clone->Records[0].get(), command->Records[0].get());
    EXPECT_EQ(*clone->Records[0], Record(77));
    EXPECT_EQ(clone->VersionGuid, Guid(0x55));

    // Read without the versioned form, the GUID bytes are left over: they are
    // outside the section and not read.
    const auto plain = Make(*legacy, CCommand::Key(), body);
    ASSERT_TRUE(plain);
    EXPECT_EQ(static_cast<CCommand&>(*plain).VersionGuid, GUID{});
}

TEST(InstrumentPropertiesCommandPackageTest, BadBodiesAndMissingSerializers)
{
    auto versioned = SessionSerializers(Versioned());
    CCommand reply(L"UPDATE ALL");
    reply.Records.push_back(std::make_unique<CRecord>(Record(77)));
    reply.Records.push_back(std::make_unique<CRecord>(Record(78)));
    Bytes body = Encode(reply, *versioned);

    // Without the GUID's 16 bytes the versioned form fails.
    const Bytes noGuid(body.begin(), body.end() - 16);
    EXPECT_THROW(Make(*versioned, CCommand::Key(), noGuid), CCommand::XBadPackageData);
    // A count of 3 with two records fails as a whole.
    const size_t countAt = 4 + 1 + 4 + 2 * 10;
    body[countAt] = 3;
    EXPECT_THROW(Make(*versioned, CCommand::Key(), body), CPackage::XBadPackageData);
    // A session without the command serializer cannot read one.
    CSerializerContainer none;
    EXPECT_THROW(Make(none, CCommand::Key(), noGuid), XSerializerException);

    // A command with a taken-out record sends nothing.
    reply.Records.push_back(nullptr);
    packagestest::CTestAllocator allocator;
    uint32_t length = 7;
    EXPECT_FALSE(reply.Serialise(allocator, length, *versioned, 3));
    EXPECT_EQ(length, 0u);
}

TEST(InstrumentPropertiesDeltaCommandTest, SectionAroundTheDeltaAndDeepCopies)
{
    auto serializers = SessionSerializers(CapabilityManifest::CManifest());
    auto delta = std::make_unique<InstrumentProperties::CCollectionDelta>();
    delta->Added.push_back(std::make_unique<CRecord>(Record(77)));
    delta->Removed.push_back(CInstLocator(78, 0, 0, 0, 0));
    delta->BaseVersion = Guid(1);
    delta->TargetVersion = Guid(2);
    CDeltaCommand command(std::move(delta));
    const Bytes body = Encode(command, *serializers);
    ASSERT_GT(body.size(), 4u + 32u);
    // One section holding the delta, whose two version GUIDs end it.
    EXPECT_EQ(body[0] | body[1] << 8 | body[2] << 16 | body[3] << 24, static_cast<int>(body.size() - 4));
    EXPECT_EQ(Bytes(body.end() - 16, body.end() - 12), (Bytes{2, 0, 0, 0}));

    CPackagePtr made = Make(*serializers, CDeltaCommand::Key(), body);
    auto* received = dynamic_cast<CDeltaCommand*>(made.get());
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->GetDelta().Added.size(), 1u);
    EXPECT_EQ(*received->GetDelta().Added[0], Record(77));
    EXPECT_EQ(received->GetDelta().Removed, std::vector<CInstLocator>{CInstLocator(78, 0, 0, 0, 0)});
    EXPECT_EQ(received->GetDelta().TargetVersion, Guid(2));

    // The clone owns its own delta.
    CPackagePtr clone = received->Clone();
    made.reset();
    auto& copy = static_cast<CDeltaCommand&>(*clone);
    ASSERT_EQ(copy.GetDelta().Added.size(), 1u);
    EXPECT_EQ(*copy.GetDelta().Added[0], Record(77));
    EXPECT_EQ(Encode(copy, *serializers), body);

    // A section cut short, or a delta that does not read, is bad data.
    Bytes cut(body.begin(), body.end() - 1);
    EXPECT_THROW(Make(*serializers, CDeltaCommand::Key(), cut), CPackage::XBadPackageData);
    Bytes shortDelta = body;
    shortDelta.resize(body.size() - 20);
    const uint32_t length = static_cast<uint32_t>(shortDelta.size() - 4);
    for (int b = 0; b < 4; ++b)
        shortDelta[b] = static_cast<uint8_t>(length >> (8 * b));
    EXPECT_THROW(Make(*serializers, CDeltaCommand::Key(), shortDelta), CPackage::XBadPackageData);
}
