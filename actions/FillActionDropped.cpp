#include "actions/FillActionDropped.h"

#include "platform/text/Guid.h"
#include "records/BlobField.h"

// {205E6936-E548-4DB8-A06E-5937D7147BC8}
const GUID CFillActionDropped::kTypeId{0x205E6936, 0xE548, 0x4DB8, {0xA0, 0x6E, 0x59, 0x37, 0xD7, 0x14, 0x7B, 0xC8}};

GUID CFillActionDropped::GetTypeId() const
{
    return kTypeId;
}

std::unique_ptr<CMultiActionResult::CResultData> CFillActionDropped::Clone() const
{
    return std::make_unique<CFillActionDropped>(*this);
}

bool CFillActionDropped::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt8(static_cast<uint8_t>(m_type));
}

bool CFillActionDropped::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint8_t type = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt8(type) ||
        type < FillOrKill || type > MarketOrder)
        return false;
    m_type = static_cast<EFillActionType>(type);
    return true;
}

void CFillActionDropped::WriteLogAttributes(CXmlElement& element) const
{
    element.SetInt64Attribute(L"FillActionType", m_type);
}

std::wstring CFillActionDropped::GetText() const
{
    switch (m_type)
    {
    case FillOrKill:
        return L"The Fill or Kill price did not match entirely and was dropped.";
    case FillAndKill:
        return L"The Fill and Kill price matched nothing and was dropped.";
    case MarketOrder:
        return L"The Market Order matched nothing and was dropped.";
    default:
        return L"The price's type was invalid.";
    }
}
