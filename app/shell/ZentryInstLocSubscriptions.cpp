#include "app/shell/ZentryInstLocSubscriptions.h"

#include "platform/windowing/Prompter.h"
#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"
#include "session/ClientConnectionMgr.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/PureORDOQuery.h"
#include "session/StorePackages.h"
#include "session/ZentryFunCallPackage.h"

namespace
{
constexpr uint32_t kSubscriptionQueryTimeout = 120000;

// A flush is queued: the process-wide set has one waiting on the window
// thread.
bool g_flushQueued = false;

CZentryInstLocSubscriptions*& Instance() noexcept
{
    static CZentryInstLocSubscriptions* instance = nullptr;
    return instance;
}

std::wstring Replace(std::wstring text, const std::wstring& placeholder, const std::wstring& value)
{
    if (const size_t at = text.find(placeholder); at != std::wstring::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}
}

// Asks the server's session for every price again when the set grew or the
// server granted every instrument's prices.
class CZentryInstLocSubscriptions::CRequestNewPrices : public CRequestNewPricesFromServer
{
public:
    CRequestNewPrices(CZentryInstLocSubscriptions& subscriptions, int32_t serverId,
                      Zentry::ServerConnection::COrdoCollection* sessions)
        : CRequestNewPricesFromServer(subscriptions, serverId), m_sessions(sessions)
    {
    }

    void OnSubscriptionsUpdated(const CLocators& /*removed*/, const CLocators& added) override
    {
        if (!added.empty())
            RequestPrices();
    }
    void OnAllPricesGranted() override { RequestPrices(); }

private:
    void RequestPrices()
    {
        Zentry::ServerConnection::COrdoSession* session =
            m_sessions ? m_sessions->FindSession(CSessionLocator(GetServerId())) : nullptr;
        if (!session)
            return;
        // What went wrong is the session's to report; the request is simply
        // not repeated.
        std::wstring error;
        session->ReloadPrices(error);
    }

    Zentry::ServerConnection::COrdoCollection* m_sessions;
};

CZentryInstLocSubscriptions::CZentryInstLocSubscriptions()
{
    Instance() = this;
    SetClientInstLocSubscriptions(this);
}

CZentryInstLocSubscriptions::~CZentryInstLocSubscriptions()
{
    m_priceRequester.reset();
    if (Instance() == this)
    {
        Instance() = nullptr;
        // A flush still queued finds no set and does nothing.
        g_flushQueued = false;
    }
    if (GetClientInstLocSubscriptions() == this)
        SetClientInstLocSubscriptions(nullptr);
}

void CZentryInstLocSubscriptions::Bind(IStorePackages& packageQueue, ClientConnection::IServerQuerier& connectionMgr,
                                       Zentry::ServerConnection::COrdoCollection& sessions)
{
    m_packageQueue = &packageQueue;
    m_connectionMgr = &connectionMgr;
    m_sessions = &sessions;
}

void CZentryInstLocSubscriptions::Start(CSessionLocator connector, uint32_t limit, uint32_t warningThreshold,
                                        bool limitEnforced, bool requestAllPrices)
{
    Start(connector.Get(), limit, warningThreshold, limitEnforced, requestAllPrices);
}

void CZentryInstLocSubscriptions::Stop(CSessionLocator connector)
{
    if (IsStarted() && GetServerId() == connector.Get())
        Stop();
}

bool CZentryInstLocSubscriptions::Start(int32_t serverId, uint32_t limit, uint32_t warningThreshold,
                                        bool limitEnforced, bool allPricesRequested)
{
    m_priceRequester.reset();
    m_priceRequester = std::make_unique<CRequestNewPrices>(*this, serverId, m_sessions);
    return CClientInstLocSubscriptions::Start(serverId, limit, warningThreshold, limitEnforced, allPricesRequested);
}

void CZentryInstLocSubscriptions::Stop()
{
    CClientInstLocSubscriptions::Stop();
    m_priceRequester.reset();
}

bool CZentryInstLocSubscriptions::SendSubscriptionPacket(int32_t serverId, CUpdateInstLocSubscriptionsPacket& package)
{
    return m_connectionMgr && SendSubscriptionPacketByQuery(*m_connectionMgr, serverId, package);
}

void CZentryInstLocSubscriptions::ScheduleFlush()
{
    // Before the set is bound it cannot have started, and its start flushes.
    if (g_flushQueued || !m_packageQueue)
        return;
    g_flushQueued = true;
    m_packageQueue->Store(CorePackageTypes::AdoptPackage(new CZentryFunCallPackage([] {
        g_flushQueued = false;
        if (CZentryInstLocSubscriptions* instance = Instance())
            instance->Flush();
    })));
}

bool CZentryInstLocSubscriptions::IsFlushQueued() const noexcept { return g_flushQueued; }

const CInstCollection* CZentryInstLocSubscriptions::GetInstrumentCollection(int32_t serverId)
{
    const Zentry::ServerConnection::COrdoSession* session =
        m_sessions ? m_sessions->FindSession(CSessionLocator(serverId)) : nullptr;
    return session ? session->GetInstCollection() : nullptr;
}

bool SendSubscriptionPacketByQuery(ClientConnection::IServerQuerier& connectionMgr, int32_t serverId,
                                   CUpdateInstLocSubscriptionsPacket& package)
{
    CPureORDOQuery query(kSubscriptionQueryTimeout);
    query.SetPackage(&package);
    try
    {
        return connectionMgr.Query(CSessionLocator(serverId), query) && query.Succeeded();
    }
    catch (const ClientConnection::XBadConnector&)
    {
        return false;
    }
}

bool CheckInstrumentDisplayLimit(uint32_t released)
{
    const CClientInstLocSubscriptions* subscriptions = GetClientInstLocSubscriptions();
    const uint32_t excess = subscriptions ? subscriptions->GetOversubscription() : 0;
    if (excess <= released)
        return true;
    const std::wstring text = Replace(excess == 1 ? L"You have chosen too many instruments to display. You need to "
                                                    L"remove at least %1% instrument or close other workbooks."
                                                  : L"You have chosen too many instruments to display. You need to "
                                                    L"remove at least %1% instruments or close other workbooks.",
                                      L"%1%", std::to_wstring(excess));
    platform::MessageBox(text, CZentryInstLocSubscriptions::kWarningCaption, platform::MB_OK | platform::MB_ICONERROR);
    return false;
}
