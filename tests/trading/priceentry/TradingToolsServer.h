#pragma once
// Trading tools against the scripted trading server: real sessions
// connected to the server on 127.0.0.1, with trading databases loaded from
// the static-data scenario as each test sets the logged-in user up; what a
// tool sends is read from what the server received.

#include "actions/PriceMatcherAction.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/UserRights.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include <QComboBox>

#include <sstream>
#include <utility>
#include <vector>

namespace toolstest
{
using Zentry::ServerConnection::COrdoSession;
inline const CorePackageTypes::PackageKey kMultiAction(3, 40);

inline std::string Describe(const CoreActionTypes::CBaseAction& action)
{
    const auto* matcher = dynamic_cast<const CPriceMatcherAction*>(&action);
    if (!matcher)
        return "not a matcher";
    const CPriceMatcher& m = matcher->GetMatcher();
    std::ostringstream out;
    out << (matcher->GetKind() == CPriceMatcherAction::DEL ? "del" : "upd");
    if (m.GetFlags() & CPriceMatcher::COMPANY)
        out << " c" << m.GetCompanyId();
    if (m.GetFlags() & (CPriceMatcher::PRICEOWNER | CPriceMatcher::OWNER_OR_UPDATER))
        out << " o" << m.GetOwner();
    return out.str();
}

inline std::vector<std::wstring> Texts(const QComboBox& combo)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.push_back(combo.itemText(i).toStdWString());
    return texts;
}

// The logged-in user 7 of the given type in company 6 ("OWN"); companies 1
// ("First") and 3 ("Third") trade, 1 with traders 8 and 9 and 3 with 12;
// the user may act for company 1 and traders 8 and 9 only, and holds the
// user rights given (each right and level).
inline void SetUpUser(staticdatatest::CStaticDataScenario& scenario, int32_t type,
                      std::vector<std::pair<int32_t, int32_t>> rights = {})
{
    using CorePackageTypes::AdoptPackage;
    scenario.Answer(L"GET COMPANIES", [] {
        return std::vector<CorePackageTypes::CPackagePtr>{
            AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x1)),
            AdoptPackage(new CCompanyRecord(3, L"THR", L"Third", L"", 0x1)),
            AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x5))};
    });
    const auto user = [](int32_t id, int32_t company, int32_t userType) {
        auto record = AdoptPackage(new CUserRecord());
        record->SetUserId(id);
        record->SetCompanyId(company);
        record->SetUserType(static_cast<uint8_t>(userType));
        record->SetUserName(L"user" + std::to_wstring(id));
        return record;
    };
    scenario.Answer(L"GET USERS", [user, type] {
        return std::vector<CorePackageTypes::CPackagePtr>{user(7, 6, type), user(8, 1, 2), user(9, 1, 6),
                                                          user(10, 1, 1), user(12, 3, 2)};
    });
    scenario.Answer(L"GET MY USERREC",
                    [user, type] { return std::vector<CorePackageTypes::CPackagePtr>{user(7, 6, type)}; });
    scenario.Answer(L"GET PERMISSIONS", [type, rights] {
        auto list = AdoptPackage(new CPermissionsListPackage());
        auto permissions = std::make_unique<CPermissionsMgr>();
        permissions->SetIdentity(7, 6, static_cast<uint8_t>(type));
        permissions->AddMask(CPermissionsMgr::KindCompany, 1, 0x10);
        permissions->AddMask(CPermissionsMgr::KindUser, 8, 0x10);
        permissions->AddMask(CPermissionsMgr::KindUser, 9, 0x10);
        for (const auto& [right, level] : rights)
            permissions->AddMask(CPermissionsMgr::KindUserRight, UserRightKey(right, level),
                                 CPermissionsMgr::kUserRightBit);
        list->GetRecords().push_back(std::move(permissions));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

class TradingToolsServer : public sessiontest::SessionServer
{
protected:
    TradingToolsServer()
    {
        testsupport::EnsureGuiApplication();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        recordstest::EnsurePriceRecordTypes();
    }
    ~TradingToolsServer() override
    {
        second.reset();
        session.reset();
    }

    // The first session, for a user of the type with the rights.
    void ConnectAs(int32_t type, std::vector<std::pair<int32_t, int32_t>> rights = {})
    {
        first.adjust = [this, type, rights](staticdatatest::CStaticDataScenario& scenario) {
            SetUpUser(scenario, type, rights);
            if (adjustScenario)
                adjustScenario(scenario);
        };
        Connect(120, &first);
        ASSERT_TRUE(session->IsConnected());
    }
    // A second session on the same server, for a user of the type.
    void ConnectSecond(int32_t type)
    {
        secondFactory.adjust = [type](staticdatatest::CStaticDataScenario& scenario) { SetUpUser(scenario, type); };
        secondAccount.name = L"Bob";
        second = std::make_unique<COrdoSession>(
            secondAccount, *core, delayed,
            COrdoSession::CServices{secondFactory, settings, userInterface, priceWindows});
        Zentry::ServerConnection::CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = server.Port();
        std::wstring message;
        ASSERT_TRUE(second->Connect(L"Trading", details, false, nullptr, message)) << sessiontest::Narrow(message);
    }

    // The actions of the multi-action packages the server received, in
    // order.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> actions;
        for (const auto& package : SentPackages())
            for (const auto& action : package->GetActions())
                actions.push_back(Describe(*action));
        return actions;
    }

    // Further changes of the first session's scenario.
    std::function<void(staticdatatest::CStaticDataScenario&)> adjustScenario;
    testsupport::AnsweringPrompter prompter;
    tradingtest::CTradingSessionFactory first{parts};
    tradingtest::CTradingSessionFactory secondFactory{parts};
    sessiontest::FakeAccount secondAccount{9, parts};
    std::unique_ptr<COrdoSession> second;
};
}
