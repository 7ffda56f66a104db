#include "packages/MarketEventActionFactory.h"

#include "packages/MarketEventActions.h"

namespace
{
template <typename Action> std::unique_ptr<CMarketEventAction> MakeEmptyMarketEventAction()
{
    return std::make_unique<Action>();
}

template <typename Action> void RegisterMarketEventAction(CMarketEventActionFactory& factory)
{
    factory.Register(Action::TypeDescriptor(), &MakeEmptyMarketEventAction<Action>);
}
}

CMarketEventActionFactory& CMarketEventActionFactory::Instance()
{
    static CMarketEventActionFactory factory;
    return factory;
}

void CMarketEventActionFactory::Register(const std::wstring& typeDescriptor, CCreator creator)
{
    m_creators[typeDescriptor] = creator;
}

bool CMarketEventActionFactory::IsRegistered(const std::wstring& typeDescriptor) const
{
    return m_creators.count(typeDescriptor) != 0;
}

std::unique_ptr<CMarketEventAction> CMarketEventActionFactory::Create(const std::wstring& typeDescriptor) const
{
    const auto found = m_creators.find(typeDescriptor);
    if (found == m_creators.end() || !found->second)
        throw XCreationError(L"Not Registered");
    return found->second();
}

void RegisterMarketEventActions(CMarketEventActionFactory& factory)
{
    RegisterMarketEventAction<CSendMessageAction>(factory);
    RegisterMarketEventAction<CSetInstrumentStatusAction>(factory);
    RegisterMarketEventAction<CNewDayAction>(factory);
    RegisterMarketEventAction<CSetOverriddenStatusAction>(factory);
    RegisterMarketEventAction<CPriceAction>(factory);
    RegisterMarketEventAction<CStartAuctionAction>(factory);
    RegisterMarketEventAction<CRevertAction>(factory);
    RegisterMarketEventAction<CTransitionSessionAction>(factory);
    RegisterMarketEventAction<CSetAuctionInProgressAction>(factory);
}
