#pragma once
// A stand-in serializer of the deal record (type id 12) for tests of what
// carries deals: just the deal's key, a section with version 1, the engine id
// and the deal id (13 bytes).

#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "records/Serializer.h"
#include "tests/support/WireBytes.h"

namespace testsupport
{
class CDealStandIn : public CSerializer<CDealRecord>
{
public:
    bool Read(CDealRecord& record, CBlobField& blob) const override
    {
        CDealLocator key;
        if (!key.Read(blob))
            return false;
        record.SetDealKey(key);
        return true;
    }
    bool Write(const CDealRecord& record, CBlobField& blob) const override { return record.GetDealKey().Write(blob); }
    uint32_t GetSize(CBlobField&, const CDealRecord&) const override { return CDealLocator::kSerializedSize; }
};

// The stand-in's bytes for a deal.
inline CWireBytes& DealBytes(CWireBytes& bytes, int32_t engine, uint32_t deal)
{
    return bytes.U32(9).U8(1).I32(engine).U32(deal);
}
}
