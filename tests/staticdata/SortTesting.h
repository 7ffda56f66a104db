#pragma once
// Price records for tests of sorting: one instrument, a side, a price, a
// state, an update time and a price locator; attribute values on a format
// of a few positions.

#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/ZQRecord.h"
#include "tests/records/PriceRecordTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sorttest
{
using Bytes = std::vector<uint8_t>;

// The value's section, written into a UTF-16 blob of exactly the size the
// value measures.
template <typename T> Bytes WriteSection(const T& value)
{
    CBlobField measure(nullptr, 3);
    uint32_t size = 0;
    if constexpr (requires { value.GetSerialisedSize(measure); })
        size = value.GetSerialisedSize(measure);
    else
        size = value.GetSerialisedSize();
    CBlobField blob(size, nullptr, 3);
    EXPECT_TRUE(value.Serialise(blob));
    EXPECT_EQ(blob.GetRemaining(), 0u);
    const uint8_t* data = nullptr;
    uint32_t written = 0;
    blob.GetBuffer(data, written);
    return Bytes(data, data + written);
}

template <typename T> bool ReadSection(T& value, const Bytes& bytes)
{
    CBlobField blob(nullptr, 3);
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3);
    return value.Deserialise(blob);
}

inline const CInstLocator kInstrument(17, 0, 0, 0, 0);

struct CPriceSpec
{
    int32_t side = kAskSide;
    int64_t price = 100;
    uint32_t state = ZQS_FIRM;
    int32_t order = 1;
    uint32_t engine = 1;
    uint16_t second = 0; // of the update time
    int64_t quantity = 10;
};

inline CZQRecord Price(const CPriceSpec& spec)
{
    recordstest::EnsurePriceRecordTypes();
    CZQRecord record(kInstrument, spec.side);
    record.SetBidAskPrice(spec.side, CZQRecord::CPrice(spec.price));
    record.SetQuantity(CZQRecord::CQuantity(spec.quantity));
    record.SetState(spec.state);
    record.SetPriceLocator(CPriceLocator(CEngineId(spec.engine), COrderId(spec.order)));
    record.SetDateTime(CSystemTime(2024, 3, 0, 5, 10, 0, spec.second, 0));
    record.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    return record;
}

// A format of `positions` attribute positions, none legacy.
struct CPlainFormat
{
    struct CDefinition
    {
        bool IsLegacy() const { return false; }
    };
    size_t positions;
    size_t GetDefinitionCount() const { return positions; }
    const CDefinition* GetDefinition(size_t) const { return nullptr; }
};

// Gives the record's slot the 32-bit value on the side (4 common, 1 buyer,
// 2 seller).
inline void SetAttribute(CZQRecord& record, size_t slot, int32_t side, int32_t value)
{
    PrcFmt::CAttribValueList& list = record.GetAttributeValuesForChange().GetPrimaryValues();
    if (list.GetCount() <= slot)
        list.InitFromFormat(CPlainFormat{slot + 1});
    list.GetWritableValue(slot, side).SetInt32(value);
}
}
