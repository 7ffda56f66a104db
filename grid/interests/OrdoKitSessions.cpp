#include "grid/interests/OrdoKitSessions.h"

#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using Zentry::ServerConnection::COrdoSession;

class COrdoKitSessions::CSession : public IKitSession
{
public:
    explicit CSession(COrdoSession& session) : m_session(session) {}

    COrdoSession& Session() const { return m_session; }
    std::wstring GetAccountName() const override { return m_session.GetAccount().GetName(); }
    // The sessions keep no text of their own beside the account's name.
    std::wstring GetLabelText() const override { return {}; }
    std::vector<CKitIdName> GetCompanies() const override
    {
        std::vector<CKitIdName> companies;
        for (const auto& [id, company] : m_session.GetTradingDB().GetCompanies())
            if (company)
                companies.push_back({company->GetCompanyId(), company->GetName()});
        return companies;
    }
    std::vector<CKitIdName> GetUsers() const override
    {
        std::vector<CKitIdName> users;
        for (const auto& [id, user] : m_session.GetTradingDB().GetUsers())
            if (user)
                users.push_back({user->GetUserId(), user->GetUserName()});
        return users;
    }
    std::vector<CKitIdName> GetServerInterestFields() const override
    {
        std::vector<CKitIdName> fields;
        for (const auto& [id, record] : m_session.GetTradingDB().GetServerInterestFields())
            if (record)
                fields.push_back({id, record->GetName()});
        return fields;
    }
    const CInstCollection* GetInstCollection() const override { return m_session.GetInstCollection(); }

private:
    COrdoSession& m_session;
};

COrdoKitSessions::COrdoKitSessions(const Zentry::ServerConnection::COrdoCollection& sessions) : m_sessions(&sessions) {}

COrdoKitSessions::COrdoKitSessions(const Zentry::ServerConnection::COrdoCollection* sessions) : m_sessions(sessions) {}

COrdoKitSessions::~COrdoKitSessions() = default;

COrdoKitSessions::CSession* COrdoKitSessions::ViewOf(int32_t accountId, COrdoSession* session) const
{
    if (!session)
        return nullptr;
    auto& view = m_views[accountId];
    if (!view || &view->Session() != session)
        view = std::make_unique<CSession>(*session);
    return view.get();
}

IKitSessionMap::SessionMap COrdoKitSessions::GetSessions() const
{
    SessionMap sessions;
    if (!m_sessions)
        return sessions;
    for (const auto& [accountId, session] : m_sessions->GetSessions())
        if (CSession* view = ViewOf(accountId, session))
            sessions.emplace(accountId, view);
    return sessions;
}

IKitSession* COrdoKitSessions::FindSession(int32_t accountId) const
{
    if (!m_sessions)
        return nullptr;
    const auto& sessions = m_sessions->GetSessions();
    const auto found = sessions.find(accountId);
    return found == sessions.end() ? nullptr : ViewOf(accountId, found->second);
}

const ICheckPermissions* COrdoKitSessions::FindPermissions(int32_t accountId) const
{
    if (!m_sessions)
        return nullptr;
    const auto& sessions = m_sessions->GetSessions();
    const auto found = sessions.find(accountId);
    if (found == sessions.end() || !found->second)
        return nullptr;
    return &found->second->GetTradingDB().GetPermissions();
}
