#pragma once
// Sessions for the company and trader choosers: fake sessions of a session
// collection, each over a trading database loaded from the small static-data
// scenario (company 1 "First", a broker company; company 6 "Own", the
// user's; user 7 of company 6 logged on, user 8 of company 1).

#include "session/OrdoCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/session/SessionFakes.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include "platform/gui/ComboBox.h"

namespace choosertest
{
class ChooserSessions : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    ~ChooserSessions() override { RemoveAll(); }

    // A database of the scenario; the logged-on user has the given type
    // (1 broker, 2 trader).
    CClientTradingDB& LoadDatabase(uint8_t ownUserType = 2)
    {
        staticdatatest::CStaticDataScenario scenario;
        scenario.Answer(L"GET MY USERREC", [ownUserType] {
            auto own = staticdatatest::CStaticDataScenario::User(7, 6);
            static_cast<CUserRecord&>(*own).SetUserType(ownUserType);
            return std::vector<CorePackageTypes::CPackagePtr>{own};
        });
        testsupport::CRecordingStaticDataQuerier querier;
        querier.loginVersion = CVersionTriple{1, 0x08070000, 2};
        scenario.Serve(querier);
        m_databases.push_back(std::make_unique<CClientTradingDB>());
        std::wstring error;
        EXPECT_TRUE(m_databases.back()->Load(CClientTradingDB::kSessionStartMask, querier, error));
        return *m_databases.back();
    }

    // A session of the collection under the connector id, for the account.
    sessiontest::FakeSession& AddSession(int32_t connector, CClientTradingDB& database, const std::wstring& account)
    {
        m_made.push_back(std::make_unique<sessiontest::FakeSession>(connector, m_sessions, m_delayed, m_journal));
        sessiontest::FakeSession& session = *m_made.back();
        session.factory.database->tradingDB = &database;
        session.account.name = account;
        m_sessions.AddSession(session);
        return session;
    }

    void RemoveSession(sessiontest::FakeSession& session) { m_sessions.RemoveSession(session); }

    void RemoveAll()
    {
        for (auto& session : m_made)
            m_sessions.RemoveSession(*session);
        m_made.clear();
    }

    std::list<std::unique_ptr<CClientTradingDB>> m_databases;
    std::list<std::unique_ptr<sessiontest::FakeSession>> m_made;
};

// The texts and item data of a combo box, as "text=data".
inline std::vector<std::wstring> Entries(const gui::CComboBox& combo)
{
    std::vector<std::wstring> entries;
    for (int index = 0; index < combo.GetCount(); ++index)
        entries.push_back(combo.GetLBText(index) + L"=" + std::to_wstring(combo.GetItemData(index)));
    return entries;
}
}
