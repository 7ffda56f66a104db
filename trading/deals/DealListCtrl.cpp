#include "trading/deals/DealListCtrl.h"

#include "foundation/PrecisionDouble.h"
#include "platform/text/Text.h"
#include "records/DealDirection.h"
#include "records/DynamicExceptions.h"
#include "trading/deals/DealItem.h"
#include "ui/hover/ColourMappedBitmap.h"

#include <functional>

namespace
{
using CDealLess = std::function<bool(const CDealItem&, const CDealItem&)>;

// A sort key over two deal rows; rows of another kind compare equal.
CSortedListCtrl::Comparer DealKey(CDealLess less)
{
    return [less = std::move(less)](const CSortedListCtrl::CItem* a, const CSortedListCtrl::CItem* b) {
        const auto* first = dynamic_cast<const CDealItem*>(a);
        const auto* second = dynamic_cast<const CDealItem*>(b);
        return first && second && less(*first, *second);
    };
}

// Less by at least the system's tolerance.
bool PreciselyLess(const Quintrel_Numeric::CPrecisionDouble& a, const Quintrel_Numeric::CPrecisionDouble& b)
{
    return b.GetValue() - a.GetValue() >= Quintrel_Numeric::kDoubleTolerance;
}

bool OrdinalLess(const std::wstring& a, const std::wstring& b)
{
    return platform::CompareUtf16(a, b) < 0;
}

uint32_t GroupIdOf(const CDealRecord& deal)
{
    try
    {
        return deal.GetGroupId().Get();
    }
    catch (const DynamicStructures::XMemberNotPresent&)
    {
        return 0;
    }
}

// A key comparing one value of the rows with the given less-than.
template <typename Get, typename Less = std::less<>> CDealLess By(Get get, Less less = Less())
{
    return [get, less](const CDealItem& a, const CDealItem& b) { return less(get(a), get(b)); };
}

// A key comparing one text of the deals without regard to case.
CDealLess ByTextNoCase(std::function<const std::wstring&(const CDealRecord&)> get)
{
    return [get](const CDealItem& a, const CDealItem& b) {
        return CSortedListCtrl::LessNoCase(get(a.GetDeal()), get(b.GetDeal()));
    };
}
}

CDealListCtrl::CDealListCtrl(const std::wstring& firstColumn, const std::wstring& labelImageCaption,
                             uint32_t extraStyles, QWidget* parent)
    : CSortedListCtrl(firstColumn, labelImageCaption, extraStyles, parent)
{
    RegisterSortKeys();
    SetSortColumn(FieldNames::Time, false);
}

CDealListCtrl::~CDealListCtrl() = default;

void CDealListCtrl::RegisterSortKeys()
{
    using Deal = const CDealItem&;
    const auto precisely = &PreciselyLess;
    const auto ordinal = &OrdinalLess;
    const std::pair<const wchar_t*, CDealLess> keys[] = {
        {L"Deal ID", By([](Deal d) { return d.GetDealId().Get(); })},
        {L"Price", By([](Deal d) { return d.GetDeal().GetPrice(); }, precisely)},
        {L"Quantity", By([](Deal d) { return d.GetDeal().GetVolume(); }, precisely)},
        {L"Time", By([](Deal d) { return d.GetDeal().GetDealTime(); })},
        {L"Last Update Time", By([](Deal d) { return d.GetDeal().GetLastUpdateTime(); })},
        {L"Value", By([](Deal d) { return d.GetDeal().GetConsideration(); }, precisely)},
        {L"Settlement Price", By([](Deal d) { return d.GetSettlementPriceValue(); })},
        {L"Clearing ID", By([](Deal d) { return d.GetDeal().GetClearingId().Get(); })},
        {L"Foreign Relationship Id", By([](Deal d) { return d.GetDeal().GetForeignRelationshipId().Get(); })},
        {L"Aggressor Account", By([](Deal d) -> const std::wstring& { return d.GetAggressorAccount(); }, ordinal)},
        {L"Aggressor Account ID", By([](Deal d) { return d.GetAggressorAccountId().Get(); })},
        {L"Initiator Account", By([](Deal d) -> const std::wstring& { return d.GetInitiatorAccount(); }, ordinal)},
        {L"Initiator Account ID", By([](Deal d) { return d.GetInitiatorAccountId().Get(); })},
        {L"Instrument", By([](Deal d) -> const std::wstring& { return d.GetDeal().GetInstrumentName(); }, ordinal)},
        {L"Unit", By([](Deal d) -> const std::wstring& { return d.GetDeal().GetUnit(); }, ordinal)},
        {L"Aggressor Trader", ByTextNoCase([](const CDealRecord& d) -> const std::wstring& { return d.GetAggressor().TraderName; })},
        {L"Aggressor Broker", ByTextNoCase([](const CDealRecord& d) -> const std::wstring& { return d.GetAggressor().BrokerName; })},
        {L"Executed By", ByTextNoCase([](const CDealRecord& d) -> const std::wstring& { return d.GetAggressor().UserName; })},
        {L"Initiator Company", ByTextNoCase([](const CDealRecord& d) -> const std::wstring& { return d.GetInitiator().CompanyName; })},
        {L"Initiator Trader", ByTextNoCase([](const CDealRecord& d) -> const std::wstring& { return d.GetInitiator().TraderName; })},
        {L"Initiator Broker", ByTextNoCase([](const CDealRecord& d) -> const std::wstring& { return d.GetInitiator().BrokerName; })},
        {L"Input By", ByTextNoCase([](const CDealRecord& d) -> const std::wstring& { return d.GetInitiator().UserName; })},
        {L"Paid/Given", By([](Deal d) { return static_cast<int32_t>(DealDirection::FromSide(d.GetDeal().GetSide())); })},
        {L"Clearing House", By([](Deal d) -> const std::wstring& { return d.GetDeal().GetClearingHouse(); }, ordinal)},
        {L"Initiator Sleeve", By([](Deal d) { return d.IsInitiatorSleeve(); })},
        {L"Aggressor Sleeve", By([](Deal d) { return d.IsAggressorSleeve(); })},
        {L"Voice", By([](Deal d) { return d.IsVoice(); })},
        {L"QRB", By([](Deal d) { return d.IsQrb(); })},
        {L"Price-Setting", By([](Deal d) { return !d.GetDeal().HasFlags(CDealFlags::NotPriceSetting); })},
        {L"Synthetic", By([](Deal d) { return d.IsSynthetic(); })},
        {L"Manual", By([](Deal d) { return d.IsManual(); })},
        {L"Auctioned", By([](Deal d) { return d.IsAuctioned(); })},
        {L"Amount", By([](Deal d) { return d.GetDeal().GetVolume(); }, precisely)},
        {L"Relationship ID", By([](Deal d) { return d.GetDeal().GetRelationshipId().Get(); })},
        {L"Group ID", By([](Deal d) { return GroupIdOf(d.GetDeal()); })},
        {L"Under Investigation", By([](Deal d) { return d.GetDeal().HasFlags(CDealFlags::UnderInvestigation); })},
        {L"OTC Give Up", By([](Deal d) { return d.IsOtcGiveUp(); })},
    };
    for (const auto& [column, less] : keys)
        RegisterSortKey(column, DealKey(less));
}

void CDealListCtrl::PreSubclassWindow()
{
    CSortedListCtrl::PreSubclassWindow();
    if (m_images.IsCreated() || CreateBuySellImageList(m_images))
        SetImageList(&m_images, gui::LVSIL_SMALL);
}

bool CDealListCtrl::IsColumnRestorable(const std::pair<std::wstring, int>& saved) const
{
    return CSortedListCtrl::IsColumnRestorable(saved) || saved.first == FieldNames::AggressorCompany.GetName();
}
