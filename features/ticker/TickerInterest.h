#pragma once
// The ticker object (type 109): the ticker cache's history of its
// account's session (the states of the user's orders), newest first, for
// the instruments of its list. It redraws whenever the cache grows.

#include "features/ticker/TickerInterestBase.h"
#include "prices/ticker/TickerCache.h"

class CTickerCacheInterest : public CTickerInterestBase, public CTickerCache::IListener
{
public:
    CTickerCacheInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL row,
                         ROWCOL col, int32_t firstRow, int32_t lastRow, int32_t accountKey,
                         const CServerDetailsInterestFieldList& fields, const InstrumentList& instruments,
                         bool bottomOrder, const CSingleMessage& message, bool tickerOption, bool dynamic);
    CTickerCacheInterest(uint32_t typeId, CInterestContext* context);
    CTickerCacheInterest(const CTickerCacheInterest& other);
    ~CTickerCacheInterest() override;

    void OnTickerOrderState(CSessionLocator session, const CTickerCache::COrderStatePtr& state) override;
    void OnTickerMarketEvent(CSessionLocator session, const CMarketEventPtr& event) override;
    void OnTickerHistoryLoaded(CSessionLocator session) override { Heard(session); }

protected:
    // Appends the lines of the cache's items the object shows.
    void AppendCacheLines(std::vector<std::unique_ptr<CTickerLine>>& lines, bool orderStates, bool events) const;

private:
    void Heard(CSessionLocator session);
    CTickerCache& m_cache;
};

class CTickerInterest : public CTickerCacheInterest
{
public:
    static constexpr const char* kClassTag = "CTickerInterest";

    CTickerInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col,
                    int32_t firstRow, int32_t lastRow, int32_t accountKey, const CServerDetailsInterestFieldList& fields,
                    const InstrumentList& instruments, bool bottomOrder, const CSingleMessage& message,
                    bool tickerOption, bool dynamic);
    explicit CTickerInterest(CInterestContext* context);

    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CTickerInterest>(*this); }
    void GetName(std::wstring& name) const override { name = CInterestEditData::kTickerText; }

protected:
    const char* GetRecordTag() const override { return kClassTag; }
    void AppendLines(std::vector<std::unique_ptr<CTickerLine>>& lines) const override
    {
        AppendCacheLines(lines, true, false);
    }
};
