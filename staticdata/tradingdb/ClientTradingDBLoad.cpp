// The load of a trading database: the named queries of the static data, in a
// fixed order, for the parts a mask names and the server's version supports.

#include "staticdata/tradingdb/ClientTradingDB.h"

#include "foundation/WriteLocker.h"
#include "packages/BPFAssociationCommand.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/StaticDataLists.h"
#include "packages/TSCommand.h"
#include "packages/TradingStaticDataLists.h"
#include "session/ClientConnectionMgr.h"
#include "staticdata/tradingdb/InstrumentsLoad.h"

namespace
{
constexpr uint32_t kTimeoutMs = 120000;
// The large lists.
constexpr uint32_t kLongTimeoutMs = 360000;

// The parts a server before a version word does not have.
struct CMinimumVersion
{
    uint32_t part;
    uint32_t version;
};
constexpr CMinimumVersion kMinimumVersions[] = {
    {CClientTradingDB::LoadServerInterestFields, 0x08030000},
    {CClientTradingDB::LoadCompanyAccounts, 0x08050000},
    {CClientTradingDB::LoadInstrumentStatus, 0x08050008},
    {CClientTradingDB::LoadBPFAssociations, 0x08070000},
};

constexpr const wchar_t* kConnectionFailed = L"Could not retrieve client data; connection failed.";
constexpr const wchar_t* kNoServerInfo = L"Could not retrieve information about the remote server.";

// The received package of a kind, or null.
template <typename T> T* FirstResult(CStaticDataReply& reply)
{
    return reply.results.empty() ? nullptr : dynamic_cast<T*>(reply.results.front().get());
}
}

class CClientTradingDB::CLoad
{
public:
    CLoad(CClientTradingDB& database, uint32_t mask, IStaticDataQuerier& querier, std::wstring& error)
        : m_db(database), m_requested(mask), m_mask(mask), m_querier(querier), m_error(error)
    {
    }

    bool Run()
    {
        m_error.clear();
        if (!DetermineServerVersion())
            return false;
        MaskFeaturesByServerVersion();
        m_error.clear();
        return Step(LoadServerTime, &CLoad::LoadServerTimeDifference) &&
               Step(LoadCompanies | LoadCompaniesSecondForm, &CLoad::LoadCompanyRecords) &&
               Step(LoadUsers, &CLoad::LoadUserRecords) && Step(LoadPriceFormats, &CLoad::LoadPriceFormatRecords) &&
               Step(LoadInstruments, &CLoad::LoadInstrumentCollection) &&
               Step(LoadPermissions, &CLoad::LoadPermissionsManager) && Step(LoadOwnUser, &CLoad::LoadOwnUserRecord) &&
               Step(LoadCompanyAccounts, &CLoad::LoadAccounts) &&
               Step(LoadInstrumentStatus, &CLoad::LoadInstrumentStates) &&
               Step(LoadServerInterestFields, &CLoad::LoadServerInterests) && LoadServerGroup() &&
               Step(LoadInstrumentProperties, &CLoad::LoadOwnProperties) &&
               Step(LoadEngineInstances, &CLoad::LoadEngines) && Step(LoadDialogLogo, &CLoad::LoadLogo) &&
               Step(LoadPriceSorters, &CLoad::LoadSorters) && Step(LoadAliasBundles, &CLoad::LoadAliases) &&
               Step(LoadSeriesOfSessions, &CLoad::LoadSeries) &&
               Step(LoadUpgradePackages, &CLoad::LoadUpgrades) &&
               Step(LoadPermissionGroups, &CLoad::LoadGroups) &&
               Step(LoadBPFAssociations, &CLoad::LoadAssociations);
    }

private:
    // Runs the step when the working mask names one of its parts.
    bool Step(uint32_t parts, bool (CLoad::*step)()) { return (m_mask & parts) == 0 || (this->*step)(); }

    bool Fail(const wchar_t* message)
    {
        m_error = message;
        return false;
    }

    void Query(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey kind, uint32_t timeoutMs,
               IStaticDataQuerier::EResults results, CStaticDataReply& reply)
    {
        reply = CStaticDataReply();
        m_querier.Query(request, kind, timeoutMs, results, reply);
    }

    // A named command with its first integer argument.
    static CorePackageTypes::CTSCommand Command(const wchar_t* text, int32_t firstInteger = 0)
    {
        CorePackageTypes::CTSCommand command(text);
        command.IntegerArgs[0] = firstInteger;
        return command;
    }

    // A query that demands one result: the reply when it executed ok with
    // its result.
    bool QueryOne(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey kind, uint32_t timeoutMs,
                  CStaticDataReply& reply)
    {
        Query(request, kind, timeoutMs, IStaticDataQuerier::EResults::One, reply);
        return reply.ExecutedOk() && !reply.results.empty() && reply.results.front();
    }

    // Success only with "executed ok"; otherwise the error is the refusing
    // handshake's text, or the connection's failure when no handshake came.
    bool RunAndReport(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey kind, uint32_t timeoutMs,
                      IStaticDataQuerier::EResults results, CStaticDataReply& reply)
    {
        Query(request, kind, timeoutMs, results, reply);
        if (reply.ExecutedOk())
            return true;
        m_error = reply.ran && reply.hasHandshake ? reply.handshakeText : std::wstring(kConnectionFailed);
        return false;
    }

    // The one record of a named query, copied into the member.
    template <typename T> bool FetchOne(const wchar_t* text, std::unique_ptr<T>& member)
    {
        CorePackageTypes::CTSCommand command = Command(text);
        CStaticDataReply reply;
        if (!QueryOne(command, T::Key(), kTimeoutMs, reply))
            return false;
        const T* record = FirstResult<T>(reply);
        if (!record)
            return false;
        member = std::make_unique<T>(*record);
        return true;
    }

    bool DetermineServerVersion()
    {
        CVersionTriple version;
        try
        {
            if (m_querier.GetLoginServerVersion(version) && version.word != 0)
            {
                m_db.m_serverVersion = version;
                return true;
            }
        }
        catch (const ClientConnection::XBadConnector&)
        {
            return Fail(L"A valid connector was not found.");
        }
        if (m_db.m_serverInfo->GetServerVersion() == 0)
        {
            if (!FetchOne(L"GET SERVER INFO", m_db.m_serverInfo))
                return Fail(kNoServerInfo);
            // Loaded already: the server group does not ask again.
            m_mask &= ~static_cast<uint32_t>(LoadServerInfo);
        }
        const ServerInfoPackages::CServerInfoRecord& info = *m_db.m_serverInfo;
        m_db.m_serverVersion = {info.GetVersionPart1(), info.GetServerVersion(), info.GetVersionPart3()};
        return true;
    }

    void MaskFeaturesByServerVersion()
    {
        for (const CMinimumVersion& minimum : kMinimumVersions)
            if (m_db.m_serverVersion.word < minimum.version)
                m_mask &= ~minimum.part;
    }

    bool LoadServerTimeDifference()
    {
        return m_db.QueryServerTimeDifference(m_querier) || Fail(L"Failed to retrieve server time difference.");
    }

    bool LoadCompanyRecords()
    {
        CorePackageTypes::CTSCommand command = Command(L"GET COMPANIES", (m_mask & LoadCompanies) ? 0 : 1);
        CStaticDataReply reply;
        if (!RunAndReport(command, CCompanyRecord::Key(), kLongTimeoutMs, IStaticDataQuerier::EResults::Many, reply))
            return false;
        CCompanyStorage companies;
        for (const auto& package : reply.results)
            if (const auto* company = dynamic_cast<const CCompanyRecord*>(package.get()))
                companies.Add(std::make_unique<CCompanyRecord>(*company));
        m_db.m_companies.swap(companies);
        m_db.SetOwnCompanyId();
        return true;
    }

    bool LoadUserRecords()
    {
        CorePackageTypes::CTSCommand command = Command(L"GET USERS");
        CStaticDataReply reply;
        if (!RunAndReport(command, CUserRecord::Key(), kLongTimeoutMs, IStaticDataQuerier::EResults::Many, reply))
            return false;
        CUserStorage users;
        for (const auto& package : reply.results)
            if (const auto* user = dynamic_cast<const CUserRecord*>(package.get()))
                users.Add(std::make_unique<CUserRecord>(*user));
        m_db.m_users.swap(users);
        return true;
    }

    bool LoadPriceFormatRecords()
    {
        CorePackageTypes::CTSCommand command = Command(L"GET PRICE FORMAT RECORDS");
        CStaticDataReply reply;
        auto* formats = QueryOne(command, CPriceFormatListPackage::Key(), kTimeoutMs, reply)
                            ? FirstResult<CPriceFormatListPackage>(reply)
                            : nullptr;
        if (!formats)
            return Fail(L"Failed to retrieve Price Format records.");
        for (auto& format : formats->GetRecords())
            if (format)
            {
                const int32_t id = format->GetFormatId();
                m_db.m_priceFormats.emplace(id, std::move(format));
            }
        return true;
    }

    bool LoadInstrumentCollection()
    {
        if (!::LoadInstruments(m_querier, m_db.m_collection, m_error))
            return false;
        // Servers without association lists: the instruments' own settings
        // stand for the own company.
        if ((m_requested & LoadBPFAssociations) && !(m_mask & LoadBPFAssociations))
            FillDefaultAssociations(m_db.m_bpfAssociations, m_db.m_collection, m_db.m_ownCompanyId);
        return true;
    }

    bool LoadPermissionsManager()
    {
        CorePackageTypes::CTSCommand command = Command(L"GET PERMISSIONS");
        CStaticDataReply reply;
        const auto* list = QueryOne(command, CPermissionsListPackage::Key(), kLongTimeoutMs, reply)
                               ? FirstResult<CPermissionsListPackage>(reply)
                               : nullptr;
        if (!list || list->GetRecords().size() != 1 || !list->GetRecords().front())
            return Fail(L"Failed to retrieve user's Permissions");
        CPermissionsMgr& permissions = m_db.m_permissions;
        permissions = *list->GetRecords().front();
        permissions.SetInstCollection(&m_db.m_collection);
        permissions.SetUsers(&m_db.m_users);
        permissions.SetCompanies(&m_db.m_companies);
        // A record for an instrument the collection does not know is
        // dropped; the rest stand.
        permissions.BuildInstrumentTree();
        return true;
    }

    bool LoadOwnUserRecord()
    {
        return FetchOne(L"GET MY USERREC", m_db.m_ownUser) ||
               Fail(L"Could not retrieve records for the locally logged-on user.");
    }

    bool LoadAccounts()
    {
        CorePackageTypes::CTSCommand command = Command(L"GET ACCOUNTS");
        CStaticDataReply reply;
        if (QueryOne(command, CCompanyAccountsListPackage::Key(), kTimeoutMs, reply))
        {
            if (auto* accounts = FirstResult<CCompanyAccountsListPackage>(reply))
                for (auto& company : accounts->GetRecords())
                    if (company)
                    {
                        const int32_t id = company->GetCompanyId();
                        m_db.m_companyAccounts.emplace(id, std::move(company));
                    }
            return true;
        }
        // A server without accounts answers "executed ok" alone.
        return (reply.ExecutedOk() && reply.results.empty()) || Fail(L"Could not get Company Trading Accounts");
    }

    bool LoadInstrumentStates()
    {
        CGetInstrumentStatusPackage request;
        CStaticDataReply reply;
        const auto* states = QueryOne(request, CInstrumentStatusPackage::Key(), kTimeoutMs, reply)
                                 ? FirstResult<CInstrumentStatusPackage>(reply)
                                 : nullptr;
        if (!states)
            return Fail(L"Failed to get Instrument Status");
        m_db.ReplaceInstrumentStates(*states);
        return true;
    }

    // Every record of a collecting query of interest fields goes through the
    // database's own rule; their results do not count.
    bool LoadInterestFields(const wchar_t* text, const wchar_t* failure)
    {
        CorePackageTypes::CTSCommand command = Command(text);
        CStaticDataReply reply;
        Query(command, CServerInterestFields::Key(), kLongTimeoutMs, IStaticDataQuerier::EResults::Many, reply);
        if (!reply.ExecutedOk())
            return Fail(failure);
        for (const auto& package : reply.results)
            if (const auto* fields = dynamic_cast<const CServerInterestFields*>(package.get()))
                m_db.ApplyServerInterestFields(*fields);
        return true;
    }

    bool LoadServerInterests()
    {
        return LoadInterestFields(L"GET SERVER INTEREST FIELDS", L"Failed to get Server Interests");
    }

    // The server's information, and what servers with exchange-gateway
    // connections have beside it; only when the caller asked for it.
    bool LoadServerGroup()
    {
        if (!(m_requested & LoadServerInfo))
            return true;
        if ((m_mask & LoadServerInfo) && !FetchOne(L"GET SERVER INFO", m_db.m_serverInfo))
            return Fail(kNoServerInfo);
        if (!m_db.m_serverInfo->HasUpstreamGateways())
            return true;
        return Step(LoadGatewayStrings, &CLoad::LoadOstraStrings) &&
               Step(LoadInstrumentProperties, &CLoad::LoadForeignProperties) &&
               Step(LoadUpstreamStatuses, &CLoad::LoadUpstreamStatus);
    }

    bool LoadOstraStrings()
    {
        m_db.m_gatewayStrings.clear();
        CorePackageTypes::CTSCommand command = Command(L"GET ALL OSTRA STRINGS");
        CStaticDataReply reply;
        Query(command, COstraStringLookupListPackage::Key(), kTimeoutMs, IStaticDataQuerier::EResults::Many, reply);
        if (!reply.ExecutedOk())
            return Fail(L"Could not retrieve Varnex mappings");
        for (const auto& package : reply.results)
            if (const auto* list = dynamic_cast<const COstraStringLookupListPackage*>(package.get()))
                for (const auto& lookup : list->GetRecords())
                    if (lookup)
                        m_db.m_gatewayStrings.emplace(lookup->GetKey(), lookup->Clone());
        return true;
    }

    // The property command a named query answers, or null.
    const InstrumentProperties::CCommand* QueryProperties(const wchar_t* text, CStaticDataReply& reply)
    {
        CorePackageTypes::CTSCommand command = Command(text);
        return QueryOne(command, InstrumentProperties::CCommand::Key(), kTimeoutMs, reply)
                   ? FirstResult<InstrumentProperties::CCommand>(reply)
                   : nullptr;
    }

    bool LoadForeignProperties()
    {
        CStaticDataReply reply;
        const auto* command = QueryProperties(L"GET FOREIGN INSTRUMENT PROPERTIES", reply);
        return (command && m_db.m_instrumentProperties.UpdateForeignProperties(command->Records)) ||
               Fail(L"Duplicate foreign instrument properties");
    }

    bool LoadOwnProperties()
    {
        CStaticDataReply reply;
        const auto* command = QueryProperties(L"GET ALL INSTRUMENT PROPERTIES", reply);
        return (command && m_db.m_instrumentProperties.ReplaceOwnRecords(command->Records, command->VersionGuid)) ||
               Fail(L"An error occurred whilst retrieving the instrument properties.");
    }

    bool LoadUpstreamStatus()
    {
        return LoadInterestFields(L"GET ALL UPSTREAM STATUS", L"Could not query upstream statuses");
    }

    bool LoadEngines()
    {
        const bool complete = (m_mask & LoadCompleteEngineSet) != 0;
        CorePackageTypes::CTSCommand command = Command(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", complete ? 0 : 1);
        CStaticDataReply reply;
        auto* engines = QueryOne(command, CEngineInstanceListPackage::Key(), kTimeoutMs, reply)
                            ? FirstResult<CEngineInstanceListPackage>(reply)
                            : nullptr;
        // A failure has no message of its own.
        if (!engines)
            return false;
        m_db.m_completeEngineSet = complete;
        m_db.m_engineInstances.swap(engines->GetRecords());
        return true;
    }

    bool LoadLogo()
    {
        // Without a logo the dialogs show none; the load goes on.
        FetchOne(L"GET DIALOG LOGO", m_db.m_dialogLogo);
        return true;
    }

    bool LoadSorters()
    {
        return m_db.m_priceSorters.Load(m_querier) ||
               Fail(L"An error occurred whilst attempting to retrieve the Price Sorters");
    }

    bool LoadAliases()
    {
        return m_db.m_aliases.Load(m_querier) ||
               Fail(L"An error occurred whilst attempting to retrieve the Alias Bundles");
    }

    bool LoadSeries()
    {
        CorePackageTypes::CTSCommand command = Command(L"GET ALL SOS");
        CStaticDataReply reply;
        auto* series = QueryOne(command, CSeriesOfSessionsListPackage::Key(), kTimeoutMs, reply)
                           ? FirstResult<CSeriesOfSessionsListPackage>(reply)
                           : nullptr;
        if (!series)
            return Fail(L"Could not retrieve Series Of Sessions");
        Locking::CWriteLocker<Locking::CReadWriteLock> writing(m_db.m_seriesOfSessions.lock);
        m_db.m_seriesOfSessions.series.AssignFrom(series->GetRecords());
        return true;
    }

    bool LoadUpgrades()
    {
        CorePackageTypes::CTSCommand command = Command(L"GET UPGRADE PACKAGES");
        CStaticDataReply reply;
        if (QueryOne(command, CUpgradePackageListPackage::Key(), kTimeoutMs, reply))
        {
            if (auto* upgrades = FirstResult<CUpgradePackageListPackage>(reply))
                for (auto& upgrade : upgrades->GetRecords())
                    if (upgrade)
                    {
                        const int32_t id = upgrade->GetId();
                        m_db.m_upgradePackages.emplace(id, std::move(upgrade));
                    }
            return true;
        }
        const bool nothingToUpgrade = reply.ran && reply.hasHandshake && reply.results.empty() &&
                                      (reply.handshakeId == CStaticDataReply::kExecutedOk || reply.handshakeId == 10);
        return nothingToUpgrade || Fail(L"Could not get Upgrade Packages");
    }

    bool LoadGroups()
    {
        CorePackageTypes::CTSCommand command = Command(L"DO GROUP ACTION", 1);
        CStaticDataReply reply;
        auto* groups = QueryOne(command, CGroupListPackage::Key(), kTimeoutMs, reply)
                           ? FirstResult<CGroupListPackage>(reply)
                           : nullptr;
        if (!groups)
            return Fail(L"Could not retrieve Permission Groups");
        m_db.m_permissionGroups.swap(groups->GetRecords());
        return true;
    }

    bool LoadAssociations()
    {
        CBPFAssociationCommand request;
        CStaticDataReply reply;
        const auto* associations =
            RunAndReport(request, CBPFAssociationListPackage::Key(), kTimeoutMs, IStaticDataQuerier::EResults::One,
                         reply)
                ? FirstResult<CBPFAssociationListPackage>(reply)
                : nullptr;
        if (!associations)
            return Fail(L"Could not retrieve Broker Price Format Associations");
        for (const auto& association : associations->GetRecords())
            if (association)
                m_db.m_bpfAssociations.Set(association->GetInstrumentId(), association->GetBrokerId(),
                                           association->GetPriceFormatId());
        m_db.m_bpfAssociations.SetDefaultBrokerId(m_db.m_ownCompanyId);
        return true;
    }

    CClientTradingDB& m_db;
    // The caller's mask, and the working mask the steps follow.
    const uint32_t m_requested;
    uint32_t m_mask;
    IStaticDataQuerier& m_querier;
    std::wstring& m_error;
};

bool CClientTradingDB::Load(uint32_t mask, IStaticDataQuerier& querier, std::wstring& error)
{
    m_generation.Bump();
    // A load (a session's start, or the reload a refused push asked for)
    // fails with what it cannot take; it never asks for another.
    CClientInstrumentPropertiesDB::CLoading loading(m_instrumentProperties);
    return CLoad(*this, mask, querier, error).Run();
}
