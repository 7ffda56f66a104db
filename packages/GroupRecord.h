#pragma once
// One permission group as the server lists it: its name, a second text the
// client only carries, and its id. A new group has id -1 until it is read.

#include <cstdint>
#include <string>

class CBlobField;

class CGroupRecord
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kMinimumVersion = 1;

    CGroupRecord() = default;
    CGroupRecord(std::wstring name, std::wstring secondText, int32_t groupId)
        : m_name(std::move(name)), m_secondText(std::move(secondText)), m_groupId(groupId)
    {
    }

    const std::wstring& GetName() const noexcept { return m_name; }
    const std::wstring& GetSecondText() const noexcept { return m_secondText; }
    int32_t GetGroupId() const noexcept { return m_groupId; }

    bool operator==(const CGroupRecord& other) const = default;

    // One section, version 1: name, second text, group id.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    std::wstring m_name;
    std::wstring m_secondText;
    int32_t m_groupId = -1;
};
