#include "app/shell/SessionsStatus.h"

#include "app/shell/ZentryStatusBar.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"

CSessionsStatus::CSessionsStatus(Zentry::ServerConnection::COrdoCollection& collection) : m_collection(collection)
{
    Refresh();
    m_collection.Subscribe(this);
}

CSessionsStatus::~CSessionsStatus()
{
    m_collection.Unsubscribe(this);
}

bool CSessionsStatus::OnConnectionProgress(const CComsProgressPackage&)
{
    Refresh();
    return true;
}

std::wstring CSessionsStatus::MakeText(const Zentry::ServerConnection::COrdoCollection& collection)
{
    std::wstring list;
    for (const auto& [connector, session] : collection.GetSessions())
    {
        if (!session->IsConnected())
            continue;
        const auto& login = session->GetLoginInformation();
        std::wstring server = login ? login->GetServerText() : std::wstring();
        if (server.empty())
            server = session->GetDescription();
        if (!list.empty())
            list += L", ";
        list += session->GetAccount().GetName() + L" (" + server + L")";
    }
    return list.empty() ? std::wstring(L"No trading session") : L"Sessions: " + list;
}

void CSessionsStatus::Refresh()
{
    CCustomStatusBar::SetSessionsText(MakeText(m_collection));
}
