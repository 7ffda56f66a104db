#pragma once
// The summary of the deals in an instrument, pushed by the server.

#include "actions/ActionVisitorImpl.h"
#include "actions/DealSummary.h"
#include "actions/SummaryAction.h"

class CDealSummaryAction : public CActionVisitorImpl<CDealSummaryAction, CSummaryAction<CDealSummary>>
{
public:
    static constexpr ActionTypeCode kTypeCode = 9;

    CDealSummaryAction() : CActionVisitorImpl(kTypeCode) {}
    CDealSummaryAction(const CDealSummaryAction&) = default;

    const wchar_t* GetName() const override { return L"Deal Summary"; }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override
    {
        return std::make_unique<CDealSummaryAction>(*this);
    }
};
