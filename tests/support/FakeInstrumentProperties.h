#pragma once
// One instrument property record for every locator, for the tests of windows
// that ask a session's instrument properties; remembers the locator asked
// for. Header-only: the record lives in records, which the support library
// does not link.

#include <cstdint>
#include <memory>

#include "foundation/DataHandle.h"
#include "records/ManifestManagerImpl.h"
#include "staticdata/properties/InstrumentPropertiesSource.h"

namespace testsupport
{
class FakeInstrumentProperties : public IInstrumentPropertiesSource
{
public:
    FakeInstrumentProperties()
    {
        static CapabilityManifest::impl::CManifestManagerImpl manager;
        static const bool initialised = (InstrumentProperties::InitialiseInstrumentProperties(manager), true);
        (void)initialised;
        record = std::make_unique<InstrumentProperties::CRecord>();
    }
    const InstrumentProperties::CRecord& GetRecord(const CInstLocator& locator) override
    {
        asked = locator;
        return *record;
    }

    // A handle of these properties, as a trading database hands one out.
    CDataHandle<IInstrumentPropertiesSource, int32_t> Held()
    {
        return CDataHandle<IInstrumentPropertiesSource, int32_t>(generation, 0, [this](int32_t) { return this; });
    }

    std::unique_ptr<InstrumentProperties::CRecord> record;
    CInstLocator asked;
    CDataGeneration generation;
};
}
