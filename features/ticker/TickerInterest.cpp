#include "features/ticker/TickerInterest.h"

#include "features/ticker/MarketEventInterest.h"
#include "features/ticker/TickerServices.h"
#include "session/OrdoSession.h"

CTickerCacheInterest::CTickerCacheInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid,
                                           ROWCOL row, ROWCOL col, int32_t firstRow, int32_t lastRow,
                                           int32_t accountKey, const CServerDetailsInterestFieldList& fields,
                                           const InstrumentList& instruments, bool bottomOrder,
                                           const CSingleMessage& message, bool tickerOption, bool dynamic)
    : CTickerInterestBase(typeId, context, grid, row, col, firstRow, lastRow, accountKey, fields, instruments,
                          bottomOrder, message, tickerOption, dynamic),
      m_cache(GetTickerCache(context))
{
    m_cache.AddListener(*this);
}

CTickerCacheInterest::CTickerCacheInterest(uint32_t typeId, CInterestContext* context)
    : CTickerInterestBase(typeId, context), m_cache(GetTickerCache(context))
{
    m_cache.AddListener(*this);
}

CTickerCacheInterest::CTickerCacheInterest(const CTickerCacheInterest& other)
    : CTickerInterestBase(other), CTickerCache::IListener(), m_cache(other.m_cache)
{
    m_cache.AddListener(*this);
}

CTickerCacheInterest::~CTickerCacheInterest() { m_cache.RemoveListener(*this); }

void CTickerCacheInterest::Heard(CSessionLocator session)
{
    if (session.Get() == GetAccountKey() && GetGrid())
        RedrawAll();
}

void CTickerCacheInterest::OnTickerOrderState(CSessionLocator session, const CTickerCache::COrderStatePtr&)
{
    Heard(session);
}

void CTickerCacheInterest::OnTickerMarketEvent(CSessionLocator session, const CMarketEventPtr&) { Heard(session); }

void CTickerCacheInterest::AppendCacheLines(std::vector<std::unique_ptr<CTickerLine>>& lines, bool orderStates,
                                            bool events) const
{
    Zentry::ServerConnection::COrdoSession* session = FindSession();
    const CClientTradingDB* database = session ? &session->GetTradingDB() : nullptr;
    for (const CTickerCache::CItem& item : m_cache.GetHistory(CSessionLocator(GetAccountKey())))
    {
        if (orderStates && item.orderState)
        {
            std::unique_ptr<CTickerLine> line = CTickerLine::FromOrderState(item.orderState, database);
            if (Accepts(*line))
                lines.push_back(std::move(line));
        }
        else if (events && item.marketEvent)
        {
            // Fired events name no single instrument: the list does not
            // filter them.
            lines.push_back(CTickerLine::FromMarketEvent(item.marketEvent));
        }
    }
}

CTickerInterest::CTickerInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                 int32_t firstRow, int32_t lastRow, int32_t accountKey,
                                 const CServerDetailsInterestFieldList& fields, const InstrumentList& instruments,
                                 bool bottomOrder, const CSingleMessage& message, bool tickerOption, bool dynamic)
    : CTickerCacheInterest(kTickerInterestId, context, grid, row, col, firstRow, lastRow, accountKey, fields,
                           instruments, bottomOrder, message, tickerOption, dynamic)
{
}

CTickerInterest::CTickerInterest(CInterestContext* context) : CTickerCacheInterest(kTickerInterestId, context) {}

CMarketEventInterest::CMarketEventInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL row,
                                           ROWCOL col, int32_t firstRow, int32_t lastRow, int32_t accountKey,
                                           const CServerDetailsInterestFieldList& fields,
                                           const InstrumentList& instruments, bool bottomOrder,
                                           const CSingleMessage& message, bool tickerOption)
    : CTickerCacheInterest(kMarketEventInterestId, context, grid, row, col, firstRow, lastRow, accountKey, fields,
                           instruments, bottomOrder, message, tickerOption, false)
{
}

CMarketEventInterest::CMarketEventInterest(CInterestContext* context)
    : CTickerCacheInterest(kMarketEventInterestId, context)
{
}
