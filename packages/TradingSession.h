#pragma once
// One trading session of a day in a series of sessions: when it starts (an
// offset from the start of the day), how long it lasts, the rights it grants,
// what happens to prices when it starts and the auction it opens with.

#include "foundation/SystemTimeSpan.h"

#include <cstdint>
#include <string>

class CBlobField;

namespace nsTradingSessions
{
enum eSessionRights : uint32_t
{
    AllowOrderEntry = 0x1,
    AllowTrading = 0x2,
    ShowOtherCompanysOrders = 0x4,
    AllowClearing = 0x8,
    AllowManualDeal = 0x10,
    AuctionOnOpen = 0x20,
    AllowVolumeReduction = 0x40,
    DisallowOrderWithdrawal = 0x80,
    AllowOptionExercise = 0x100,
};

enum eAuctionType : int32_t
{
    NoAuction = 0,
    OpeningAuction = 1,
    IntradayAuction = 2,
    ClosingAuction = 3,
};

enum ePriceAction : int32_t
{
    NoPriceAction = 0,
    WithdrawPrices = 1,
    DeletePrices = 2,
};

class CTradingSession
{
public:
    static constexpr uint8_t kVersion = 4;

    // An unnamed session starting at midnight and lasting one hour, without
    // rights.
    explicit CTradingSession(int32_t id = 0, int32_t priceAction = NoPriceAction, int32_t auctionType = NoAuction)
        : m_id(id), m_priceAction(priceAction), m_auctionType(auctionType)
    {
    }

    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const CSystemTimeSpan& GetStart() const noexcept { return m_start; }
    void SetStart(const CSystemTimeSpan& start) noexcept { m_start = start; }
    const CSystemTimeSpan& GetDuration() const noexcept { return m_duration; }
    void SetDuration(const CSystemTimeSpan& duration) noexcept { m_duration = duration; }
    // Start plus duration: where the session ends, from midnight of its day.
    CSystemTimeSpan GetEndOffset() const { return m_start + m_duration; }
    uint32_t GetRights() const noexcept { return m_rights; }
    void SetRights(uint32_t rights) noexcept { m_rights = rights; }
    int32_t GetPriceAction() const noexcept { return m_priceAction; }
    void SetPriceAction(int32_t action) noexcept { m_priceAction = action; }
    int32_t GetAuctionType() const noexcept { return m_auctionType; }
    void SetAuctionType(int32_t type) noexcept { m_auctionType = type; }

    bool operator==(const CTradingSession& other) const = default;

    // One section, version 4: id, name, start, duration, rights, two
    // reserved texts (written empty, dropped when read), the price action
    // (from version 2) and the auction type (from version 3; before it a
    // session whose rights open with an auction has an opening auction).
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_id;
    std::wstring m_name;
    CSystemTimeSpan m_start;
    CSystemTimeSpan m_duration{0, 1, 0, 0, 0};
    uint32_t m_rights = 0;
    int32_t m_priceAction;
    int32_t m_auctionType;
};

// The display text of one rights bit; the empty text for any other value,
// a combination of bits included.
const wchar_t* GetSessionRightName(uint32_t right) noexcept;
// "No Auction", "Opening Auction", "Intraday Auction", "Closing Auction";
// the empty text for any other value.
const wchar_t* GetAuctionTypeName(int32_t auctionType) noexcept;
// "No Action", "Withdraw Prices", "Delete Prices"; the empty text for any
// other value.
const wchar_t* GetPriceActionName(int32_t priceAction) noexcept;
// Weekday numbers are the day of week plus one: 1 "Sunday" to 7 "Saturday".
// Any other number throws kx::_std_exception<std::invalid_argument> "Day
// index out of range".
const wchar_t* GetWeekdayName(int32_t weekday);
}
