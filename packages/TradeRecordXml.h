#pragma once
// Deals and orders as XML attributes for other programs. Attribute names and
// their order are fixed (some names end with a blank); numbers are written
// machine-readable (see RecordText::FormatNumberText).

#include "foundation/XMLDataFormat.h"

#include <cstdint>

class CDealRecord;
class CInstLocator;
class CSystemTime;
class CZQRecord;
class IInstrumentPropertiesLookup;
class IRecordNameResolver;
namespace InstrumentProperties
{
class CRecord;
}

namespace RecordText
{
// The deal's ids, price, volume, times, both parties, clearing, flags and,
// when it has a confirmation state, the voice confirmation state of each
// party at the given time. properties is the record of the deal's
// instrument.
void WriteDealXml(const CDealRecord& deal, CXMLDataFormat::CXMLTag& element,
                  const InstrumentProperties::CRecord& properties, const CSystemTime& time);
// The order's action, ids, price and volumes, side, state, parties, type and
// expiry, activation price, flags and account. With full other than 1 (a
// delta) only what the record's presence word carries, and ids that are set.
// Throws DynamicStructures::XMemberNotPresent for a record without its
// good-for-session member.
void WriteOrderXml(const CZQRecord& record, int32_t actionTypeCode, uint32_t oldEngineId, int32_t oldOrderId,
                   const IInstrumentPropertiesLookup& properties, const IRecordNameResolver& names,
                   CXMLDataFormat::CXMLTag& element, int32_t full);
}
