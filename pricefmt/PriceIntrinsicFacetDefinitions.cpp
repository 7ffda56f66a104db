#include "pricefmt/PriceIntrinsicFacetDefinitions.h"

#include "pricefmt/FieldReads.h"
#include "records/BlobField.h"

#include <algorithm>

namespace
{
// A stream entry: length word, version byte, setting.
constexpr uint32_t kEntrySize = 9;
}

std::unique_ptr<CPriceIntrinsicFacetDefinitions> CPriceIntrinsicFacetDefinitions::Clone() const
{
    return std::make_unique<CPriceIntrinsicFacetDefinitions>(*this);
}

std::wstring CPriceIntrinsicFacetDefinitions::GetFacetName(int32_t code)
{
    switch (code)
    {
    case FacetQuantity: return L"Quantity";
    case FacetHiddenQuantity: return L"Hidden Quantity";
    case FacetHiddenQuantityPriceDelta: return L"Hidden Quantity Price Delta";
    case FacetOrderExpiry: return L"Order Expiry";
    case FacetQuantityAllOrNone: return L"Quantity All Or None";
    case FacetTradingAccount: return L"Trading Account";
    case FacetTotalQuantity: return L"Total Quantity";
    default: return L"<Unknown>";
    }
}

bool CPriceIntrinsicFacetDefinitions::IsNumericFacet(int32_t code) noexcept
{
    return code == FacetQuantity || code == FacetHiddenQuantity || code == FacetHiddenQuantityPriceDelta ||
           code == FacetTotalQuantity;
}

void CPriceIntrinsicFacetDefinitions::SetSetting(size_t code, int32_t value)
{
    if (code >= m_settings.size())
        m_settings.resize(code + 1, 0);
    m_settings[code] = value;
}

void CPriceIntrinsicFacetDefinitions::Complete(size_t entriesRead)
{
    if (m_settings.size() < kKnownFacets)
        m_settings.resize(kKnownFacets, 0);
    for (size_t code = entriesRead; code < kKnownFacets; ++code)
        m_settings[code] = code == FacetTotalQuantity ? kDefaultTotalQuantity : 0;
}

bool CPriceIntrinsicFacetDefinitions::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(0) || !blob.WriteUInt32(static_cast<uint32_t>(m_settings.size())))
        return false;
    for (int32_t setting : m_settings)
    {
        CBlobField::CWritableBloblet entry(blob);
        if (!entry.IsValid() || !blob.WriteUInt8(0) || !blob.WriteInt32(setting))
            return false;
    }
    return true;
}

bool CPriceIntrinsicFacetDefinitions::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version;
    uint32_t count;
    if (!section.IsValid() || !blob.ReadUInt8(version) || !blob.ReadUInt32(count))
        return false;
    // The table grows only by what the bytes left can carry; a count beyond
    // them fails at the first entry that is not there.
    const size_t readable = std::min<size_t>(count, blob.GetRemaining() / kEntrySize);
    m_settings.resize(std::max(readable, kKnownFacets), 0);
    size_t read = 0;
    bool ok = readable == count;
    for (; read < readable; ++read)
    {
        CBlobField::CReadableBloblet entry(blob);
        int32_t setting;
        if (!entry.IsValid() || !blob.ReadUInt8(version) || !blob.ReadInt32(setting))
        {
            ok = false;
            break;
        }
        m_settings[read] = setting;
    }
    Complete(read);
    return ok;
}

bool CPriceIntrinsicFacetDefinitions::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t version;
    if (!PrcFmt::TakeByteField(fields, index, version) || version != 0)
        return false;
    uint32_t count;
    if (!PrcFmt::TakeUInt32Field(fields, index, count))
        return true; // a writer without facets: the table stays as it was
    // Two fields an entry.
    const size_t readable = std::min<size_t>(count, PrcFmt::FieldsLeft(fields, index) / 2);
    m_settings.resize(std::max(readable, kKnownFacets), 0);
    size_t read = 0;
    bool ok = readable == count;
    for (; read < readable; ++read)
    {
        int32_t setting;
        if (!PrcFmt::TakeByteField(fields, index, version) || version != 0 ||
            !PrcFmt::TakeInt32Field(fields, index, setting))
        {
            ok = false;
            break;
        }
        m_settings[read] = setting;
    }
    Complete(read);
    return ok;
}

bool CPriceIntrinsicFacetDefinitions::WriteToFields(CDataFieldVector& fields) const
{
    if (!AppendDataFieldByte(fields, 0) || !AppendDataFieldUInt32(fields, static_cast<uint32_t>(m_settings.size())))
        return false;
    for (int32_t setting : m_settings)
        if (!AppendDataFieldByte(fields, 0) || !AppendDataFieldInt32(fields, setting))
            return false;
    return true;
}
