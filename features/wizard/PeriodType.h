#pragma once
// A period type of the price sheet wizard: the periods of one sequence that
// a price sheet shows, each with its own market depth, in sheet order; and
// one such period (a single period, or a spread between two), which may roll
// with time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "staticdata/instruments/SequenceItem.h"

class CInstLocator;

namespace nsWorkbookWiz
{
class CPeriodType;

// The market depths a period may be given (rows per instrument); a depth
// read from a workbook is brought into this range.
inline constexpr uint32_t kMinMarketDepth = 1;
inline constexpr uint32_t kMaxMarketDepth = 99;

class CPeriod
{
public:
    // A single period has an empty second item (item id 0).
    CPeriod(CPeriodType* owner, const CSequenceItem& firstItem, const CSequenceItem& secondItem,
            uint32_t marketDepth, bool rolling, uint32_t rollingBase, uint32_t firstTenor, uint32_t secondTenor);
    // Every field, both items and the owner included.
    CPeriod(const CPeriod& other) = default;
    CPeriod& operator=(const CPeriod& other) = default;

    CPeriodType* GetOwner() const noexcept { return m_owner; }
    void SetOwner(CPeriodType* owner) noexcept { m_owner = owner; }
    const CSequenceItem& GetFirstItem() const noexcept { return m_firstItem; }
    const CSequenceItem& GetSecondItem() const noexcept { return m_secondItem; }
    bool IsSpread() const noexcept { return m_secondItem.GetItemId() != 0; }
    uint32_t GetMarketDepth() const noexcept { return m_marketDepth; }
    void SetMarketDepth(uint32_t depth) noexcept { m_marketDepth = depth; }
    bool IsRolling() const noexcept { return m_rolling; }
    uint32_t GetRollingBase() const noexcept { return m_rollingBase; }
    uint32_t GetFirstTenor() const noexcept { return m_firstTenor; }
    uint32_t GetSecondTenor() const noexcept { return m_secondTenor; }
    // The first item's name, then " x " and the second's for a spread.
    std::wstring GetName() const;

    // The whole locator of the period for the instrument: kind 0x20D
    // (sequence, first and second item) for a spread, 0x105 (sequence and
    // first item) otherwise; the sequence id in both sequence fields.
    void FillLocator(CInstLocator& locator, uint32_t instrumentId, uint32_t sequenceId) const;

private:
    CPeriodType* m_owner;
    CSequenceItem m_firstItem;
    CSequenceItem m_secondItem;
    uint32_t m_marketDepth;
    bool m_rolling;
    uint32_t m_rollingBase;
    uint32_t m_firstTenor;
    uint32_t m_secondTenor;
};

class CPeriodType
{
public:
    using Periods = std::vector<std::unique_ptr<CPeriod>>;

    CPeriodType() = default;
    CPeriodType(uint32_t sequenceId, std::wstring name, int32_t accountId)
        : m_sequenceId(sequenceId), m_name(std::move(name)), m_accountId(accountId)
    {
    }
    // A copy owns copies of the periods.
    CPeriodType(const CPeriodType& other);
    // Clears the periods, appends copies of the other's, and takes its
    // sequence id, default market depth, name and account id.
    CPeriodType& operator=(const CPeriodType& other);

    uint32_t GetSequenceId() const noexcept { return m_sequenceId; }
    uint32_t GetDefaultMarketDepth() const noexcept { return m_defaultDepth; }
    void SetDefaultMarketDepth(uint32_t depth) noexcept { m_defaultDepth = depth; }
    const std::wstring& GetName() const noexcept { return m_name; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    const Periods& GetPeriods() const noexcept { return m_periods; }
    size_t GetPeriodCount() const noexcept { return m_periods.size(); }
    const CPeriod& GetPeriod(size_t index) const { return *m_periods.at(index); }

    // Takes the period over as its own; while the default market depth is 0
    // the period's depth becomes it.
    void AddPeriod(std::unique_ptr<CPeriod> period);
    // A copy of each of the other type's periods, in order, as AddPeriod.
    void AppendPeriods(const CPeriodType& other);
    void ClearPeriods() noexcept { m_periods.clear(); }

    // The largest market depth of the periods (the first of several equal
    // ones); the type must have a period (std::logic_error otherwise).
    uint32_t GetMaxDepth() const;
    const CPeriod& GetMaxDepthPeriod() const;

    // Marks the locator as sequence based with the type's sequence id; with
    // periods, the first period then fills it completely.
    void FillLocator(CInstLocator& locator) const;

private:
    uint32_t m_sequenceId = 0;
    uint32_t m_defaultDepth = 0;
    Periods m_periods;
    std::wstring m_name;
    int32_t m_accountId = 0;
};
}
