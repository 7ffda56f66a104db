// Reads untrusted bytes as the instrument collection and its parts: the
// collection blob, the 3/42 package body, instrument groups, broker
// price-format associations, a sequence, each instrument kind, and the
// collection delta records with the 3/82 package body. The first byte picks
// the decoder and the string encoding; the rest is the input. Whatever reads
// is put to use (queries, validity, copies, a record applied to a small
// database) and written again within its measured size; the parts must read
// back. Nothing may crash or exhaust memory.
#include "StaticDataAround.h"

#include "packages/NetPackageFactory.h"
#include "records/BlobField.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/InstValidationContext.h"
#include "staticdata/instruments/ICOLDeltaListPackage.h"
#include "staticdata/instruments/SequenceUserDefined.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr size_t kCollectionDecoderCount = 10;

// The object written into a blob of its measured size, which it must fill
// exactly.
template <typename T> std::vector<uint8_t> WriteMeasured(const T& object, int32_t encoding)
{
    CBlobField measure(nullptr, encoding);
    const uint32_t size = object.GetSerializedSize(measure);
    CBlobField blob(size, nullptr, encoding);
    const uint8_t* bytes = nullptr;
    uint32_t written = 0;
    if (!object.Write(blob) || blob.GetPosition() != size || !blob.GetBuffer(bytes, written))
        std::abort();
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Writes the object and, when asked, reads the bytes back into a fresh
// object, which must write the same bytes again.
template <typename T> void WriteAndReadBack(const T& object, int32_t encoding, bool mustReadBack)
{
    const std::vector<uint8_t> written = WriteMeasured(object, encoding);
    CBlobField blob(nullptr, encoding);
    blob.AssignCopy(written.data(), static_cast<uint32_t>(written.size()), encoding);
    auto again = std::make_unique<T>();
    if (!again->Read(blob))
    {
        if (mustReadBack)
            std::abort();
        return;
    }
    if (WriteMeasured(*again, encoding) != written)
        std::abort();
}

void UseCollection(const CInstCollection& collection)
{
    const CInstValidationContext context{collection, CSystemTime(), 0xFF};
    collection.VisitInstruments([&](const CInstTypeBase& instrument) {
        instrument.IsValid();
        const CInstLocator locator = instrument.GetLocator();
        collection.IsCombinationLocator(locator);
        collection.UsesLegsInSequenceBilateral(locator);
        collection.HasNoDealSplitting(locator);
        collection.GetSeriesOfSessionsId(locator);
        for (const CInstLocator& probe : {locator, CInstLocator(locator.GetInstrumentId(), 0x20D, 1, 1, 2),
                                          CInstLocator(locator.GetInstrumentId(), 0x105, CInstLocator::kWildcard,
                                                       CInstLocator::kWildcard, CInstLocator::kWildcard)})
        {
            try
            {
                instrument.ValidateLocator(context, probe);
            }
            catch (const CInstCollection::XValidationFailure&)
            {
            }
            try
            {
                instrument.ValidatePattern(context, probe);
            }
            catch (const CInstCollection::XValidationFailure&)
            {
            }
        }
        CDataFieldVector fields;
        if (instrument.WriteFields(fields))
            instrument.Clone()->ReadFields(fields);
        return true;
    });
    CBPFAssociationCollection associations;
    FillDefaultAssociations(associations, collection, 1);
    std::wstring names;
    collection.ListInstrumentsUsingPriceFormat(associations, 1, names);
    const CInstCollection copy(collection);
    (void)copy;
}

// Applies the record to a small database that stands at the record's base
// revision, then once more (already applied).
void ApplyRecord(const CICOLDeltaRecord& record)
{
    CInstCollection collection(L"ORDO");
    collection.ResetIdCounters();
    std::unique_ptr<CInstTypeBase> atomic = std::make_unique<CInstTypeAtomic>(1, L"A", L"A");
    collection.AddInstrument(atomic);
    std::unique_ptr<CSequence> sequence = std::make_unique<CSequenceUserDefined>(12, L"S");
    collection.AddSequence(sequence);
    collection.SetRevisionGuid(record.GetCollectionDelta().GetBaseRevision());
    fuzzsupport::CStaticDataAround around(collection);
    for (const bool complete : {false, true})
    {
        CCollectionDeltaOptions options;
        options.completeEngineSet = complete;
        options.applyAssociationDelta = complete;
        ApplyCollectionDeltaRecord(record, around.containers, options);
    }
    UseCollection(collection);
}

template <typename T> void ReadPart(CBlobField& blob, int32_t encoding)
{
    T part;
    if (part.Read(blob))
        WriteAndReadBack(part, encoding, true);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t decoder = data[0] % kCollectionDecoderCount;
    const int32_t encoding = 1 + (data[0] / kCollectionDecoderCount) % 3;
    const uint8_t* body = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    CSerializerContainer serializers;

    if (decoder == 9)
    {
        static CorePackageTypes::INetPackageFactory& deltas = [] () -> CorePackageTypes::INetPackageFactory& {
            static CorePackageTypes::INetPackageFactory made;
            RegisterInstCollectionPackageKinds(made);
            return made;
        }();
        CorePackageTypes::CPackagePtr package;
        try
        {
            deltas.Create(package, CorePackageTypes::PackageKey(3, 82), body, length, serializers, encoding);
        }
        catch (const CorePackageTypes::CPackage::XBadPackageData&)
        {
            return 0;
        }
        for (const auto& record : static_cast<CICOLDeltaListPackage&>(*package).GetRecords())
        {
            ApplyRecord(*record);
            WriteAndReadBack(*record, encoding, true);
        }
        return 0;
    }

    if (decoder == 1)
    {
        static CorePackageTypes::INetPackageFactory& factory = [] () -> CorePackageTypes::INetPackageFactory& {
            static CorePackageTypes::INetPackageFactory made;
            RegisterInstCollectionPackageKinds(made);
            return made;
        }();
        CorePackageTypes::CPackagePtr package;
        try
        {
            factory.Create(package, CorePackageTypes::PackageKey(3, 42), body, length, serializers, encoding);
        }
        catch (const CorePackageTypes::CPackage::XBadPackageData&)
        {
            return 0;
        }
        for (const auto& collection : static_cast<CInstCollectionListPackage&>(*package).GetRecords())
        {
            UseCollection(*collection);
            WriteAndReadBack(*collection, encoding, false);
        }
        return 0;
    }

    CBlobField blob(&serializers, encoding);
    blob.AssignCopy(body, length, encoding);
    switch (decoder)
    {
    case 0: {
        CInstCollection collection;
        if (collection.Read(blob))
        {
            UseCollection(collection);
            // A collection that read may hold counters its own objects
            // cannot be added under again: it need not read back.
            WriteAndReadBack(collection, encoding, false);
        }
        break;
    }
    case 2:
        ReadPart<CInstGroupCollection>(blob, encoding);
        break;
    case 3:
        ReadPart<CBPFAssociationCollection>(blob, encoding);
        break;
    case 4:
        ReadPart<CSequenceUserDefined>(blob, encoding);
        break;
    case 5:
        ReadPart<CInstTypeAtomic>(blob, encoding);
        break;
    case 6:
        ReadPart<CInstTypeCombination>(blob, encoding);
        break;
    case 7:
        ReadPart<CInstTypeSequential>(blob, encoding);
        break;
    case 8: {
        CICOLDeltaRecord record;
        if (record.Read(blob))
        {
            ApplyRecord(record);
            WriteAndReadBack(record, encoding, true);
        }
        break;
    }
    }
    return 0;
}
