#pragma once
// A stand-in serializer of the price record (type id 0) for tests of what
// carries price records: a form that is easy to write by hand, a section with
// version 1, the engine id, the order id, the quantity and the hidden
// quantity (45 bytes).

#include "records/BlobField.h"
#include "records/RationalBlob.h"
#include "records/Serializer.h"
#include "records/ZQRecord.h"
#include "tests/support/WireBytes.h"

namespace testsupport
{
class CRecordStandIn : public CSerializer<CZQRecord>
{
public:
    bool Read(CZQRecord& record, CBlobField& blob) const override
    {
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        uint32_t engine = 0;
        int32_t order = 0;
        CZQRecord::CQuantity quantity, hidden;
        if (!section.IsValid() || !blob.ReadUInt8(version) || !blob.ReadUInt32(engine) || !blob.ReadInt32(order) ||
            !Quintrel_Numeric::ReadRational(blob, quantity) || !Quintrel_Numeric::ReadRational(blob, hidden))
            return false;
        record.SetPriceLocator(CPriceLocator(CEngineId(engine), COrderId(order)));
        record.SetQuantity(quantity);
        record.SetHiddenQuantity(CZQRecord::CQuantity(0), hidden, CZQRecord::CPrice(0));
        return true;
    }
    bool Write(const CZQRecord& record, CBlobField& blob) const override
    {
        CBlobField::CWritableBloblet section(blob);
        return section.IsValid() && blob.WriteUInt8(1) &&
               blob.WriteUInt32(record.GetPriceLocator().GetEngineId().Get()) &&
               blob.WriteInt32(record.GetPriceLocator().GetOrderId().Get()) &&
               Quintrel_Numeric::WriteRational(blob, record.GetQuantity()) &&
               Quintrel_Numeric::WriteRational(blob, record.GetHiddenQuantity());
    }
    uint32_t GetSize(CBlobField&, const CZQRecord&) const override { return 45; }
};

// The stand-in's bytes for a record.
inline CWireBytes& RecordBytes(CWireBytes& bytes, uint32_t engine, int32_t order,
                                            int64_t quantity, int64_t hidden)
{
    return bytes.U32(41).U8(1).U32(engine).I32(order).I64(quantity).I64(1).I64(hidden).I64(1);
}

}
