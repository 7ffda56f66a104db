#pragma once
// A search over chat messages (family 3, type id 29), also the filter of each
// open room window: the flag word says which criteria apply (sender, message
// id bound, room, two time bounds, text pattern).

#include "foundation/SystemTime.h"
#include "packages/TypedPackage.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

class CChat2Record;

namespace ChatSearchFlags
{
enum : uint32_t
{
    Sender = 0x04,
    MessageId = 0x08,
    Room = 0x10,
    FirstTime = 0x20,
    SecondTime = 0x40,
    Pattern = 0x80,
};
}

class CChat2RecordSearch : public CorePackageTypes::CTypedPackage<3, 29>
{
public:
    static constexpr uint8_t kVersion = 2;

    CChat2RecordSearch() = default;
    CChat2RecordSearch(const CChat2RecordSearch& other) = default;
    ~CChat2RecordSearch() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 61 + the pattern.
    uint32_t GetSerialisedSize() const override;
    // Section, version 2, sender id, message id bound, room id, the two time
    // bounds, pattern, message limit, case-sensitive flag, filter flags.
    bool WriteBody() override;
    // Versions below 2 are refused.
    bool ReadBody() override;

    // Whether the message passes every criterion the filter flags name.
    bool Matches(const CChat2Record& message) const;

    int32_t GetSenderId() const noexcept { return m_senderId; }
    void SetSenderId(int32_t id) noexcept { m_senderId = id; }
    int32_t GetMessageIdBound() const noexcept { return m_messageIdBound; }
    void SetMessageIdBound(int32_t id) noexcept { m_messageIdBound = id; }
    int32_t GetRoomId() const noexcept { return m_roomId; }
    void SetRoomId(int32_t id) noexcept { m_roomId = id; }
    const CSystemTime& GetFirstTimeBound() const noexcept { return m_firstTime; }
    void SetFirstTimeBound(const CSystemTime& time) noexcept { m_firstTime = time; }
    const CSystemTime& GetSecondTimeBound() const noexcept { return m_secondTime; }
    void SetSecondTimeBound(const CSystemTime& time) noexcept { m_secondTime = time; }
    const std::wstring& GetPattern() const noexcept { return m_pattern; }
    void SetPattern(std::wstring pattern) { m_pattern = std::move(pattern); }
    uint32_t GetMessageLimit() const noexcept { return m_messageLimit; }
    void SetMessageLimit(uint32_t limit) noexcept { m_messageLimit = limit; }
    bool IsCaseSensitive() const noexcept { return m_caseSensitive; }
    void SetCaseSensitive(bool on) noexcept { m_caseSensitive = on; }
    uint32_t GetFilterFlags() const noexcept { return m_filterFlags; }
    void SetFilterFlags(uint32_t flags) noexcept { m_filterFlags = flags; }

private:
    int32_t m_senderId = 0;
    int32_t m_messageIdBound = INT32_MIN;
    int32_t m_roomId = 0;
    CSystemTime m_firstTime;
    CSystemTime m_secondTime;
    std::wstring m_pattern;
    uint32_t m_messageLimit = 0x7FFFFFFF;
    bool m_caseSensitive = false;
    uint32_t m_filterFlags = 0;
};

// Whether the pattern occurs somewhere in the text; "?" in the pattern stands
// for any character; without case sensitivity both sides are compared in
// upper case. An empty pattern occurs in every text.
bool PatternMatch(std::wstring_view text, std::wstring_view pattern, bool caseSensitive);
