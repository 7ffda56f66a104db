// Who may see and change market events, by the user rights the permission
// checker grants, and the texts of the server's result codes.

#include "staticdata/tradingdb/CheckPermissions.h"
#include "staticdata/tradingdb/MarketEventManager.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
class RightsOnly : public ICheckPermissions
{
public:
    explicit RightsOnly(std::set<std::pair<int32_t, int32_t>> rights) : m_rights(std::move(rights)) {}
    bool HasUserRight(int32_t right, int32_t level) const override { return m_rights.count({right, level}) != 0; }
    bool HasInstrumentPermission(const CInstLocator&, uint32_t) const override { return false; }
    bool HasCompanyPermission(int32_t, uint8_t, uint32_t) const override { return false; }
    bool HasUserPermission(int32_t, uint32_t) const override { return false; }
    bool CheckTradePermissions(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t) const override { return false; }
    bool CheckTradePermissionsEx(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t, int32_t&) const override
    {
        return false;
    }

private:
    std::set<std::pair<int32_t, int32_t>> m_rights;
};
}

TEST(MarketEventManagerTest, RightsToViewAndEdit)
{
    struct Case
    {
        std::set<std::pair<int32_t, int32_t>> rights;
        bool view;
        bool edit;
    };
    const Case cases[] = {
        {{{33, 1}}, true, false},
        {{{34, 1}}, true, true},
        {{{33, 1}, {34, 1}}, true, true},
        {{{33, 2}, {34, 2}}, false, false},
        {{}, false, false},
    };
    for (const Case& c : cases)
    {
        const RightsOnly permissions(c.rights);
        EXPECT_EQ(c.view, CMarketEventManager::CanViewMarketEvents(permissions));
        EXPECT_EQ(c.edit, CMarketEventManager::CanEditMarketEvents(permissions));
    }
    std::wstring text;
    CMarketEventManager::GetResultText(209, text);
    EXPECT_EQ(L"A pop-up menu market event already exists with that name", text);
    EXPECT_EQ(std::wstring(L"Unknown Fatal Error"), CMarketEventManager::GetResultText(212));
}
