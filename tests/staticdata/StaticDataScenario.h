#pragma once
// A small server's static data as the answers to the trading database's
// load queries: companies 1 and 6 (6 the user's own), users 7 and 8, price
// format 3, atomic instrument 10 and sequential 20 over sequence 3,
// permissions, instrument properties (own and of server 9), accounts, instrument states, interest fields, gateway strings,
// engines 1 and 2, a logo, sorter 4, alias bundle 5, series 2, an upgrade
// package, a permission group and an association. A test replaces or fails
// the answer of any query by its command (non-command requests are named
// "<3/90>" and "<3/106>").

#include "CollectionBuilders.h"
#include "InstrumentPropertiesTestSupport.h"

#include "packages/ImagePackage.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/ServerInfoRecord.h"
#include "packages/ServerInterestFields.h"
#include "packages/StaticDataLists.h"
#include "packages/TimeRecord.h"
#include "packages/TradingStaticDataLists.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/UserRights.h"
#include "staticdata/sorting/PriceSorter.h"
#include "tests/packages/PackageTesting.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace staticdatatest
{
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;

// The time record as the connection hands it over: read from its body, so
// stamped with the local UTC time of the read.
inline CPackagePtr ReceivedTimeRecord(const SYSTEMTIME& serverTime)
{
    CTimeRecord sent;
    sent.SetServerSystemTime(serverTime);
    CSerializerContainer serializers;
    const packagestest::Bytes body = packagestest::Encode(sent, serializers);
    auto received = AdoptPackage(new CTimeRecord());
    received->Deserialise(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
    return received;
}

inline CInstCollection ScenarioInstruments()
{
    CInstCollection collection(L"ORDO");
    collection.ResetIdCounters();
    testsupport::AddTo(collection, testsupport::MakeSequence(3, L"MONTHS", {{1, L"M1"}, {2, L"M2"}}));
    auto atomic = std::make_unique<CInstTypeAtomic>(10, L"A10", L"A10");
    atomic->SetAliasBundleId(5);
    testsupport::AddTo(collection, std::move(atomic));
    testsupport::AddTo(collection, testsupport::MakeSequential(20, L"S20", {{3, 0x300, 0}}));
    GUID revision;
    revision.Data1 = 1;
    collection.SetRevisionGuid(revision);
    return collection;
}

// Gives the permissions the mask on every instrument of the scenario (a
// manager is written with the records of its tree).
inline void PermitEveryInstrument(CPermissionsMgr& permissions, uint32_t mask)
{
    CInstPermissionRecord all(CInstLocator(2147483647, 0, 0, 0, 0), 0, 0, 0);
    all.SetPermissionMask(mask);
    permissions.AddPendingRecord(all);
    const CInstCollection instruments = ScenarioInstruments();
    permissions.SetInstCollection(&instruments);
    permissions.BuildInstrumentTree();
    permissions.SetInstCollection(nullptr);
}

// The queries of a session start against a server of version 0x08070000 or
// later with exchange-gateway connections, in order.
inline std::vector<std::wstring> SessionStartQueries()
{
    return {
        L"GET GMT",
        L"GET COMPANIES",
        L"GET USERS",
        L"GET PRICE FORMAT RECORDS",
        L"GET INSTRUMENTS",
        L"GET PERMISSIONS",
        L"GET MY USERREC",
        L"GET ACCOUNTS",
        L"<3/90>",
        L"GET SERVER INTEREST FIELDS",
        L"GET SERVER INFO",
        L"GET ALL OSTRA STRINGS",
        L"GET FOREIGN INSTRUMENT PROPERTIES",
        L"GET ALL INSTRUMENT PROPERTIES",
        L"GET TRANSACTION ENGINE INSTANCES COLLECTION",
        L"GET DIALOG LOGO",
        L"DO SORTERS ACTION",
        L"DO ZQVERBS ACTION",
        L"GET ALL SOS",
        L"<3/106>",
    };
}

class CStaticDataScenario
{
public:
    using CAnswer = std::function<void(CStaticDataReply&)>;

    CStaticDataScenario()
    {
        propertiestest::InitialiseRecords();
        Answer(L"GET SERVER INFO", [this] {
            auto info = AdoptPackage(new ServerInfoPackages::CServerInfoRecord());
            info->SetServerFlags(serverFlags);
            info->SetVersionPart1(1);
            info->SetServerVersion(serverInfoVersion);
            info->SetVersionPart3(2);
            return std::vector<CPackagePtr>{info};
        });
        Answer(L"GET GMT", [] {
            return std::vector<CPackagePtr>{
                ReceivedTimeRecord(CSystemTime::Now() + CSystemTimeSpan(0, 1, 0, 0, 0))};
        });
        Answer(L"GET COMPANIES", [] {
            return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x2)),
                                            AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
        });
        Answer(L"GET USERS", [] { return std::vector<CPackagePtr>{User(7, 6), User(8, 1)}; });
        Answer(L"GET PRICE FORMAT RECORDS", [] {
            auto list = AdoptPackage(new CPriceFormatListPackage());
            auto format = std::make_unique<CPriceFormatRecord>();
            format->GetDefinition().SetFormatId(3);
            list->GetRecords().push_back(std::move(format));
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"GET INSTRUMENTS", [] {
            auto list = AdoptPackage(new CInstCollectionListPackage());
            list->GetRecords().push_back(std::make_unique<CInstCollection>(ScenarioInstruments()));
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"GET PERMISSIONS", [this] {
            auto list = AdoptPackage(new CPermissionsListPackage());
            auto permissions = std::make_unique<CPermissionsMgr>();
            permissions->SetIdentity(7, 6, 2);
            for (const auto& [right, level] : userRights)
                permissions->AddMask(CPermissionsMgr::KindUserRight, UserRightKey(right, level),
                                     CPermissionsMgr::kUserRightBit);
            CInstPermissionRecord all(CInstLocator(2147483647, 0, 0, 0, 0), 0, 0, 0);
            all.SetPermissionMask(0x5);
            CInstPermissionRecord ten(CInstLocator(10, 0, 0, 0, 0), 0, 0, 0);
            ten.SetPermissionMask(0x1);
            permissions->AddPendingRecord(all);
            permissions->AddPendingRecord(ten);
            // A manager is written with the records of its tree.
            const CInstCollection instruments = ScenarioInstruments();
            permissions->SetInstCollection(&instruments);
            permissions->BuildInstrumentTree();
            permissions->SetInstCollection(nullptr);
            list->GetRecords().push_back(std::move(permissions));
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"GET MY USERREC", [] { return std::vector<CPackagePtr>{User(7, 6)}; });
        Answer(L"GET ACCOUNTS", [] {
            auto list = AdoptPackage(new CCompanyAccountsListPackage());
            TrAcc::CAccountSet accounts;
            accounts.emplace(CAccountId(1), L"Main");
            list->GetRecords().push_back(std::make_unique<TrAcc::CCompanyAccounts>(6, accounts));
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"<3/90>", [] {
            auto states = AdoptPackage(new CInstrumentStatusPackage());
            states->GetStates().SetInstrumentStatus(CInstLocator(10, 0, 0, 0, 0), 0x3, L"Open");
            return std::vector<CPackagePtr>{states};
        });
        Answer(L"GET SERVER INTEREST FIELDS", [] {
            return std::vector<CPackagePtr>{AdoptPackage(new CServerInterestFields(40, 0, L"Market", L"Open"))};
        });
        Answer(L"GET ALL OSTRA STRINGS", [] {
            std::vector<CPackagePtr> lists;
            for (int32_t key : {1, 2})
            {
                auto list = AdoptPackage(new COstraStringLookupListPackage());
                auto lookup = std::make_unique<COstraStringLookup>();
                lookup->SetKey(key);
                lookup->AddInstrumentLookup(CInstrumentLookup(10, L"X" + std::to_wstring(key)));
                list->GetRecords().push_back(std::move(lookup));
                lists.push_back(list);
            }
            return lists;
        });
        Answer(L"GET ALL INSTRUMENT PROPERTIES", [] {
            auto command = AdoptPackage(new InstrumentProperties::CCommand(L"GET ALL INSTRUMENT PROPERTIES"));
            auto record = std::make_unique<InstrumentProperties::CRecord>();
            record->Locator = CInstLocator(10, 0, 0, 0, 0);
            record->SectionMask = InstrumentProperties::Quantities | InstrumentProperties::Prices;
            record->QuantityDisplayFormat = {1, 2};
            record->PriceDisplayFormat = {3, 4};
            command->Records.push_back(std::move(record));
            command->VersionGuid.Data1 = 77;
            return std::vector<CPackagePtr>{command};
        });
        Answer(L"GET FOREIGN INSTRUMENT PROPERTIES", [] {
            auto command = AdoptPackage(new InstrumentProperties::CCommand(L"GET FOREIGN INSTRUMENT PROPERTIES"));
            auto record = std::make_unique<InstrumentProperties::CRecord>();
            record->Locator = CInstLocator(10, 0, 0, 0, 0);
            record->SectionMask = InstrumentProperties::Prices;
            record->PriceDisplayFormat = {5, 5};
            record->OwnerServerId = 9;
            command->Records.push_back(std::move(record));
            return std::vector<CPackagePtr>{command};
        });
        Answer(L"GET ALL UPSTREAM STATUS", [] {
            return std::vector<CPackagePtr>{
                AdoptPackage(new CServerInterestFields(41, 2, L"Upstream", L"Connected", 7))};
        });
        Answer(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", [] {
            auto list = AdoptPackage(new CEngineInstanceListPackage());
            list->GetRecords().emplace_back(0, CEngineId(1), L"one");
            list->GetRecords().emplace_back(3, CEngineId(2), L"two");
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"GET DIALOG LOGO", [] {
            auto logo = AdoptPackage(new ServerInfoPackages::CImagePackage());
            logo->SetImageName(L"logo");
            return std::vector<CPackagePtr>{logo};
        });
        Answer(L"DO SORTERS ACTION", [] {
            auto list = AdoptPackage(new CPriceSorterListPackage());
            list->GetRecords().emplace_back(4, L"sorter", L"");
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"DO ZQVERBS ACTION", [] {
            auto list = AdoptPackage(new CAliasBundleListPackage());
            CAliasBundle bundle(5, L"Five", L"");
            bundle.SetAlias(32, L"Awaiting");
            list->GetRecords().push_back(bundle);
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"GET ALL SOS", [] {
            auto list = AdoptPackage(new CSeriesOfSessionsListPackage());
            list->GetRecords().emplace_back(2);
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"GET UPGRADE PACKAGES", [] {
            auto list = AdoptPackage(new CUpgradePackageListPackage());
            auto upgrade = std::make_unique<CUpgradePackageRecord>();
            upgrade->SetId(1);
            list->GetRecords().push_back(std::move(upgrade));
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"DO GROUP ACTION", [] {
            auto list = AdoptPackage(new CGroupListPackage());
            list->GetRecords().emplace_back(L"Desk", L"", 9);
            return std::vector<CPackagePtr>{list};
        });
        Answer(L"<3/106>", [] {
            auto list = AdoptPackage(new CBPFAssociationListPackage());
            list->GetRecords().push_back(std::make_unique<CBPFAssociation>(10, 6, 3));
            return std::vector<CPackagePtr>{list};
        });
    }

    static CPackagePtr User(int32_t id, int32_t company, uint8_t type = 2)
    {
        auto user = AdoptPackage(new CUserRecord());
        user->SetUserId(id);
        user->SetCompanyId(company);
        user->SetUserType(type);
        user->SetUserName(L"user" + std::to_wstring(id));
        return user;
    }

    // The query answers "executed ok" with these packages.
    void Answer(const std::wstring& query, std::function<std::vector<CPackagePtr>()> results)
    {
        m_answers[query] = [results = std::move(results)](CStaticDataReply& reply) {
            reply.ran = true;
            reply.hasHandshake = true;
            reply.handshakeId = CStaticDataReply::kExecutedOk;
            reply.results = results();
        };
    }
    // The query ends with a handshake of the id and text and no result.
    void Handshake(const std::wstring& query, uint8_t id, std::wstring text = {})
    {
        m_answers[query] = [id, text](CStaticDataReply& reply) {
            reply.ran = true;
            reply.hasHandshake = true;
            reply.handshakeId = id;
            reply.handshakeText = text;
        };
    }
    // The query fails without a handshake.
    void Fail(const std::wstring& query, std::wstring text = L"Client timeout during query.")
    {
        m_answers[query] = [text](CStaticDataReply& reply) { reply.failure = text; };
    }

    // Makes the querier answer from the scenario.
    void Serve(testsupport::CRecordingStaticDataQuerier& querier)
    {
        querier.responder = [this](const testsupport::CRecordingStaticDataQuerier::CQuery& query,
                                   CStaticDataReply& reply) {
            const std::wstring name =
                query.command.empty() ? L"<" + std::to_wstring(query.requestKind.family) + L"/" +
                                            std::to_wstring(query.requestKind.typeId) + L">"
                                      : query.command;
            const auto answer = m_answers.find(name);
            if (answer == m_answers.end())
                reply.failure = L"Client timeout during query.";
            else
                answer->second(reply);
        };
    }

    // Hands every query's name and answer to the visitor.
    template <typename Visit> void ForEachAnswer(Visit visit) const
    {
        for (const auto& [name, answer] : m_answers)
            visit(name, answer);
    }

    uint32_t serverFlags = ServerInfoPackages::CServerInfoRecord::FlagUpstreamGateways;
    // The user rights the user holds, each (right, level).
    std::vector<std::pair<int32_t, int32_t>> userRights = {{24, 2}};
    uint32_t serverInfoVersion = 0x08070000;

private:
    std::map<std::wstring, CAnswer> m_answers;
};
}
