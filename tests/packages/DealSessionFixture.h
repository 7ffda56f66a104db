#pragma once
// A fixture for packages that carry deal records: the deal record's start-up
// run once, a session's serializers for a server manifest that lists no
// deal-record members, and a deal's record in its own blob form for laying
// out bodies by hand.

#include "PackageTesting.h"

#include "records/BlobField.h"
#include "records/CapabilityManifest.h"
#include "records/DealRecord.h"
#include "records/SerializerContainer.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/SessionContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace packagestest
{
class CDealSessionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recordstest::EnsureDealRecordTypes();
        m_serializers = recordstest::SessionContainer(CapabilityManifest::CManifest());
    }

    CSerializerContainer& Serializers() { return *m_serializers; }

    // The deal's record in its own blob form.
    Bytes RecordBytes(const CDealRecord& deal)
    {
        CBlobField blob(m_serializers.get(), 3);
        const uint32_t size = deal.GetSerialisedSize(blob);
        EXPECT_TRUE(blob.Allocate(size) && deal.Serialise(blob));
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        blob.GetBuffer(data, length);
        return Bytes(data, data + length);
    }

private:
    std::unique_ptr<CSerializerContainer> m_serializers;
};
}
