#include "trading/dealentry/DealEntryBrokers.h"

#include "packages/CompanyRecord.h"
#include "records/InstLocator.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <QListWidget>

namespace
{
constexpr uint32_t kBrokerCompanyFlag = 0x2;
constexpr uint32_t kGatewayCompanyFlag = 0x4;
constexpr uint32_t kServerGateways = 0x4;
constexpr uint32_t kBrokerCompanyPermission = 0x12;
constexpr uint32_t kBrokerInstrumentPermission = 0x43;

// The logged-in user's effective permission on the instrument through the
// broker company holds 0x43.
bool MayUseBrokerCompany(const CPermissionsMgr& permissions, const CInstLocator& locator, int32_t brokerId)
{
    int32_t company = 0;
    int32_t user = 0;
    permissions.GetCompanyId(company);
    permissions.GetUserId(user);
    return (permissions.GetEffectiveMask(locator, brokerId, company, user) & kBrokerInstrumentPermission) ==
           kBrokerInstrumentPermission;
}
}

std::vector<CDealBrokerCompany> ListDealBrokerCompanies(const CClientTradingDB& database, const CInstLocator& locator)
{
    std::vector<CDealBrokerCompany> brokers;
    const CPermissionsMgr& permissions = database.GetPermissions();
    const bool gateways = (database.GetServerInfo().GetServerFlags() & kServerGateways) != 0;
    for (const auto& [id, company] : database.GetCompanies())
    {
        if (!company || (company->GetFlags() & kBrokerCompanyFlag) == 0 ||
            !permissions.HasCompanyPermission(id, 0x2, kBrokerCompanyPermission) ||
            !MayUseBrokerCompany(permissions, locator, id))
            continue;
        std::wstring mapped;
        if (gateways && (company->GetFlags() & kGatewayCompanyFlag) == 0 && !database.HasOstraString(id, locator, mapped))
            continue;
        brokers.push_back({id, database.GetCompanyName(id)});
    }
    return brokers;
}

bool FillDealBrokerList(QListWidget& list, const CClientTradingDB& database, const CInstLocator& locator)
{
    list.clear();
    for (const CDealBrokerCompany& broker : ListDealBrokerCompanies(database, locator))
    {
        auto* item = new QListWidgetItem(QString::fromStdWString(database.GetCompanyCode(broker.id)), &list);
        item->setData(Qt::UserRole, broker.id);
    }
    return list.count() > 0;
}
