#pragma once
// A chat message (family 3, type id 28): sender, message id, room, time, text
// and the users it is addressed to (none: everyone in the room). A message
// the client builds has no sender and no number yet.

#include "foundation/SystemTime.h"
#include "packages/TypedPackage.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

class CChat2Record : public CorePackageTypes::CTypedPackage<3, 28>
{
public:
    static constexpr uint8_t kVersion = 1;
    // The message id of a message the server has not numbered yet.
    static constexpr int32_t kNoMessageId = INT32_MIN;
    // The longest text kept of a message read (another user's, or a
    // history's): four times what the client itself sends; a longer text is
    // cut there.
    static constexpr size_t kMostReadCharacters = 16384;

    CChat2Record() = default;
    CChat2Record(int32_t roomId, std::wstring text);
    CChat2Record(const CChat2Record& other) = default;
    ~CChat2Record() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 37 + the text + 4 a recipient.
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, sender id, message id, room id, time, text,
    // recipient count, the recipients in ascending order.
    bool WriteBody() override;
    // Any version from 1; a recipient listed twice fails the body. The text
    // is cut to kMostReadCharacters.
    bool ReadBody() override;

    int32_t GetSenderId() const noexcept { return m_senderId; }
    void SetSenderId(int32_t id) noexcept { m_senderId = id; }
    int32_t GetMessageId() const noexcept { return m_messageId; }
    void SetMessageId(int32_t id) noexcept { m_messageId = id; }
    int32_t GetRoomId() const noexcept { return m_roomId; }
    void SetRoomId(int32_t id) noexcept { m_roomId = id; }
    const CSystemTime& GetTime() const noexcept { return m_time; }
    void SetTime(const CSystemTime& time) noexcept { m_time = time; }
    const std::wstring& GetText() const noexcept { return m_text; }
    void SetText(std::wstring text) { m_text = std::move(text); }
    const std::set<int32_t>& GetRecipients() const noexcept { return m_recipients; }
    // False when the user is already a recipient.
    bool AddRecipient(int32_t userId);

private:
    int32_t m_senderId = 0;
    int32_t m_messageId = kNoMessageId;
    int32_t m_roomId = 0;
    CSystemTime m_time;
    std::wstring m_text;
    std::set<int32_t> m_recipients;
};
