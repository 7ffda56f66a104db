#pragma once
// The changed members of one instrument property record: member number to
// the member's new value, encoded as bytes.

#include <cstdint>
#include <map>
#include <vector>

namespace InstrumentProperties
{
class CRecordDelta
{
public:
    using MemberMap = std::map<int32_t, std::vector<uint8_t>>;

    CRecordDelta() = default;
    CRecordDelta(const CRecordDelta&) = default;
    CRecordDelta& operator=(const CRecordDelta&) = default;
    // Takes the other's members over and leaves it empty.
    CRecordDelta(CRecordDelta&& other) noexcept : m_members(std::move(other.m_members)) { other.m_members.clear(); }
    CRecordDelta& operator=(CRecordDelta&& other) noexcept
    {
        m_members = std::move(other.m_members);
        other.m_members.clear();
        return *this;
    }
    virtual ~CRecordDelta() = default;

    MemberMap& GetMembers() noexcept { return m_members; }
    const MemberMap& GetMembers() const noexcept { return m_members; }
    // Inserts or replaces the bytes of a member.
    void SetMember(int32_t number, std::vector<uint8_t> bytes) { m_members[number] = std::move(bytes); }
    bool IsEmpty() const noexcept { return m_members.empty(); }

    bool operator==(const CRecordDelta& other) const { return m_members == other.m_members; }
    bool operator!=(const CRecordDelta& other) const { return !(*this == other); }

private:
    MemberMap m_members;
};
}
