#include "grid/interests/InterestKitSessions.h"

#include "packages/CompanyRecord.h"
#include "packages/ServerInterestFields.h"
#include "packages/UserRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
class CSessionEntry : public IKitSession
{
public:
    explicit CSessionEntry(COrdoSession& session) : m_session(session) {}

    std::wstring GetAccountName() const override { return m_session.GetAccount().GetName(); }
    // The trading database keeps no text of its own for the session.
    std::wstring GetLabelText() const override { return std::wstring(); }
    std::vector<CKitIdName> GetCompanies() const override
    {
        std::vector<CKitIdName> companies;
        for (const auto& [id, company] : m_session.GetTradingDB().GetCompanies())
            if (company)
                companies.push_back({id, company->GetCode()});
        return companies;
    }
    std::vector<CKitIdName> GetUsers() const override
    {
        std::vector<CKitIdName> users;
        for (const auto& [id, user] : m_session.GetTradingDB().GetUsers())
            if (user)
                users.push_back({id, user->GetUserName()});
        return users;
    }
    std::vector<CKitIdName> GetServerInterestFields() const override
    {
        std::vector<CKitIdName> fields;
        for (const auto& [id, field] : m_session.GetTradingDB().GetServerInterestFields())
            if (field)
                fields.push_back({id, field->GetName()});
        return fields;
    }
    const CInstCollection* GetInstCollection() const override { return m_session.GetInstCollection(); }

private:
    COrdoSession& m_session;
};
}

CInterestKitSessions::~CInterestKitSessions() = default;

IKitSession* CInterestKitSessions::Entry(int32_t accountId, COrdoSession& session) const
{
    auto& entry = m_entries[accountId];
    entry = std::make_unique<CSessionEntry>(session);
    return entry.get();
}

IKitSessionMap::SessionMap CInterestKitSessions::GetSessions() const
{
    m_entries.clear();
    SessionMap sessions;
    if (!m_sessions)
        return sessions;
    for (const auto& [accountId, session] : m_sessions->GetSessions())
        if (session)
            sessions.emplace(accountId, Entry(accountId, *session));
    return sessions;
}

IKitSession* CInterestKitSessions::FindSession(int32_t accountId) const
{
    if (!m_sessions)
        return nullptr;
    const auto& sessions = m_sessions->GetSessions();
    const auto found = sessions.find(accountId);
    if (found == sessions.end() || !found->second)
        return nullptr;
    return Entry(accountId, *found->second);
}
