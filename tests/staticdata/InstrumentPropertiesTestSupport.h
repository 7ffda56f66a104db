#pragma once
// What the instrument-properties tests share: the record type's start-up, a
// collection with an atomic instrument (1) and a sequential one (7) on
// sequence 12, and records that mark which stored record a resolution took.

#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/BlobField.h"
#include "records/CapabilityManifest.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ManifestManagerImpl.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "tests/staticdata/CollectionBuilders.h"

#include <memory>
#include <mutex>
#include <vector>

namespace propertiestest
{
using InstrumentProperties::CRecord;
using CRecordList = std::vector<std::unique_ptr<CRecord>>;

constexpr uint32_t kAny = CInstLocator::kWildcard;

inline void InitialiseRecords()
{
    static CapabilityManifest::impl::CManifestManagerImpl manager;
    static std::once_flag once;
    // Another test's set-up may have made the record type already.
    std::call_once(once, [] {
        if (!CRecord::GetFactory().IsFinalised())
            InstrumentProperties::InitialiseInstrumentProperties(manager);
    });
}

// The serialised price formats of a record: a term format and a primary one.
inline InstrumentProperties::CPriceFormatsImage FormatsImage(const CDataTypeDefContainer& term,
                                                             const CDataTypeDefContainer& primary)
{
    const PrcFmt::CDataTypeDefCollection formats(term, primary);
    CBlobField blob(formats.GetSerialisedSize(), nullptr, 3);
    EXPECT_TRUE(formats.Serialise(blob));
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    blob.GetBuffer(data, size);
    return InstrumentProperties::CPriceFormatsImage(data, data + size);
}

// The same for two empty formats of the ids.
inline InstrumentProperties::CPriceFormatsImage FormatsImage(int32_t termId, int32_t primaryId)
{
    CDataTypeDefContainer term;
    term.SetFormatId(termId);
    CDataTypeDefContainer primary;
    primary.SetFormatId(primaryId);
    return FormatsImage(term, primary);
}

inline void FillCollection(CInstCollection& collection)
{
    collection.ResetIdCounters();
    testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(1, L"A", L"Atomic"));
    testsupport::AddTo(collection, testsupport::MakeSequential(7, L"Power", {{12, 0x700, 0}, {13, 0x700, 0}}));
    testsupport::AddTo(collection, testsupport::MakeSequence(12, L"Months", {{3, L"Jan"}, {5, L"Mar"}}));
}

// A locator with every field given, the copy of the sequence id included.
inline CInstLocator Locator(uint32_t instrument, uint32_t flags, uint32_t sequence, uint32_t first, uint32_t second)
{
    return CInstLocator(instrument, flags, sequence, first, second);
}

// A record defining the instrument definition (its value names the record)
// and one auxiliary bit, so that a resolution shows every record it took and
// which one won.
inline std::unique_ptr<CRecord> Marked(const CInstLocator& locator, int32_t value, uint32_t auxiliary)
{
    auto record = std::make_unique<CRecord>();
    record->Locator = locator;
    record->SectionMask = InstrumentProperties::InstrumentDefinition;
    record->DefinitionValue = value;
    record->AuxiliaryMask = auxiliary;
    return record;
}

}
