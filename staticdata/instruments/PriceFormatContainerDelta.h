#pragma once
// The change of a session's price formats: the records added, the format ids
// removed and the records that replace others.

#include "packages/PriceFormatRecord.h"
#include "staticdata/instruments/RecordContainerDelta.h"

#include <cstdint>
#include <map>
#include <memory>

// The price formats of a trading database, each owned, by format id.
using CPriceFormatMap = std::map<int32_t, std::unique_ptr<CPriceFormatRecord>>;

class CPriceFormatContainerDelta : public CRecordContainerDelta<CPriceFormatRecord, int32_t>
{
public:
    // The largest serialised record a delta may bring.
    static constexpr uint32_t kMaximumRecordSize = 64000;

    CPriceFormatContainerDelta() = default;
    CPriceFormatContainerDelta(const CPriceFormatContainerDelta&) = default;

    std::unique_ptr<CPriceFormatContainerDelta> Clone() const
    {
        return std::make_unique<CPriceFormatContainerDelta>(*this);
    }

    // Removals, modifications, then insertions, each in order; throws the
    // XDelta error of the first one that cannot be applied (an id missing or
    // already there, a record over 64000 serialised bytes).
    void Apply(CPriceFormatMap& formats) const;
};
