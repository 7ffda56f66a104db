#pragma once
// The deal ticker object (type 107): today's deals of its account's
// session, newest first, through a deal filter over its instruments.
// It redraws when the session reports a deal.

#include "features/ticker/TickerInterestBase.h"
#include "session/ServerSubscriber.h"

class CDealTickerInterest : public CTickerInterestBase, public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr const char* kClassTag = "CDealTickerInterest";

    CDealTickerInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col,
                        int32_t firstRow, int32_t lastRow, int32_t accountKey,
                        const CServerDetailsInterestFieldList& fields, const InstrumentList& instruments,
                        bool bottomOrder, const CSingleMessage& message);
    explicit CDealTickerInterest(CInterestContext* context);
    CDealTickerInterest(const CDealTickerInterest& other);
    ~CDealTickerInterest() override;

    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CDealTickerInterest>(*this); }
    void GetName(std::wstring& name) const override { name = CInterestEditData::kDealTickerText; }
    CInterestEditData MakeEditData() const override { return CInterestEditData(*this); }

    bool OnDeal(Zentry::ServerConnection::COrdoSession& session,
                const std::shared_ptr<const CDealConfirmAction>& action) override;

protected:
    const char* GetRecordTag() const override { return kClassTag; }
    void AppendLines(std::vector<std::unique_ptr<CTickerLine>>& lines) const override;

private:
    void Subscribe();
    bool m_subscribed = false;
};
