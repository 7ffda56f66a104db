#include "trading/confirmation/ManualDealPreparation.h"

#include "packages/CompanyAccounts.h"
#include "packages/ServerInfoRecord.h"
#include "packages/UserRecord.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/DealRecord.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/deals/ZentryManualDealAccessibility.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/priceentry/DefaultsData.h"

namespace
{
constexpr int32_t kTradingAccountsRight = 24;
// Server information flags that settle a trader's broker company.
constexpr uint32_t kServerRoutesThroughBrokers = 0x2;
constexpr uint32_t kServerIsGateway = 0x4;
// The broker-company permission a usable broker company passes.
constexpr uint32_t kBrokerCompanyMask = 0x12;

bool IsBrokerUser(uint8_t type)
{
    return type == 1 || type == 5;
}

bool IsTraderUser(uint8_t type)
{
    return type == 2 || type == 6;
}

// Ids above 0 and the two special company ids name a company.
bool IsValidCompanyId(int32_t id)
{
    return id > 0 || id == -10 || id == -11;
}

bool HoldsTradingAccounts(const CClientTradingDB& database)
{
    return database.GetPermissions().HasUserRight(kTradingAccountsRight, 2);
}
}

std::optional<int32_t> FindSingleBrokerCompany(const CClientTradingDB& database)
{
    std::optional<int32_t> found;
    for (const auto& [id, company] : database.GetCompanies())
    {
        if (!company || !(company->GetFlags() & 0x2) ||
            !database.GetPermissions().HasCompanyPermission(id, 2, kBrokerCompanyMask))
            continue;
        if (found)
            return std::nullopt;
        found = id;
    }
    return found;
}

bool MayChooseBrokerCompany(const CClientTradingDB& database)
{
    return IsBrokerUser(database.GetOwnUserRecord().GetUserType()) && database.CountPermittedBrokerCompanies() >= 2;
}

bool InitialiseManualDeal(const CManualDealContext& context, const CClientTradingDB& database,
                          const CInstLocator& locator, CDealRecord& deal, int32_t side, uint32_t& options,
                          bool applyAttributeDefaults)
{
    const CInstrumentPropertiesTree& properties = database.GetInstrumentProperties().GetOwnTree();
    const Zentry::CZentryManualDealAccessibility accessibility(database.GetPermissions(), properties, database);
    if (accessibility.GetAction(locator) == CommonManualDealUtils::ManualDealNotOffered)
        return false;

    const CInstCollection& instruments = database.GetInstCollection();
    std::wstring unit;
    if (!instruments.GetUnitName(locator, unit))
        return false;
    std::wstring name;
    instruments.GetLocatorName(locator, name);
    deal.SetInstLocator(locator);
    deal.SetInstrumentName(name);

    if (context.defaultSide == 1 || context.defaultSide == 2)
        deal.SetSide(context.defaultSide);
    else
    {
        if (side != 1 && side != 2)
        {
            side = 1;
            options |= ManualDealSideDefaulted;
        }
        deal.SetSideAndPrice(side, {});
    }
    options |= ManualDealInstrumentSet;

    const CUserRecord& user = database.GetOwnUserRecord();
    const uint8_t type = user.GetUserType();
    const int32_t companyId = user.GetCompanyId();
    const std::wstring companyName = database.GetCompanyName(companyId);
    const std::wstring userName = database.GetUserName(user.GetUserId());
    const bool tradingAccounts = HoldsTradingAccounts(database);
    if (IsBrokerUser(type))
    {
        for (CDealParty* party : {&deal.GetInitiator(), &deal.GetAggressor()})
        {
            party->SetBroker(companyId, companyName);
            party->SetUser(user.GetUserId(), userName);
        }
        if (database.CountPermittedBrokerCompanies() <= 1)
            options |= ManualDealBrokerCompanySettled;
    }
    else if (IsTraderUser(type))
    {
        const uint32_t serverFlags = database.GetServerInfo().GetServerFlags();
        std::optional<int32_t> brokerCompany;
        if ((serverFlags & kServerIsGateway) || database.CountPermittedBrokerCompanies() == 1)
        {
            // The database's default broker, the one its price-format
            // associations fall back to.
            brokerCompany = database.GetBPFAssociations().GetDefaultBrokerId();
            options |= ManualDealBrokerCompanySettled;
        }
        else if (serverFlags & kServerRoutesThroughBrokers)
        {
            brokerCompany = FindSingleBrokerCompany(database);
            if (brokerCompany)
                options |= ManualDealBrokerCompanySettled;
        }
        if (brokerCompany && IsValidCompanyId(*brokerCompany))
        {
            const std::wstring brokerName = database.GetCompanyName(*brokerCompany);
            deal.GetInitiator().SetBroker(*brokerCompany, brokerName);
            deal.GetAggressor().SetBroker(*brokerCompany, brokerName);
        }
        deal.GetInitiator().SetCompany(companyId, companyName);
        deal.GetInitiator().SetTrader(user.GetUserId(), userName);
        if (tradingAccounts && context.favouriteAccounts && !context.favouriteAccounts->empty())
        {
            const int32_t first = context.favouriteAccounts->front();
            std::wstring accountName;
            if (TrAcc::FindAccountName(database.GetCompanyAccounts(), companyId, CAccountId(first), accountName))
            {
                deal.GetInitiator().AccountId = first;
                deal.GetInitiator().AccountName = accountName;
            }
        }
        options |= ManualDealCompanySettled | ManualDealTraderSettled;
    }

    InstrumentProperties::CQuantity quantity = properties.GetDefaultQuantity(locator, false);
    if (context.defaultQuantity)
        quantity = *context.defaultQuantity;
    deal.SetQuantityAndUnit(
        Quintrel_Numeric::CPrecisionDouble(quantity.ToDouble(), properties.GetQuantityDisplayFormat(locator).maxDecimals),
        unit);

    const PrcFmt::CDataTypeDefCollection& formats = properties.GetPriceFormats(locator);
    PrcFmt::CAttribValsCollection values(formats, false);
    formats.MakeAllDefaultValues(values);
    if (applyAttributeDefaults && context.applyAttributeDefaults)
    {
        std::wstring message;
        if (!context.applyAttributeDefaults(values, deal.GetSide() == 1 ? 1 : 2, message) && !message.empty())
            platform::MessageBox(message, L"Error", platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL);
    }
    deal.SetAttributeValues(values);

    if (!tradingAccounts)
        options |= ManualDealNoTradingAccounts;
    options |= ManualDealPrepared;
    return true;
}

bool InitialiseManualDeal(Zentry::ServerConnection::COrdoSession* session, const CClientTradingDB& database,
                          const CInstLocator& locator, CDealRecord& deal, int32_t side, uint32_t& options,
                          bool applyAttributeDefaults)
{
    CManualDealContext context;
    context.defaultSide = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetManualDealDefaultSide();
    if (session)
    {
        if (const auto* account = dynamic_cast<const IFavouritesAccount*>(&session->GetAccount()))
            if (const CFavouriteSelectionManager* selection = FindFavouriteSelection(*account))
                context.favouriteAccounts = &selection->GetTradingAccounts().GetIds();
        CDefaultValues defaults;
        CDefaultsData::Instance().GetEffectiveDefaults(MakeDefaultsKey(DefaultsAccountOf(*session), locator),
                                                       defaults);
        context.defaultQuantity = defaults.manualDealQuantity;
        context.applyAttributeDefaults = [session](PrcFmt::CAttribValsCollection& values, int32_t dealSide,
                                                   std::wstring& message) {
            return CAttributesDefaults::Instance().Apply(*session, dealSide, values, message, 0);
        };
    }
    return InitialiseManualDeal(context, database, locator, deal, side, options, applyAttributeDefaults);
}
