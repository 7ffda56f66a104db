#include "packages/MarketEventTexts.h"

#include "foundation/SystemTime.h"
#include "packages/InstrumentState.h"
#include "packages/MarketEvent.h"
#include "packages/MarketEventActionVisitor.h"
#include "packages/MarketEventActions.h"

#include <boost/format.hpp>

namespace
{
// Builds the two texts of DescribeActions over its caller's strings; each
// visit appends at most one piece.
class CActionAccumulator : public CMarketEventActionVisitor
{
public:
    CActionAccumulator(std::wstring& actionText, std::wstring& messageText)
        : m_actionText(actionText), m_messageText(messageText)
    {
    }

    void VisitSetAuctionInProgress(const CSetAuctionInProgressAction&) override {}
    void VisitTransitionSession(const CTransitionSessionAction& action) override
    {
        Append((boost::wformat(L"Transition Session for Series of Session: %1%") % action.GetSeriesId()).str());
    }
    void VisitRevert(const CRevertAction&) override { Append(L"Revert"); }
    void VisitStartAuction(const CStartAuctionAction& action) override
    {
        switch (action.GetAuctionKind())
        {
        case CStartAuctionAction::OpeningAuction: Append(L"Opening Auction"); break;
        case CStartAuctionAction::IntradayAuction: Append(L"Intraday Auction"); break;
        case CStartAuctionAction::ClosingAuction: Append(L"Closing Auction"); break;
        default: Append(L""); break;
        }
    }
    void VisitSetOverriddenStatus(const CSetOverriddenStatusAction& action) override
    {
        Append(L"Override Instrument Status " + FlagsPart(action.GetStateFlags()));
    }
    void VisitNewDay(const CNewDayAction&) override {}
    void VisitSetInstrumentStatus(const CSetInstrumentStatusAction& action) override
    {
        Append(L"Set Instrument Status " + FlagsPart(action.GetStateFlags()));
    }
    void VisitPriceAction(const CPriceAction& action) override
    {
        switch (action.GetPriceActionKind())
        {
        case CPriceAction::WithdrawPrices: Append(L"Withdraw Prices"); break;
        case CPriceAction::DeletePrices: Append(L"Delete Prices"); break;
        default: Append(L"Price Action (No Action)"); break;
        }
    }
    void VisitSendMessage(const CSendMessageAction& action) override
    {
        Append(L"Send Message ");
        m_messageText = action.GetMessage();
    }

private:
    // An empty piece still gets its separator.
    void Append(const std::wstring& piece)
    {
        if (!m_actionText.empty())
            m_actionText += L", ";
        m_actionText += piece;
    }
    // " (names of the flags)", or nothing without a named flag.
    static std::wstring FlagsPart(uint32_t flags)
    {
        const std::wstring names = GetAllowedActionsText(flags);
        return names.empty() ? std::wstring() : L" (" + names + L")";
    }

    std::wstring& m_actionText;
    std::wstring& m_messageText;
};
}

void DescribeActions(const CMarketEvent& event, std::wstring& actionText, std::wstring& messageText)
{
    CActionAccumulator accumulator(actionText, messageText);
    for (const CMarketEventActionPtr& action : event.GetActions())
        action->Accept(accumulator);
}

std::wstring GetStatusName(int32_t status)
{
    switch (status)
    {
    case MarketEventDisabled: return L"Disabled";
    case MarketEventExpired: return L"Expired";
    case MarketEventTemplate: return L"Template";
    default: return L"Enabled";
    }
}

std::wstring FormatEventTime(const FILETIME& time, const platform::ISystemClock& clock)
{
    if (platform::FileTimeToValue(time) == 0)
        return L" - ";
    const CSystemTime local = CSystemTime::UtcToLocal(CSystemTime::FromFileTime(time));
    std::wstring text = local.FormatDateTime();
    const CSystemTime today = CSystemTime::UtcToLocal(CSystemTime::FromFileTime(clock.GetSystemTimeAsFileTime()));
    if (local.wYear == today.wYear && local.wMonth == today.wMonth && local.wDay == today.wDay)
    {
        const size_t blank = text.find(L' ');
        if (blank != std::wstring::npos)
            text.erase(0, blank + 1);
    }
    return text;
}

std::wstring FormatScheduledTime(const CMarketEvent& event, const platform::ISystemClock& clock)
{
    return FormatEventTime(event.GetScheduledTime(), clock);
}

std::wstring FormatDisplayTime(const CMarketEvent& event, const platform::ISystemClock& clock)
{
    return FormatEventTime(event.GetDisplayTime(), clock);
}
