#include "session/DisconnectionRecord.h"

#include "session/LoginRecordForms.h"

CDisconnectionRecord::~CDisconnectionRecord() = default;

CorePackageTypes::CPackagePtr CDisconnectionRecord::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CDisconnectionRecord(*this));
}

uint32_t CDisconnectionRecord::GetSerialisedSize() const
{
    const uint64_t size = 5 + LoginRecordForms::MaxStringSize(m_reason);
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

bool CDisconnectionRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteStdString(m_reason);
}

bool CDisconnectionRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    std::wstring reason;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadStdString(reason))
        return false;
    m_reason = std::move(reason);
    return true;
}
