#pragma once
// What windows ask of a session's instrument properties: the property record
// that applies to an instrument locator. The instrument properties tree of
// the session's trading database answers it.

#include "records/InstLocator.h"
#include "records/InstrumentPropertiesRecord.h"

class IInstrumentPropertiesSource
{
public:
    virtual ~IInstrumentPropertiesSource() = default;
    // The record resolved for the locator, never null; valid until the
    // properties are next reloaded, so callers read it at once.
    virtual const InstrumentProperties::CRecord& GetRecord(const CInstLocator& locator) = 0;
};
