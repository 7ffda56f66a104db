#pragma once
// The totals line of an instrument group object: the best-price figures and
// the deal figures across every instrument the object shows. One price
// summary counts every live price of those instruments, another only the
// prices the object's price filter lets through; two deal totals add up the
// instruments' deal summaries, one per side. It follows the session's price
// and deal-summary changes that reach the object and answers the totals
// line's cells by field id. Window thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "actions/DealSummaryTotals.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/objects/GridCellUtils.h"
#include "prices/summaries/PriceSummary.h"
#include "records/InstLocator.h"

class CClientTradingDB;
class CDealSummary;
class CInterestRefresh;
class CPriceMatcher;
class CZQRecord;
class CZQRecordReg;
class ZqFilter;

// The totals line's cells are filled as an instrument group row's summary
// cells are (FillSummaryCells): the calculator is the line's figures.
class CGroupSummaryCalculator : public IGroupTotalsRow, public ISummaryRowProvider
{
public:
    using COrdoSession = Zentry::ServerConnection::COrdoSession;

    // Session event kinds the calculator follows.
    static constexpr uint32_t kDealSummaryEvent = 9;
    static constexpr uint32_t kPriceInsertedEvent = 0x800002;
    static constexpr uint32_t kPriceUpdatedEvent = 0x800003;
    static constexpr uint32_t kPriceDeletedEvent = 0x800004;
    // Deal sums are kept to this many decimals.
    static constexpr uint8_t kDealTotalsDecimals = 8;

    // The filter (may be null) tests prices with the key the object's rows
    // use; registry, database and filter outlive the calculator.
    CGroupSummaryCalculator(CZQRecordReg& registry, CClientTradingDB& database, const ZqFilter* filter,
                            int32_t filterKey = 0);
    ~CGroupSummaryCalculator() override;
    CGroupSummaryCalculator(const CGroupSummaryCalculator&) = delete;
    CGroupSummaryCalculator& operator=(const CGroupSummaryCalculator&) = delete;

    // The maker the instrument group objects use.
    static std::unique_ptr<IGroupTotalsRow> Make(CZQRecordReg& registry, CClientTradingDB& database,
                                                 const ZqFilter* filter, int32_t filterKey);

    // New empty price summaries and deal totals; instruments stay listed.
    void ResetSummaries();
    // Once per locator: its live prices join the summaries and the
    // session's deal summary of it joins the totals.
    void AddInstrument(COrdoSession& session, const CInstLocator& locator) override;
    void RemoveInstrument(const CInstLocator& locator);
    void RemoveInstrument(COrdoSession& session, const CInstLocator& locator) override;
    // A batch of session changes: with its new-day bit (and not a refresh of
    // everything) the deal totals start again from zero first.
    void OnEvents(const CInterestRefresh& batch);
    void OnRedrawHint(const CInterestRefresh* refresh) override;
    // Fills one item of the owner: each price or deal field of its field
    // list with the figure it asks for; other positions are left alone.
    void Paint(CBaseInterest& owner, uint32_t item) override;

    // The line's figures by value kind, side and selector: the price
    // summaries answer from the filtered summary when the object filters
    // its prices, else from the one of every price (the line has no implied
    // prices of its own); the deal totals of side 0 or 1; decimals pair 0
    // is side 0's, pair 1 side 1's.
    bool GetPriceSummaryValue(int32_t kind, int32_t side, int32_t selector, bool implied,
                              double& value) const override;
    bool GetDealSummaryValue(int32_t kind, int32_t side, int32_t selector, double& value) const override;
    void GetDisplayDecimals(int pair, uint8_t& minimum, uint8_t& maximum) const override;

    // False when the summary cannot give the figure.
    bool GetPriceValue(int statisticSide, int side, int statistic, bool filtered, double& value,
                       uint8_t& decimals) const;
    bool GetDealValue(int kind, int totals, int statistic, double& value, uint8_t& decimals) const;

    // Minimum and maximum decimals for side 1, then for side 0.
    void SetDisplayDecimals(const std::array<uint8_t, 4>& decimals) noexcept { m_decimals = decimals; }
    const std::array<uint8_t, 4>& GetDisplayDecimals() const noexcept { return m_decimals; }
    void SetSummaryStyle(int32_t style) noexcept { m_summaryStyle = style; }
    int32_t GetSummaryStyle() const noexcept { return m_summaryStyle; }

    const std::vector<CInstLocator>& GetInstruments() const noexcept { return m_instruments; }

protected:
    // Whether the price filter lets the price count in the filtered summary
    // (every price passes without a filter).
    virtual bool PassesFilter(const CZQRecord& record) const;

private:
    void RecalcInstrument(const CInstLocator& locator, bool removal);
    // Insertion (previous null), update, or deletion (record null).
    void OnPriceChange(const CZQRecord* previous, const CZQRecord* record, bool quiet);
    void OnDealSummary(const CInstLocator& locator, std::shared_ptr<const CDealSummary> summary);
    bool IsListed(const CInstLocator& locator) const;
    // The fewest decimals of the pair for side 1 or side 0.
    uint8_t DecimalsOf(double value, int pairSide) const;

    CZQRecordReg& m_registry;
    CClientTradingDB& m_database;
    const ZqFilter* m_filter;
    int32_t m_filterKey;
    std::vector<CInstLocator> m_instruments;
    std::map<CInstLocator, std::shared_ptr<const CDealSummary>> m_dealSummaries;
    std::array<uint8_t, 4> m_decimals{0, 4, 0, 4};
    int32_t m_summaryStyle = 0;
    std::array<std::shared_ptr<const CPriceMatcher>, 4> m_matchers;
    std::unique_ptr<CPriceSummaryBase> m_allPrices;
    std::unique_ptr<CPriceSummaryBase> m_filteredPrices;
    CDealSummaryTotals m_side1Totals{kDealTotalsDecimals};
    CDealSummaryTotals m_side2Totals{kDealTotalsDecimals};
};
