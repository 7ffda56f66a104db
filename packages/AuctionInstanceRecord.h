#pragma once
// One auction instance of the server: its auction type, an id and a name.

#include <cstdint>
#include <string>

class CBlobField;

class CAuctionInstanceRecord
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kMinimumVersion = 1;

    CAuctionInstanceRecord() = default;
    CAuctionInstanceRecord(int32_t auctionType, int32_t id, std::wstring name)
        : m_auctionType(auctionType), m_id(id), m_name(std::move(name))
    {
    }

    int32_t GetAuctionType() const noexcept { return m_auctionType; }
    int32_t GetId() const noexcept { return m_id; }
    const std::wstring& GetName() const noexcept { return m_name; }

    bool operator==(const CAuctionInstanceRecord& other) const = default;

    // One section, version 1: auction type, id, name.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_auctionType = 2;
    int32_t m_id = 0;
    std::wstring m_name;
};

// The display name of an auction type ("MEV: Minimum Surplus", "Put Through",
// "MEV: Maximum Price", "MEV: Minimum Price"), "Unknown Auction Type" for any
// other code.
const wchar_t* AuctionTypeName(int32_t auctionType) noexcept;
