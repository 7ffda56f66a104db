#pragma once
// What a market depth window builds its grid object from: the instrument
// and account, and, when the window was opened from a prices or an
// aggregated prices object, that object's fields and aggregation policy.
// The window keeps one source for its life and builds a new grid object of
// the view it shows from it on every change of view. Window thread only.

#include <cstdint>
#include <memory>

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/PricesInterest.h"
#include "records/InstLocator.h"

struct CInterestContext;
class CMarketDepthColumnManager;
namespace gridmodel
{
class CGXGridCore;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CMarketDepthSource
{
public:
    enum EKind : int32_t
    {
        FromInstrument = 0,
        FromPrices = 1,
        FromAggregated = 2,
    };

    CMarketDepthSource(const CInstLocator& locator, int32_t accountId, CInterestContext* context);
    explicit CMarketDepthSource(const CPricesInterest& prices);
    explicit CMarketDepthSource(const CAggregatedInterest& aggregated);

    // A new object on the grid at row 1, column 1 over the levels, with the
    // column manager's field list, on the view's locator; not yet placed.
    std::unique_ptr<CPricesInterest> CreatePricesObject(gridmodel::CGXGridCore& grid, const CInstLocator& locator,
                                                        uint32_t firstLevel, uint32_t lastLevel, bool linked,
                                                        const CMarketDepthColumnManager& columns) const;
    std::unique_ptr<CAggregatedInterest> CreateAggregatedObject(gridmodel::CGXGridCore& grid,
                                                                const CInstLocator& locator, uint32_t firstLevel,
                                                                uint32_t lastLevel, bool linked,
                                                                const CMarketDepthColumnManager& columns) const;

    EKind GetKind() const noexcept { return m_kind; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    const CInstLocator& GetLocator() const noexcept { return m_locator; }
    CInterestContext* GetContext() const noexcept { return m_context; }
    CBidAskFieldsList GetFieldList() const { return m_fields; }
    CAggregationPolicy GetPolicy() const { return m_policy; }
    void SetPolicy(const CAggregationPolicy& policy) { m_policy = policy; }
    // The session of the source's account, or null: with several accounts
    // the instrument is named and checked by the server that serves it.
    Zentry::ServerConnection::COrdoSession* GetSession() const;

private:
    EKind m_kind;
    int32_t m_accountId;
    CBidAskFieldsList m_fields;
    CAggregationPolicy m_policy;
    CInstLocator m_locator;
    CInterestContext* m_context;
};
