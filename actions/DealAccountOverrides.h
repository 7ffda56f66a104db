#pragma once
// New trading accounts for the parties of a deal, given when a voice deal is
// confirmed: for each party a flag word whose bit 0 says that its account id
// is present.

#include <cstdint>

class CBlobField;

class CDealAccountOverrides
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t AccountPresent = 0x1;
    // The party codes of HasFlags.
    static constexpr int32_t Initiator = 2;

    // Both flag words 0, both ids the default account id 0.
    CDealAccountOverrides() noexcept = default;

    void SetInitiatorAccount(int32_t accountId) noexcept
    {
        m_initiatorFlags |= AccountPresent;
        m_initiatorAccount = accountId;
    }
    void SetAggressorAccount(int32_t accountId) noexcept
    {
        m_aggressorFlags |= AccountPresent;
        m_aggressorAccount = accountId;
    }
    int32_t GetInitiatorAccount() const noexcept { return m_initiatorAccount; }
    int32_t GetAggressorAccount() const noexcept { return m_aggressorAccount; }
    // Whether the party's flag word has all the bits: party 2 is the
    // initiator, any other code the aggressor.
    bool HasFlags(int32_t party, uint32_t bits) const noexcept
    {
        return ((party == Initiator ? m_initiatorFlags : m_aggressorFlags) & bits) == bits;
    }
    bool IsEmpty() const noexcept { return m_initiatorFlags == 0 && m_aggressorFlags == 0; }

    bool operator==(const CDealAccountOverrides&) const noexcept = default;

    // One section, version 1: both flag words, then each present account id
    // (13, 17 or 21 bytes). The reader accepts any version from 1.
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    uint32_t GetSerializedSize() const noexcept;

private:
    uint32_t m_initiatorFlags = 0;
    uint32_t m_aggressorFlags = 0;
    int32_t m_initiatorAccount = 0;
    int32_t m_aggressorAccount = 0;
};
