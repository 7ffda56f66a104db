#include "features/instruments/GroupSummaryCalculator.h"


#include "actions/DealSummary.h"
#include "actions/DealSummaryAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceUpdAction.h"
#include "foundation/PrecisionDouble.h"
#include "grid/interests/InterestFieldListSpecificsInterface.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/ZqFilter.h"
#include "platform/gridmodel/GXStyle.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/ZQRecord.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoSession.h"

namespace
{
// The (kind, side) pairs of the four price matchers; the filtered summary
// takes the first two.
constexpr std::array<std::pair<int, int>, 4> kSummaryMatcherKinds{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
}

CGroupSummaryCalculator::CGroupSummaryCalculator(CZQRecordReg& registry, CClientTradingDB& database,
                                                 const ZqFilter* filter, int32_t filterKey)
    : m_registry(registry), m_database(database), m_filter(filter), m_filterKey(filterKey)
{
    for (size_t i = 0; i < kSummaryMatcherKinds.size(); ++i)
        m_matchers[i] = CPriceSummary::MakeMarketMatcher(kSummaryMatcherKinds[i].first, kSummaryMatcherKinds[i].second);
    ResetSummaries();
}

CGroupSummaryCalculator::~CGroupSummaryCalculator() = default;

std::unique_ptr<IGroupTotalsRow> CGroupSummaryCalculator::Make(CZQRecordReg& registry, CClientTradingDB& database,
                                                               const ZqFilter* filter, int32_t filterKey)
{
    return std::make_unique<CGroupSummaryCalculator>(registry, database, filter, filterKey);
}

void CGroupSummaryCalculator::ResetSummaries()
{
    auto all = std::make_unique<CPriceSummaryBase>();
    auto filtered = std::make_unique<CPriceSummaryBase>();
    for (size_t i = 0; i < kSummaryMatcherKinds.size(); ++i)
    {
        all->AddCriterion(kSummaryMatcherKinds[i].first, kSummaryMatcherKinds[i].second, m_matchers[i]);
        if (i < 2)
            filtered->AddCriterion(kSummaryMatcherKinds[i].first, kSummaryMatcherKinds[i].second, m_matchers[i]);
    }
    m_allPrices = std::move(all);
    m_filteredPrices = std::move(filtered);
    m_side1Totals.Reset();
    m_side2Totals.Reset();
}

bool CGroupSummaryCalculator::IsListed(const CInstLocator& locator) const
{
    return m_dealSummaries.count(locator) != 0;
}

bool CGroupSummaryCalculator::PassesFilter(const CZQRecord& record) const
{
    return !m_filter || m_filter->Matches(m_filterKey, record);
}

void CGroupSummaryCalculator::AddInstrument(COrdoSession& session, const CInstLocator& locator)
{
    if (IsListed(locator))
        return;
    m_instruments.push_back(locator);
    m_dealSummaries.emplace(locator, nullptr);
    RecalcInstrument(locator, false);
    std::shared_ptr<const CDealSummary> summary;
    if (const auto* entry = session.FindInstrumentSummary(locator))
        summary = entry->CopyCurrentSummary();
    OnDealSummary(locator, std::move(summary));
}

void CGroupSummaryCalculator::RemoveInstrument(const CInstLocator& locator)
{
    const auto found = m_dealSummaries.find(locator);
    if (found == m_dealSummaries.end())
        return;
    RecalcInstrument(locator, true);
    if (found->second)
    {
        m_side1Totals.Subtract(*found->second, kBidSide);
        m_side2Totals.Subtract(*found->second, kAskSide);
    }
    m_dealSummaries.erase(found);
    std::erase(m_instruments, locator);
}

void CGroupSummaryCalculator::RemoveInstrument(COrdoSession&, const CInstLocator& locator)
{
    RemoveInstrument(locator);
}

void CGroupSummaryCalculator::RecalcInstrument(const CInstLocator& locator, bool removal)
{
    CZQRecordReg::CPriceLists lists;
    m_registry.CollectMatchingPriceLists(locator, lists);
    for (CInstPriceList* list : lists)
        for (const int32_t side : {kBidSide, kAskSide})
            for (auto it = list->BeginSide(side); it != list->EndSide(side); ++it)
                if (removal)
                    OnPriceChange(*it, nullptr, false);
                else
                    OnPriceChange(nullptr, *it, false);
}

void CGroupSummaryCalculator::OnPriceChange(const CZQRecord* previous, const CZQRecord* record, bool quiet)
{
    // A price of an instrument that is not listed counts as absent.
    if (previous && !IsListed(previous->GetInstLocator()))
        previous = nullptr;
    if (record && !IsListed(record->GetInstLocator()))
        record = nullptr;
    const auto apply = [quiet](CPriceSummaryBase& summary, const CZQRecord* before, const CZQRecord* after) {
        if (before && after)
            summary.ReplaceRecord(*before, *after, quiet);
        else if (after)
            summary.AddRecord(*after, quiet);
        else if (before)
            summary.RemoveRecord(*before, quiet);
    };
    apply(*m_allPrices, previous, record);
    // A price the filter refuses is absent from the filtered summary.
    const auto passing = [this](const CZQRecord* price) { return price && PassesFilter(*price) ? price : nullptr; };
    if (m_filteredPrices)
        apply(*m_filteredPrices, passing(previous), passing(record));
}

void CGroupSummaryCalculator::OnDealSummary(const CInstLocator& locator, std::shared_ptr<const CDealSummary> summary)
{
    const auto found = m_dealSummaries.find(locator);
    if (found == m_dealSummaries.end())
        return;
    if (found->second)
    {
        m_side1Totals.Subtract(*found->second, kBidSide);
        m_side2Totals.Subtract(*found->second, kAskSide);
    }
    if (summary)
    {
        m_side1Totals.Add(*summary, kBidSide);
        m_side2Totals.Add(*summary, kAskSide);
    }
    found->second = std::move(summary);
}

void CGroupSummaryCalculator::OnEvents(const CInterestRefresh& batch)
{
    const bool everything = batch.IsSet(CInterestRefresh::RefreshAll);
    if (!everything && batch.IsSet(CInterestRefresh::NewDay))
    {
        m_side1Totals.Reset();
        m_side2Totals.Reset();
        for (auto& [locator, summary] : m_dealSummaries)
            summary.reset();
    }
    for (const auto& change : batch.GetChanges())
    {
        if (!change)
            continue;
        switch (change->GetTypeCode())
        {
        case kDealSummaryEvent:
            if (const auto* deal = dynamic_cast<const CDealSummaryAction*>(change.get()))
                OnDealSummary(deal->GetInstLocator(), std::make_shared<const CDealSummary>(deal->GetSummary()));
            break;
        case kPriceInsertedEvent:
            if (const auto* insert = dynamic_cast<const CPriceInsAction*>(change.get()))
                OnPriceChange(nullptr, insert->GetRecord(), everything);
            break;
        case kPriceUpdatedEvent:
            if (const auto* update = dynamic_cast<const CPriceUpdAction*>(change.get()))
                OnPriceChange(update->GetOldRecord().get(), update->GetNewRecord(), everything);
            break;
        case kPriceDeletedEvent:
            if (const auto* remove = dynamic_cast<const CPriceDelAction*>(change.get()))
                OnPriceChange(remove->GetDeletedRecord().get(), nullptr, everything);
            break;
        default: break;
        }
    }
}

void CGroupSummaryCalculator::OnRedrawHint(const CInterestRefresh* refresh)
{
    if (refresh)
        OnEvents(*refresh);
}

uint8_t CGroupSummaryCalculator::DecimalsOf(double value, int pairSide) const
{
    // Side 1's pair comes first.
    const size_t first = pairSide == 1 ? 0 : 2;
    return Quintrel_Numeric::CountDecimalPlaces(value, m_decimals[first], m_decimals[first + 1]);
}

bool CGroupSummaryCalculator::GetPriceValue(int statisticSide, int side, int statistic, bool filtered, double& value,
                                            uint8_t& decimals) const
{
    const CPriceSummaryBase* summary = filtered ? m_filteredPrices.get() : m_allPrices.get();
    if (!summary || !summary->GetValue(statisticSide, side, statistic, value))
        return false;
    decimals = DecimalsOf(value, statisticSide == 1 ? 1 : 0);
    return true;
}

bool CGroupSummaryCalculator::GetDealValue(int kind, int totals, int statistic, double& value,
                                           uint8_t& decimals) const
{
    const CDealSummaryTotals* source = totals == 0 ? &m_side1Totals : totals == 1 ? &m_side2Totals : nullptr;
    if (!source || kind < 0 || statistic < 0 ||
        !source->GetValue(static_cast<size_t>(kind), static_cast<size_t>(statistic), value))
        return false;
    decimals = kind == 2 ? 0 : DecimalsOf(value, kind);
    return true;
}

bool CGroupSummaryCalculator::GetPriceSummaryValue(int32_t kind, int32_t side, int32_t selector, bool,
                                                   double& value) const
{
    uint8_t decimals = 0;
    return GetPriceValue(kind, side, selector, m_filter != nullptr, value, decimals);
}

bool CGroupSummaryCalculator::GetDealSummaryValue(int32_t kind, int32_t side, int32_t selector,
                                                  double& value) const
{
    uint8_t decimals = 0;
    return GetDealValue(kind, side, selector, value, decimals);
}

void CGroupSummaryCalculator::GetDisplayDecimals(int pair, uint8_t& minimum, uint8_t& maximum) const
{
    // Side 1's pair comes first.
    const size_t first = pair == 1 ? 0 : 2;
    minimum = m_decimals[first];
    maximum = m_decimals[first + 1];
}

namespace
{
// One item of an instrument group object as the row whose summary cells are
// filled: the columns are the positions of its field list.
class CTotalsLineCells : public ISummaryRowObject
{
public:
    CTotalsLineCells(CBaseInterest& owner, uint32_t item) : m_owner(owner), m_item(item) {}
    size_t GetSummaryColumnCount() const override { return m_owner.GetFieldSpecifics().GetCount(); }
    bool GetSummaryColumnField(size_t column, int32_t& fieldId, int32_t& extra) const override
    {
        return m_owner.GetFieldSpecifics().GetAt(column, fieldId, extra);
    }
    bool IsSummaryColumnImplied(size_t) const override { return false; }
    void SetSummaryCellStyle(gridmodel::ROWCOL, size_t column, const gridmodel::CGXStyle& style) override
    {
        m_owner.ApplyFieldStyle(m_item, static_cast<uint32_t>(column), style, gridmodel::modifyOverride);
    }

private:
    CBaseInterest& m_owner;
    uint32_t m_item;
};
}

void CGroupSummaryCalculator::Paint(CBaseInterest& owner, uint32_t item)
{
    const auto* group = dynamic_cast<const CInstrumentGroupInterest*>(&owner);
    CTotalsLineCells cells(owner, item);
    FillSummaryCells(group ? group->GetSession() : nullptr, *this, cells, item);
}
