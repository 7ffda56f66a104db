#include "packages/Chat2Record.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CChat2Record::CChat2Record(int32_t roomId, std::wstring text) : m_roomId(roomId), m_text(std::move(text)) {}

CChat2Record::~CChat2Record() = default;

CPackagePtr CChat2Record::Clone() const
{
    return AdoptPackage<CPackage>(new CChat2Record(*this));
}

bool CChat2Record::AddRecipient(int32_t userId)
{
    return m_recipients.insert(userId).second;
}

uint32_t CChat2Record::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 37 + GetStringSize(m_text) + 4 * static_cast<uint32_t>(m_recipients.size());
}

bool CChat2Record::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    if (!section.IsValid() || !WriteUInt8(kVersion) || !WriteInt32(m_senderId) || !WriteInt32(m_messageId) ||
        !WriteInt32(m_roomId) || !WriteSystemTime(m_time) || !WriteString(m_text) ||
        !WriteUInt32(static_cast<uint32_t>(m_recipients.size())))
        return false;
    for (int32_t recipient : m_recipients)
        if (!WriteInt32(recipient))
            return false;
    return true;
}

bool CChat2Record::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadInt32(m_senderId) ||
        !ReadInt32(m_messageId) || !ReadInt32(m_roomId) || !ReadSystemTime(m_time) || !ReadString(m_text) ||
        !ReadUInt32(count) || count > GetRemaining() / 4)
        return false;
    if (m_text.size() > kMostReadCharacters)
    {
        // Never half a surrogate pair at the cut.
        size_t kept = kMostReadCharacters;
        if (m_text[kept - 1] >= 0xD800 && m_text[kept - 1] <= 0xDBFF)
            --kept;
        m_text.resize(kept);
        m_text.shrink_to_fit();
    }
    m_recipients.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t recipient = 0;
        if (!ReadInt32(recipient) || !AddRecipient(recipient))
            return false;
    }
    return true;
}
