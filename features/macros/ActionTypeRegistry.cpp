#include "features/macros/ActionTypeRegistry.h"

namespace ZqMacro
{
void CActionTypeRegistry::Register(std::unique_ptr<CActionType> kind)
{
    const MacroActionTypeId id = kind->GetTypeId();
    if (m_kinds.count(id))
        throw XRegistered();
    m_kinds.emplace(id, std::move(kind));
}

const CActionType* CActionTypeRegistry::Find(MacroActionTypeId id) const
{
    auto found = m_kinds.find(id);
    return found == m_kinds.end() ? nullptr : found->second.get();
}
}
