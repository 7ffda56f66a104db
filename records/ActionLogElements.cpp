#include "records/ActionLogElements.h"

#include "records/ActionTarget.h"
#include "records/IDAndLocatorResolutionDB.h"
#include "records/InstLocator.h"

const wchar_t* GetBidAskName(int32_t side) noexcept
{
    switch (side)
    {
    case 0:
        return L"<Undefined Bid/Ask Value>";
    case 1:
        return L"Bid";
    case 2:
        return L"Ask";
    case 3:
        return L"Bid|Ask";
    default:
        return L"<Unknown Bid/Ask Value>";
    }
}

std::unique_ptr<CXMLDataFormat::CXMLTag> CreateInstructedByElement(const CActionTarget& target)
{
    auto tag = std::make_unique<CXMLDataFormat::CXMLTag>(L"INSTRUCTEDBY", 0);
    tag->SetIntAttribute(L"BrokerCompanyID", target.GetBrokerCompanyId());
    tag->SetIntAttribute(L"CompanyID", target.GetCompanyId());
    tag->SetIntAttribute(L"UserID", target.GetUserId());
    if (target.HasAccount())
        tag->SetIntAttribute(L"AccountID", target.GetAccountId());
    tag->SetIntAttribute(L"PerformedByUserID", target.GetPerformedByUserId());
    return tag;
}

std::unique_ptr<CXMLDataFormat::CXMLTag> CreateInstrumentElement(const CInstLocator& instrument,
                                                                 const CIDAndLocatorResolutionDB& resolver)
{
    auto tag = std::make_unique<CXMLDataFormat::CXMLTag>(L"INSTRUMENT", 0);
    tag->SetUIntAttribute(L"ID", instrument.GetInstrumentId());
    tag->SetUIntAttribute(L"FirstSeqID", instrument.GetFirstSequenceId());
    tag->SetUIntAttribute(L"FirstSeqItemID", instrument.GetFirstItemId());
    tag->SetUIntAttribute(L"SecondSeqID", instrument.GetSecondSequenceId());
    tag->SetUIntAttribute(L"SecondSeqItemID", instrument.GetSecondItemId());
    tag->SetText(resolver.GetInstrumentName(instrument));
    return tag;
}
