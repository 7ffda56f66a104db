#pragma once
// A session's permissions that grant design mode (right 21 at level 2) or
// not, and nothing else.

#include "staticdata/tradingdb/CheckPermissions.h"

namespace testsupport
{
class DesignRightStandIn : public ICheckPermissions
{
public:
    explicit DesignRightStandIn(bool grantsDesign) : m_grantsDesign(grantsDesign) {}
    bool HasUserRight(int32_t right, int32_t level) const override
    {
        return m_grantsDesign && right == 21 && level == 2;
    }
    bool HasInstrumentPermission(const CInstLocator&, uint32_t) const override { return false; }
    bool HasCompanyPermission(int32_t, uint8_t, uint32_t) const override { return false; }
    bool HasUserPermission(int32_t, uint32_t) const override { return false; }
    bool CheckTradePermissions(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t) const override
    {
        return false;
    }
    bool CheckTradePermissionsEx(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t, int32_t&) const override
    {
        return false;
    }

private:
    bool m_grantsDesign;
};
}
