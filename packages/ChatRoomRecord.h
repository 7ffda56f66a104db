#pragma once
// A chat room (family 3, type id 32): id, name, description, flags, the
// number of users in it, the logged-on user's rights in it and a value. The
// answers to "GET ALL CHATROOMS" are rooms.

#include "packages/ChatRoomFlags.h"
#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CChatRoomRecord : public CorePackageTypes::CTypedPackage<3, 32>
{
public:
    static constexpr uint8_t kVersion = 1;
    // Own rights bit: the logged-on user may enter messages here.
    static constexpr uint32_t OwnRightEnterMessages = 0x01;

    CChatRoomRecord() = default;
    CChatRoomRecord(const CChatRoomRecord& other) = default;
    ~CChatRoomRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 25 + the two texts.
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, room id, name, description, room flags, user count,
    // own rights, room value.
    bool WriteBody() override;
    // Any version from 1.
    bool ReadBody() override;

    int32_t GetRoomId() const noexcept { return m_roomId; }
    void SetRoomId(int32_t id) noexcept { m_roomId = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    void SetDescription(std::wstring text) { m_description = std::move(text); }
    uint32_t GetRoomFlags() const noexcept { return m_roomFlags; }
    void SetRoomFlags(uint32_t flags) noexcept { m_roomFlags = flags; }
    int32_t GetUserCount() const noexcept { return m_userCount; }
    void SetUserCount(int32_t count) noexcept { m_userCount = count; }
    uint32_t GetOwnRights() const noexcept { return m_ownRights; }
    void SetOwnRights(uint32_t rights) noexcept { m_ownRights = rights; }
    int32_t GetRoomValue() const noexcept { return m_roomValue; }
    void SetRoomValue(int32_t value) noexcept { m_roomValue = value; }

    // The rights of the room's flag pairs for a user type.
    bool CanEnterMessages(uint8_t userType) const noexcept;
    bool ReceivesAllMessages(uint8_t userType) const noexcept;
    bool CanSendToAll(uint8_t userType) const noexcept;
    bool OpensOnLogin() const noexcept { return (m_roomFlags & ChatRoomFlags::OpenOnLogin) != 0; }
    bool IsAnonymous() const noexcept { return (m_roomFlags & ChatRoomFlags::Anonymous) != 0; }
    bool IsDisabled() const noexcept { return (m_roomFlags & ChatRoomFlags::Disabled) != 0; }

private:
    int32_t m_roomId = 0;
    std::wstring m_name;
    std::wstring m_description;
    uint32_t m_roomFlags = ChatRoomFlags::Default;
    int32_t m_userCount = 0;
    uint32_t m_ownRights = 0;
    int32_t m_roomValue = 1;
};
