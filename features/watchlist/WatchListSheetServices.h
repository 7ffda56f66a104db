#pragma once
// What the watch-list sheets need of the sessions, as the program gives it:
// the session collection's server events, the top-of-book requests of the
// interest context's registry, the attribute columns of an account's
// session (the instrument-scope attributes of the price formats its
// instruments use, in the collection's order) and the deal summary fields.

#include "grid/workbook/WatchListSheet.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

struct CInterestContext;

class CWatchListSheetServices : public IWatchListSheetServices
{
public:
    // The process-wide context is looked up afresh on every call.
    Zentry::CPublisher<Zentry::ServerConnection::COrdoSubscriber>* GetEventPublisher() override;
    void AddTopOfBookRequest(uint32_t accountKey, const CInstLocator& locator) override;
    void RemoveTopOfBookRequest(uint32_t accountKey, const CInstLocator& locator) override;
    std::vector<CWatchListColumns::CAttribute> CollectAttributeColumns(uint32_t accountKey) override;
    std::vector<CWatchListColumns::CField> GetSummaryFields(uint32_t accountKey) override;

    // The attribute columns of a session's trading database.
    static std::vector<CWatchListColumns::CAttribute> CollectAttributeColumns(const CClientTradingDB& database);
};
