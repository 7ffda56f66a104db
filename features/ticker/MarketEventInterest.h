#pragma once
// The market event ticker object (type 112, kept for old workbooks): the
// market events that fired on its account's session, newest first.

#include "features/ticker/TickerInterest.h"

class CMarketEventInterest : public CTickerCacheInterest
{
public:
    static constexpr const char* kClassTag = "CMarketEventInterest";

    CMarketEventInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col,
                         int32_t firstRow, int32_t lastRow, int32_t accountKey,
                         const CServerDetailsInterestFieldList& fields, const InstrumentList& instruments,
                         bool bottomOrder, const CSingleMessage& message, bool tickerOption);
    explicit CMarketEventInterest(CInterestContext* context);

    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CMarketEventInterest>(*this); }
    void GetName(std::wstring& name) const override { name = CInterestEditData::kMarketEventText; }

protected:
    const char* GetRecordTag() const override { return kClassTag; }
    void AppendLines(std::vector<std::unique_ptr<CTickerLine>>& lines) const override
    {
        AppendCacheLines(lines, false, true);
    }
};
