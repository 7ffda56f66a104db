#include "packages/ChatRoomRecord.h"

#include "packages/UserType.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

bool ChatRoomFlags::HasRight(uint32_t roomFlags, uint32_t pairLowBit, uint8_t userType) noexcept
{
    if ((roomFlags & Disabled) != 0)
        return false;
    switch (userType)
    {
    case UserTypeBroker:
    case UserTypeSystemAdministrator:
        return (roomFlags & pairLowBit) != 0;
    case UserTypeTrader:
    case UserTypeTraderReadOnly:
        return (roomFlags & (pairLowBit << 1)) != 0;
    default:
        return false;
    }
}

CChatRoomRecord::~CChatRoomRecord() = default;

CPackagePtr CChatRoomRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CChatRoomRecord(*this));
}

uint32_t CChatRoomRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 25 + GetStringSize(m_name) + GetStringSize(m_description);
}

bool CChatRoomRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_roomId) && WriteString(m_name) &&
           WriteString(m_description) && WriteUInt32(m_roomFlags) && WriteInt32(m_userCount) &&
           WriteUInt32(m_ownRights) && WriteInt32(m_roomValue);
}

bool CChatRoomRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version != 0 && ReadInt32(m_roomId) && ReadString(m_name) &&
           ReadString(m_description) && ReadUInt32(m_roomFlags) && ReadInt32(m_userCount) &&
           ReadUInt32(m_ownRights) && ReadInt32(m_roomValue);
}

bool CChatRoomRecord::CanEnterMessages(uint8_t userType) const noexcept
{
    return ChatRoomFlags::HasRight(m_roomFlags, ChatRoomFlags::EnterMessagesBrokers, userType);
}

bool CChatRoomRecord::ReceivesAllMessages(uint8_t userType) const noexcept
{
    return ChatRoomFlags::HasRight(m_roomFlags, ChatRoomFlags::ReceiveAllBrokers, userType);
}

bool CChatRoomRecord::CanSendToAll(uint8_t userType) const noexcept
{
    return ChatRoomFlags::HasRight(m_roomFlags, ChatRoomFlags::SendToAllBrokers, userType);
}
