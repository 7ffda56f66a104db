#include "packages/ServerInterestFields.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
// The offset of a kind; false for a kind without one.
bool KindOffset(uint32_t kind, uint32_t& offset) noexcept
{
    switch (kind)
    {
    case CServerInterestFields::kKindPlain:
        offset = 0;
        return true;
    case CServerInterestFields::kKindOffset500000:
        offset = 500000;
        return true;
    case CServerInterestFields::kKindForeignServer:
        offset = 600000;
        return true;
    default:
        return false;
    }
}
}

CServerInterestFields::CServerInterestFields(int32_t plainId, uint32_t idKind, std::wstring name,
                                             std::wstring valueText, int32_t userId)
    : m_name(std::move(name)), m_valueText(std::move(valueText)), m_userId(userId), m_idKind(idKind)
{
    SetFieldId(plainId, idKind);
}

CServerInterestFields::~CServerInterestFields() = default;

CPackagePtr CServerInterestFields::Clone() const
{
    return AdoptPackage<CPackage>(new CServerInterestFields(*this));
}

bool CServerInterestFields::GetFieldId(int32_t& plainId) const noexcept
{
    uint32_t offset = 0;
    // Ids travel as 32-bit words: the offset is taken off without overflow.
    const int32_t plain = KindOffset(m_idKind, offset)
                              ? static_cast<int32_t>(static_cast<uint32_t>(m_fieldId) - offset)
                              : 0;
    if (plain <= 0 && !IsReservedFieldId(plain))
        return false;
    plainId = plain;
    return true;
}

void CServerInterestFields::SetFieldId(int32_t plainId, uint32_t idKind) noexcept
{
    uint32_t offset = 0;
    if (!KindOffset(idKind, offset))
        return;
    m_fieldId = static_cast<int32_t>(static_cast<uint32_t>(plainId) + offset);
    m_idKind = idKind;
}

uint32_t CServerInterestFields::DeriveIdKind(int32_t userId, bool fieldIdIsCompany) noexcept
{
    if (userId > 0 || IsReservedUserId(userId))
        return kKindForeignServer;
    return fieldIdIsCompany ? kKindPlain : kKindOffset500000;
}

uint32_t CServerInterestFields::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 17 + GetStringSize(m_name) + GetStringSize(m_valueText);
}

bool CServerInterestFields::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_fieldId) && WriteString(m_name) &&
           WriteString(m_valueText) && WriteInt32(m_userId) && WriteUInt32(m_idKind);
}

bool CServerInterestFields::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    const uint32_t sectionEnd = GetPosition() + section.GetLength();
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadInt32(m_fieldId) ||
        !ReadString(m_name) || !ReadString(m_valueText) || !ReadInt32(m_userId))
        return false;
    // A version-2 body that ends here still reads; the kind stays as it was.
    if (version >= 2 && sectionEnd - GetPosition() >= 4)
        ReadUInt32(m_idKind);
    return true;
}
