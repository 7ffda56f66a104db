#include "settings/ConnectedPermissions.h"

#include <algorithm>

#include "staticdata/tradingdb/CheckPermissions.h"

CConnectedPermissions& CConnectedPermissions::Instance()
{
    static CConnectedPermissions instance;
    return instance;
}

void CConnectedPermissions::Add(ICheckPermissions& permissions)
{
    m_permissions.push_back(&permissions);
}

void CConnectedPermissions::Remove(const ICheckPermissions& permissions)
{
    std::erase(m_permissions, &permissions);
}

bool CConnectedPermissions::AllGrant(int32_t right, int32_t level) const
{
    if (m_permissions.empty())
        return false;
    return std::all_of(m_permissions.begin(), m_permissions.end(),
                       [right, level](const ICheckPermissions* entry) { return entry->HasUserRight(right, level); });
}
