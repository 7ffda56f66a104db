#include "actions/ActionResultFactory.h"

CActionResultFactory& CActionResultFactory::Get()
{
    static CActionResultFactory factory;
    return factory;
}

void CActionResultFactory::Register(const GUID& typeId, CMultiActionResult::CResultDataCreator creator)
{
    if (!m_creators.emplace(typeId, creator).second)
        throw CMultiActionResult::XRegistered();
}

void CActionResultFactory::Register(CMultiActionResult::CResultDataCreator creator)
{
    const GUID typeId = creator()->GetTypeId();
    Register(typeId, creator);
}

std::unique_ptr<CMultiActionResult::CResultData> CActionResultFactory::Create(const GUID& typeId) const
{
    const auto found = m_creators.find(typeId);
    if (found == m_creators.end() || !found->second)
        return nullptr;
    return found->second();
}

void CMultiActionResult::RegisterResultType(const GUID& typeId, CResultDataCreator creator)
{
    CActionResultFactory::Get().Register(typeId, creator);
}
