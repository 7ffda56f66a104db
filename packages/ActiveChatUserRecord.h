#pragma once
// A user's presence in a chat room (family 2, type id 5): the active-user
// body followed by a section with the room and a presence value. The event
// code of the active user says whether the user entered (4) or left (5) the
// room. A set of ids travels with the package in memory only.

#include "packages/ActiveUserRecord.h"

#include <cstdint>
#include <set>

class CActiveChatUserRecord : public CActiveUserRecord
{
public:
    static constexpr uint8_t kFamily = 2;
    static constexpr uint8_t kTypeId = 5;
    static constexpr CorePackageTypes::PackageKey Key() noexcept { return CorePackageTypes::PackageKey(2, 5); }
    static constexpr uint8_t kChatVersion = 1;
    static constexpr uint8_t EventEnteredRoom = 4;
    static constexpr uint8_t EventLeftRoom = 5;

    CActiveChatUserRecord();
    CActiveChatUserRecord(const CActiveChatUserRecord& other) = default;
    ~CActiveChatUserRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // The active-user size + 13.
    uint32_t GetSerialisedSize() const override;
    // The active-user section, then a section: version 1, room id, presence
    // value. Fails when either section fails.
    bool WriteBody() override;
    bool ReadBody() override;

    int32_t GetRoomId() const noexcept { return m_roomId; }
    void SetRoomId(int32_t id) noexcept { m_roomId = id; }
    int32_t GetPresenceValue() const noexcept { return m_presenceValue; }
    void SetPresenceValue(int32_t value) noexcept { m_presenceValue = value; }
    const std::set<int32_t>& GetIds() const noexcept { return m_ids; }
    std::set<int32_t>& GetIds() noexcept { return m_ids; }

private:
    int32_t m_roomId = 0;
    int32_t m_presenceValue = 0;
    std::set<int32_t> m_ids;
};
