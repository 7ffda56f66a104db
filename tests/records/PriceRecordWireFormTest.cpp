// The price record on a session: its fixed section always, then the members
// the server's manifest names, in member order.

#include "records/BlobField.h"
#include "records/GoodForSessionFlag.h"
#include "records/LastServerSideAction.h"
#include "records/OrderProcessingCapability.h"
#include "records/TotalOrderQuantity.h"
#include "records/ZQRecord.h"
#include "records/ZQRecordLegacySerializer.h"
#include "records/ZqRecordExtensionsCapability.h"

#include "BlobBytes.h"
#include "PriceRecordTypes.h"
#include "SessionContainer.h"

#include <gtest/gtest.h>

using recordstest::Bytes;

namespace
{
using DynamicStructures::CMemberSelector;
using Members = ZQRecordMemberTypes::EMembers;
using LastActionMember = CMemberSelector<Members::LastServerSideAction, LastServerSideAction::CLastServerSideAction>;
using TotalQuantityMember = CMemberSelector<Members::TotalOrderQuantity, TotalOrderQuantity::CTotalOrderQuantity>;
using GoodForSessionMember = CMemberSelector<Members::GoodForSessionFlag, CGoodForSessionFlag>;

struct CTags
{
    std::initializer_list<uint32_t> extensions;
    std::initializer_list<uint32_t> orderProcessing;
};

std::unique_ptr<CSerializerContainer> ContainerFor(const CTags& tags)
{
    CapabilityManifest::CManifest manifest;
    recordstest::AddTags<ZqRecordExtensions::CSubManifest>(manifest, tags.extensions);
    recordstest::AddTags<OrderProcessing::CSubManifest>(manifest, tags.orderProcessing);
    return recordstest::SessionContainer(manifest);
}

CZQRecord PriceWithMembers()
{
    CZQRecord record;
    record.SetInstLocator(CInstLocator(1234, 0x105, 7, 31, 0));
    record.SetQuantity(CZQRecord::CQuantity(5));
    record.Get<LastActionMember>()->Value = 0x0A0B0C0D;
    record.Get<TotalQuantityMember>()->Value = TotalOrderQuantity::CTotalOrderQuantity::CQuantity(7, 2);
    record.Get<GoodForSessionMember>()->SetValue(true);
    return record;
}
}

TEST(PriceRecordWireForm, MembersFollowTheSectionByManifest)
{
    recordstest::EnsurePriceRecordTypes();
    const CZQRecord record = PriceWithMembers();
    // The fixed section, as the record's own serializer writes it.
    CBlobField plain(nullptr, StringEncodingUtf16);
    plain.Allocate(CZQRecordLegacySerializer().GetSize(plain, record));
    ASSERT_TRUE(CZQRecordLegacySerializer().Write(record, plain));
    const Bytes section = recordstest::Written(plain);

    const Bytes lastActionBytes = {0x0D, 0x0C, 0x0B, 0x0A};
    const Bytes totalQuantityBytes = {7, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    const Bytes goodForSessionBytes = {1, 0, 0, 0};
    struct Case
    {
        const char* name;
        CTags tags;
        bool lastAction, totalQuantity, goodForSession;
    };
    const Case cases[] = {
        {"no capability", {{}, {}}, false, false, false},
        {"unknown tags only", {{7}, {3}}, false, false, false},
        {"total order quantity", {{0}, {}}, false, true, false},
        {"good for session", {{}, {0}}, false, false, true},
        {"all three: 24 bytes in member order", {{1, 0}, {0}}, true, true, true},
    };
    for (const Case& c : cases)
    {
        Bytes expected = section;
        // A member that does not travel reads back as its default.
        CZQRecord expectedBack = record;
        if (c.lastAction)
            expected.insert(expected.end(), lastActionBytes.begin(), lastActionBytes.end());
        else
            expectedBack.Get<LastActionMember>()->Value = 1;
        if (c.totalQuantity)
            expected.insert(expected.end(), totalQuantityBytes.begin(), totalQuantityBytes.end());
        else
            expectedBack.Get<TotalQuantityMember>()->Value = TotalOrderQuantity::CTotalOrderQuantity::CQuantity(0);
        if (c.goodForSession)
            expected.insert(expected.end(), goodForSessionBytes.begin(), goodForSessionBytes.end());
        else
            expectedBack.Get<GoodForSessionMember>()->SetValue(false);

        const auto container = ContainerFor(c.tags);
        CBlobField sizing(container.get(), StringEncodingUtf16);
        ASSERT_EQ(record.GetSerialisedSize(sizing), expected.size()) << c.name;
        CBlobField blob(container.get(), StringEncodingUtf16);
        blob.Allocate(static_cast<uint32_t>(expected.size()));
        ASSERT_TRUE(record.Serialise(blob)) << c.name;
        EXPECT_EQ(recordstest::Written(blob), expected) << c.name;

        CZQRecord back;
        CBlobField in(container.get());
        recordstest::Load(in, expected);
        ASSERT_TRUE(back.Deserialise(in)) << c.name;
        EXPECT_EQ(in.GetPosition(), expected.size()) << c.name;
        EXPECT_TRUE(back == expectedBack) << c.name;
        // Neither member takes part in the record's comparison.
        EXPECT_EQ(back.Find<LastActionMember>()->Value, expectedBack.Find<LastActionMember>()->Value) << c.name;
        EXPECT_EQ(back.Find<TotalQuantityMember>()->Value, expectedBack.Find<TotalQuantityMember>()->Value) << c.name;
    }
}

TEST(PriceRecordWireForm, AMissingMemberFailsTheRead)
{
    recordstest::EnsurePriceRecordTypes();
    const auto container = ContainerFor({{0, 1}, {0}});
    const CZQRecord record = PriceWithMembers();
    CBlobField blob(container.get(), StringEncodingUtf16);
    blob.Allocate(record.GetSerialisedSize(blob));
    ASSERT_TRUE(record.Serialise(blob));
    Bytes bytes = recordstest::Written(blob);
    bytes.resize(bytes.size() - 2); // half of the good-for-session flag

    CZQRecord back;
    CBlobField in(container.get());
    recordstest::Load(in, bytes);
    EXPECT_FALSE(back.Deserialise(in));
}
