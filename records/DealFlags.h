#pragma once
// The flag set of a deal: two 32-bit words handled as one 64-bit set (the
// first word low). The single bits have names in their word's enumeration;
// either converts to a flag set holding that bit alone.

#include <cstdint>

class CDealFlags
{
public:
    // Bits of the first word.
    enum EDealFlags : uint32_t
    {
        UnderInvestigation = 0x4,
        InitSleeve = 0x10000,
        AggSleeve = 0x20000,
        QRB = 0x40000,
        ManualDeal = 0x80000,
        VoiceDeal = 0x100000,
        Synthetic = 0x200000,
        AggressorOwnedSpread = 0x800000,
        InitiatorOwnedSpread = 0x1000000,
        NotPriceSetting = 0x10000000,
        HasSettlementPrice = 0x20000000,
        AuctionedDeal = 0x40000000,
    };
    // Bits of the second word.
    enum EDealFlagsHigh : uint32_t
    {
        HVQ = 0x1,
        StartHVQSession = 0x2,
        ForcedDeal = 0x4,
        OverrideCredit = 0x8,
        InitiatorBrokerage = 0x10,
        AggressorBrokerage = 0x20,
        FromBrokenSpread = 0x40,
        IsOtcGiveUp = 0x200,
    };

    constexpr CDealFlags() noexcept = default;
    constexpr CDealFlags(uint32_t first, uint32_t second) noexcept : m_first(first), m_second(second) {}
    constexpr CDealFlags(EDealFlags bit) noexcept : m_first(bit) {}
    constexpr CDealFlags(EDealFlagsHigh bit) noexcept : m_second(bit) {}

    constexpr uint32_t GetFirst() const noexcept { return m_first; }
    constexpr uint32_t GetSecond() const noexcept { return m_second; }
    constexpr uint64_t GetValue() const noexcept { return static_cast<uint64_t>(m_second) << 32 | m_first; }
    // Every bit of the given set is set here (true for the empty set).
    constexpr bool HasAll(CDealFlags bits) const noexcept { return (*this & bits) == bits; }

    friend constexpr CDealFlags operator|(CDealFlags a, CDealFlags b) noexcept
    {
        return CDealFlags(a.m_first | b.m_first, a.m_second | b.m_second);
    }
    friend constexpr CDealFlags operator&(CDealFlags a, CDealFlags b) noexcept
    {
        return CDealFlags(a.m_first & b.m_first, a.m_second & b.m_second);
    }
    constexpr CDealFlags operator~() const noexcept { return CDealFlags(~m_first, ~m_second); }
    constexpr CDealFlags& operator|=(CDealFlags other) noexcept { return *this = *this | other; }
    constexpr CDealFlags& operator&=(CDealFlags other) noexcept { return *this = *this & other; }
    constexpr bool operator==(const CDealFlags&) const noexcept = default;

private:
    uint32_t m_first = 0;
    uint32_t m_second = 0;
};
