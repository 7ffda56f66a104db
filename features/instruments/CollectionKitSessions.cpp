#include "features/instruments/CollectionKitSessions.h"

#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

class CCollectionKitSessions::CSessionView : public IKitSession
{
public:
    explicit CSessionView(const Zentry::ServerConnection::COrdoSession& session) : m_session(session) {}

    std::wstring GetAccountName() const override { return m_session.GetAccount().GetName(); }
    // Trading sessions carry no label beside their account's name.
    std::wstring GetLabelText() const override { return std::wstring(); }
    std::vector<CKitIdName> GetCompanies() const override
    {
        std::vector<CKitIdName> companies;
        for (const auto& [id, company] : m_session.GetTradingDB().GetCompanies())
            if (company)
                companies.push_back({id, company->GetName()});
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
        for (const auto& [id, record] : m_session.GetTradingDB().GetServerInterestFields())
            if (record)
                fields.push_back({id, record->GetName()});
        return fields;
    }
    const CInstCollection* GetInstCollection() const override { return m_session.GetInstCollection(); }

private:
    const Zentry::ServerConnection::COrdoSession& m_session;
};

CCollectionKitSessions::CCollectionKitSessions(const Zentry::ServerConnection::COrdoCollection& sessions)
    : m_sessions(sessions)
{
    Refresh();
}

CCollectionKitSessions::~CCollectionKitSessions() = default;

void CCollectionKitSessions::Refresh()
{
    m_views.clear();
    for (const auto& [id, session] : m_sessions.GetSessions())
        if (session)
            m_views[id] = std::make_unique<CSessionView>(*session);
}

IKitSessionMap::SessionMap CCollectionKitSessions::GetSessions() const
{
    SessionMap sessions;
    for (const auto& [id, view] : m_views)
        sessions[id] = view.get();
    return sessions;
}

IKitSession* CCollectionKitSessions::FindSession(int32_t accountId) const
{
    const auto found = m_views.find(accountId);
    return found == m_views.end() ? nullptr : found->second.get();
}
