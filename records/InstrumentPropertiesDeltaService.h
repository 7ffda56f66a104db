#pragma once
// The property delta service: the differences between two instrument
// property records as a delta body (member number to the member's new value,
// encoded as bytes), and the application of such a body to a record.

#include "records/RecordDelta.h"

#include <memory>

namespace InstrumentProperties
{
class CRecord;
}

namespace DeltaService
{
template <typename T> class CDeltaBody
{
public:
    virtual ~CDeltaBody() = default;
};
}

namespace InstrumentProperties
{
class CDeltaBody : public DeltaService::CDeltaBody<CRecord>, public CRecordDelta
{
public:
    CDeltaBody() = default;
    // A deep copy of the delta's member values; the delta is not changed.
    explicit CDeltaBody(const CRecordDelta& delta) : CRecordDelta(delta) {}
};

class CInstrumentPropertiesDeltaService
{
public:
    // A body holding the new record's value of every member that differs; an
    // empty body when both are the same object.
    std::unique_ptr<CDeltaBody> MakeDelta(const CRecord& oldRecord, const CRecord& newRecord) const;
    // Decodes every member the body holds into the record; a member whose
    // bytes do not decode (too short, a zero denominator) is not stored, and
    // numbers the record does not have are ignored.
    void Apply(CRecord& record, const std::shared_ptr<CDeltaBody>& body) const;
};

// Installs the one service as the one records use (start-up, once).
void InstallDeltaService();
// Throws when the service has not been installed.
const CInstrumentPropertiesDeltaService& GetDeltaService();
}
