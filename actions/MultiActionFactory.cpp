#include "actions/MultiActionFactory.h"

#include "actions/UnknownAction.h"
#include "records/BlobField.h"

namespace CoreActionTypes
{
bool CUnknownAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    return section.IsValid();
}

CMultiActionFactory& CMultiActionFactory::Get()
{
    static CMultiActionFactory factory;
    return factory;
}

void CMultiActionFactory::Register(ActionTypeCode typeCode, ActionCreator creator)
{
    if (!m_creators.emplace(typeCode, creator).second)
        throw XAlreadyRegistered();
}

std::unique_ptr<CBaseAction> CMultiActionFactory::Create(ActionTypeCode typeCode, CBlobField& blob) const
{
    std::unique_ptr<CBaseAction> action;
    const auto found = m_creators.find(typeCode);
    if (found == m_creators.end())
        action = std::make_unique<CUnknownAction>(typeCode);
    else if (found->second)
        action = found->second();
    if (!action || !action->Deserialise(blob))
        return nullptr;
    return action;
}
}
