#include "packages/GetDealsResultsPackage.h"

#include "packages/PackageBody.h"
#include "records/DealRecord.h"

#include <algorithm>

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
const CDealPriceReference* FindReference(const CDealRecord& deal, int32_t kind) noexcept
{
    const auto& references = deal.GetPriceReferences();
    const auto found = std::find_if(references.begin(), references.end(),
                                    [kind](const CDealPriceReference& reference) { return reference.Kind == kind; });
    return found == references.end() ? nullptr : &*found;
}

// The order's reference value and price id; zeros without the order.
bool WriteOrder(CBlobField& blob, const CDealPriceReference* order)
{
    return blob.WriteInt32(order ? order->ReferenceValue : 0) &&
           blob.WriteInt32(order ? order->Locator.GetOrderId().Get() : 0);
}

void AddOrder(CDealRecord& deal, int32_t kind, uint32_t sourceId, int32_t value, int32_t priceId)
{
    if (sourceId == 0 || priceId == 0)
        return;
    CDealPriceReference reference;
    reference.Kind = kind;
    reference.ReferenceValue = value;
    reference.Locator = CPriceLocator(CEngineId(sourceId), COrderId(priceId));
    deal.GetPriceReferences().push_back(reference);
}
}

CGetDealsResultsPackage::CGetDealsResultsPackage() = default;

CGetDealsResultsPackage::CGetDealsResultsPackage(const uint8_t* data, uint32_t length,
                                                 CSerializerContainer& serializers, const int32_t& encoding)
{
    if (!CorePackageTypes::ReadLentBody(data, length, serializers, encoding,
                                        [this](CBlobField& target) { return Read(target); }))
        throw XBadPackageData();
}

CGetDealsResultsPackage::CGetDealsResultsPackage(const CGetDealsResultsPackage& other) = default;

CGetDealsResultsPackage::~CGetDealsResultsPackage() = default;

CPackagePtr CGetDealsResultsPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CGetDealsResultsPackage(*this));
}

uint32_t CGetDealsResultsPackage::GetSerialisedSize(CBlobField& blob) const
{
    uint32_t size = 9;
    for (const auto& deal : m_deals)
        size += deal->GetSerialisedSize(blob) + kEntryTailSize;
    return size;
}

bool CGetDealsResultsPackage::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                        CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    const uint32_t size = GetSerialisedSize(blob);
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, size, length,
                                                     [this](CBlobField& target) { return Write(target); });
}

bool CGetDealsResultsPackage::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(static_cast<int32_t>(m_deals.size())))
        return false;
    for (const auto& deal : m_deals)
    {
        const CDealPriceReference* initiator = FindReference(*deal, CDealPriceReference::InitiatorOrder);
        const CDealPriceReference* aggressor = FindReference(*deal, CDealPriceReference::AggressorOrder);
        const CDealPriceReference* source = initiator ? initiator : aggressor;
        if (!deal->Serialise(blob) || !blob.WriteUInt32(source ? source->Locator.GetEngineId().Get() : 0) ||
            !WriteOrder(blob, aggressor) || !WriteOrder(blob, initiator))
            return false;
    }
    return true;
}

bool CGetDealsResultsPackage::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kVersion || !blob.ReadInt32(count))
        return false;
    CDealList deals;
    // Each entry takes at least its tail; a count beyond that cannot be met.
    if (count > 0)
        deals.reserve(std::min<uint32_t>(static_cast<uint32_t>(count), blob.GetRemaining() / kEntryTailSize));
    for (int32_t i = 0; i < count; ++i)
    {
        auto deal = std::make_shared<CDealRecord>();
        uint32_t sourceId = 0;
        int32_t secondValue = 0, secondPriceId = 0, firstValue = 0, firstPriceId = 0;
        if (!deal->Deserialise(blob) || !blob.ReadUInt32(sourceId) || !blob.ReadInt32(secondValue) ||
            !blob.ReadInt32(secondPriceId) || !blob.ReadInt32(firstValue) || !blob.ReadInt32(firstPriceId))
            return false;
        AddOrder(*deal, CDealPriceReference::InitiatorOrder, sourceId, firstValue, firstPriceId);
        AddOrder(*deal, CDealPriceReference::AggressorOrder, sourceId, secondValue, secondPriceId);
        deals.push_back(std::move(deal));
    }
    m_deals = std::move(deals);
    return true;
}
