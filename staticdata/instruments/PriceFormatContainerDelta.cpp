#include "staticdata/instruments/PriceFormatContainerDelta.h"

#include "records/BlobField.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/DeltaError.h"

namespace
{
constexpr const wchar_t* kPriceFormatOperation = L"CPriceFormatContainerDelta::Apply";
constexpr const wchar_t* kPriceFormatObject = L"PriceFormat";
constexpr const wchar_t* kTooLarge = L"PriceFormat: Price Format definition too large.";

bool IsTooLarge(const CPriceFormatRecord& record)
{
    const CBlobField measure(&GetGlobalSerializerContainer());
    return record.GetSerialisedSize(measure) > CPriceFormatContainerDelta::kMaximumRecordSize;
}
}

void CPriceFormatContainerDelta::Apply(CPriceFormatMap& formats) const
{
    for (const int32_t id : GetRemovals())
        if (formats.erase(id) == 0)
            throw XDeltaDataRemovalFailure(kPriceFormatOperation, kPriceFormatObject, id);
    for (const auto& record : GetModifications())
    {
        if (IsTooLarge(record))
            throw XDeltaDataModificationFailure(kPriceFormatOperation, kTooLarge, record.GetFormatId());
        const auto entry = formats.find(record.GetFormatId());
        if (entry == formats.end())
            throw XDeltaDataModificationFailure(kPriceFormatOperation, kPriceFormatObject, record.GetFormatId());
        entry->second = std::make_unique<CPriceFormatRecord>(record);
    }
    for (const auto& record : GetInsertions())
    {
        if (IsTooLarge(record))
            throw XDeltaDataInsertionFailure(kPriceFormatOperation, kTooLarge, record.GetFormatId());
        if (!formats.emplace(record.GetFormatId(), std::make_unique<CPriceFormatRecord>(record)).second)
            throw XDeltaDataInsertionFailure(kPriceFormatOperation, kPriceFormatObject, record.GetFormatId());
    }
}
