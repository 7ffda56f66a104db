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
    // A double click (the activation the Enter key also gives) on a deal's
    // line opens the deal's investigation window.
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                           gridmodel::CGXGridCore* view) override;
    // The deal an item shows, or null.
    std::shared_ptr<const CDealRecord> GetItemDeal(uint32_t item) const;

    static constexpr uint32_t kActivateCommand = static_cast<uint32_t>(-1);

protected:
    const char* GetRecordTag() const override { return kClassTag; }
    void AppendLines(std::vector<std::unique_ptr<CTickerLine>>& lines) const override;

private:
    void Subscribe();
    bool m_subscribed = false;
};
