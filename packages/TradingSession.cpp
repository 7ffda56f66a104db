#include "packages/TradingSession.h"

#include "foundation/Exception.h"
#include "records/BlobField.h"

#include <stdexcept>

namespace nsTradingSessions
{
uint32_t CTradingSession::GetSerialisedSize(const CBlobField& blob) const
{
    return 45 + blob.GetStringSize(m_name) + 2 * blob.GetStringSize(std::wstring());
}

bool CTradingSession::Serialise(CBlobField& blob) const
{
    const std::wstring reserved;
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_id) && blob.WriteStdString(m_name) &&
           blob.WriteTimeSpan(m_start) && blob.WriteTimeSpan(m_duration) && blob.WriteUInt32(m_rights) &&
           blob.WriteStdString(reserved) && blob.WriteStdString(reserved) && blob.WriteInt32(m_priceAction) &&
           blob.WriteInt32(m_auctionType);
}

bool CTradingSession::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    std::wstring reserved;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(m_id) ||
        !blob.ReadStdString(m_name) || !blob.ReadTimeSpan(m_start) || !blob.ReadTimeSpan(m_duration) ||
        !blob.ReadUInt32(m_rights) || !blob.ReadStdString(reserved) || !blob.ReadStdString(reserved))
        return false;
    if (version >= 2 && !blob.ReadInt32(m_priceAction))
        return false;
    if (version >= 3)
        return blob.ReadInt32(m_auctionType);
    if (m_rights & AuctionOnOpen)
        m_auctionType = OpeningAuction;
    return true;
}

const wchar_t* GetSessionRightName(uint32_t right) noexcept
{
    switch (right)
    {
    case AllowOrderEntry: return L"Allow order entry";
    case AllowTrading: return L"Allow trading";
    case ShowOtherCompanysOrders: return L"Show other company's orders";
    case AllowClearing: return L"Allow clearing";
    case AllowManualDeal: return L"Allow manual deal";
    case AuctionOnOpen: return L"Auction on Open";
    case AllowVolumeReduction: return L"Allow volume reduction of existing orders";
    case DisallowOrderWithdrawal: return L"Disallow order withdrawal";
    case AllowOptionExercise: return L"Allow option exercise";
    default: return L"";
    }
}

const wchar_t* GetAuctionTypeName(int32_t auctionType) noexcept
{
    switch (auctionType)
    {
    case NoAuction: return L"No Auction";
    case OpeningAuction: return L"Opening Auction";
    case IntradayAuction: return L"Intraday Auction";
    case ClosingAuction: return L"Closing Auction";
    default: return L"";
    }
}

const wchar_t* GetPriceActionName(int32_t priceAction) noexcept
{
    switch (priceAction)
    {
    case NoPriceAction: return L"No Action";
    case WithdrawPrices: return L"Withdraw Prices";
    case DeletePrices: return L"Delete Prices";
    default: return L"";
    }
}

const wchar_t* GetWeekdayName(int32_t weekday)
{
    static const wchar_t* const kNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                            L"Thursday", L"Friday", L"Saturday"};
    if (weekday < 1 || weekday > 7)
        throw kx::_std_exception<std::invalid_argument>(L"Day index out of range");
    return kNames[weekday - 1];
}
}
