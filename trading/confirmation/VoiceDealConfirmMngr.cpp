#include "trading/confirmation/VoiceDealConfirmMngr.h"

#include "actions/DealConfirmAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/VoiceDealConfirmAction.h"
#include "records/DealRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionCaches.h"
#include "session/ZentryInternalNotification.h"
#include "settings/DealConfirmSettings.h"
#include "staticdata/actions/DealChecks.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/confirmation/ConfirmationWindows.h"

#include <algorithm>
#include <limits>

using Zentry::ServerConnection::COrdoSession;

namespace
{
// The trade permission an answer needs of the answering party.
constexpr uint32_t kAnswerPermission = 0x2;
// A pushed deal whose action has this flag shows no notice.
constexpr uint32_t kNoNotification = 0x10;

bool ActsForInitiator(const CDealRecord& deal, int32_t userId) noexcept
{
    return deal.GetInitiator().TraderId == userId;
}

bool ActsForAggressor(const CDealRecord& deal, int32_t userId) noexcept
{
    return deal.GetAggressor().TraderId == userId;
}

// The party may trade the deal's instrument; else the reason.
bool PartyMayAnswer(const COrdoSession& session, const CDealRecord& deal, const CDealParty& party,
                    std::wstring& error)
{
    int32_t code = 0;
    if (session.GetTradingDB().GetPermissions().CheckTradePermissionsEx(
            deal.GetInstLocator(), party.CompanyId, party.BrokerId, party.TraderId, kAnswerPermission, code))
        return true;
    error = PermissionCheckResultName(code);
    return false;
}
}

void CDealTimeoutCallBack::Execute()
{
    const auto found = m_manager.m_deadlines.find(m_deal);
    if (found != m_manager.m_deadlines.end() && found->second == this)
        m_manager.m_deadlines.erase(found);
    m_manager.Expire(m_deal, m_sessionKey);
}

CVoiceDealConfirmMngr::~CVoiceDealConfirmMngr()
{
    CancelAllTimeouts();
    Unsubscribe();
}

CVoiceDealConfirmMngr& CVoiceDealConfirmMngr::Instance()
{
    static CVoiceDealConfirmMngr manager;
    return manager;
}

void CVoiceDealConfirmMngr::Initialise(IConfirmationWindowMaker& windows, CMwiMarshaller* marshaller,
                                       const CDealConfirmSettings& settings, CDelayedActionMgr& delayedActions)
{
    m_windows = &windows;
    m_marshaller = marshaller;
    m_settings = &settings;
    m_delayedActions = &delayedActions;
}

bool CVoiceDealConfirmMngr::NotifySetting() const
{
    return m_settings && m_settings->GetVoiceDealConfirmNotify();
}

bool CVoiceDealConfirmMngr::RequestSetting() const
{
    return m_settings && m_settings->GetVoiceDealConfirmRequest();
}

bool CVoiceDealConfirmMngr::OnDeal(COrdoSession& session, const std::shared_ptr<const CDealConfirmAction>& action)
{
    const CDealRecord& deal = action->GetDeal();
    Reschedule(session, deal);
    switch (deal.GetChangeKind())
    {
    case DealChangeDelete:
        RemoveRequest(session.GetConnectorId(), deal.GetDealKey());
        break;
    case DealChangeUpdate:
    case DealChangeInsert:
        ConsiderDeal(session, deal, (action->GetDealFlags() & kNoNotification) == 0, false);
        break;
    default:
        break;
    }
    return true;
}

void CVoiceDealConfirmMngr::ConsiderDeal(COrdoSession& session, const CDealRecord& deal, bool notifyAllowed,
                                         bool forced)
{
    const int32_t userId = session.GetUserId();
    const bool initiator = ActsForInitiator(deal, userId);
    const bool aggressor = ActsForAggressor(deal, userId);
    const CSessionLocator key = session.GetConnectorId();
    if (!initiator && !aggressor)
    {
        RemoveRequest(key, deal.GetDealKey());
        return;
    }
    if (!session.IsTraderUser())
        return;
    bool wantInitiator = false;
    bool wantAggressor = false;
    if (deal.HasConfirmState(TimedOut))
    {
        // A timed-out deal asks each side to acknowledge it once.
        if (NotifySetting())
        {
            wantInitiator = initiator && !deal.HasConfirmState(InitiatorAcknowledged);
            wantAggressor = aggressor && !deal.HasConfirmState(AggressorAcknowledged);
        }
    }
    else if (RequestSetting() || forced)
    {
        wantInitiator = initiator && deal.HasConfirmState(InitiatorPending);
        wantAggressor = aggressor && deal.HasConfirmState(AggressorPending);
    }
    if (!wantAggressor)
        CloseSide(key, deal.GetDealKey(), 1);
    if (!wantInitiator)
        CloseSide(key, deal.GetDealKey(), 0);
    if (wantInitiator || wantAggressor)
        OpenOrUpdate(session, deal, wantInitiator, wantAggressor);
    if (notifyAllowed && NotifySetting() && deal.HasConfirmState(Confirmed) && m_windows)
    {
        auto copy = std::make_shared<const CDealRecord>(deal);
        m_notifications.push_back(
            ConfirmNotification{copy, m_windows->MakeVoiceNotificationWindow(copy, session, m_marshaller)});
    }
}

void CVoiceDealConfirmMngr::OpenOrUpdate(COrdoSession& session, const CDealRecord& deal, bool wantInitiator,
                                         bool wantAggressor)
{
    const CSessionLocator key = session.GetConnectorId();
    const auto found = m_requests.Find(key, deal.GetDealKey());
    if (found != m_requests.end())
    {
        ConfirmRequest& request = *found;
        if (!request.shown)
        {
            // Still waiting for its turn: it keeps its place with the new
            // state and wishes.
            request.deal = std::make_shared<const CDealRecord>(deal);
            request.wantInitiator = wantInitiator;
            request.wantAggressor = wantAggressor;
            return;
        }
        if ((request.initiatorWindow != nullptr) == wantInitiator &&
            (request.aggressorWindow != nullptr) == wantAggressor)
        {
            IVoiceConfirmRequestWindow* windows[] = {request.initiatorWindow, request.aggressorWindow};
            bool changed[] = {false, false};
            for (int i = 0; i < 2; ++i)
                changed[i] = windows[i] && windows[i]->NeedsRefresh(deal);
            if (changed[0] || changed[1])
            {
                request.deal = std::make_shared<const CDealRecord>(deal);
                for (int i = 0; i < 2; ++i)
                    if (changed[i])
                        windows[i]->Refresh(request.deal);
            }
            return;
        }
        CloseWindows(request);
        const bool shown = request.shown;
        void* previous = request.previousActive;
        m_requests.Erase(found);
        if (shown && m_windows)
            m_windows->ReactivateWindow(previous);
    }
    ConfirmRequest request;
    request.deal = std::make_shared<const CDealRecord>(deal);
    request.sessionKey = key;
    request.wantInitiator = wantInitiator;
    request.wantAggressor = wantAggressor;
    m_requests.Append(std::move(request));
    ShowPending();
}

void CVoiceDealConfirmMngr::CloseWindows(ConfirmRequest& request)
{
    IVoiceConfirmRequestWindow* initiator = request.initiatorWindow;
    IVoiceConfirmRequestWindow* aggressor = request.aggressorWindow;
    request.initiatorWindow = nullptr;
    request.aggressorWindow = nullptr;
    if (initiator)
        initiator->Close();
    if (aggressor)
        aggressor->Close();
}

void CVoiceDealConfirmMngr::RemoveRequest(CSessionLocator sessionKey, const CDealLocator& deal)
{
    const auto found = m_requests.Find(sessionKey, deal);
    if (found == m_requests.end())
        return;
    CloseWindows(*found);
    const bool shown = found->shown;
    void* previous = found->previousActive;
    m_requests.Erase(found);
    if (shown && m_windows)
        m_windows->ReactivateWindow(previous);
    ShowPending();
}

void CVoiceDealConfirmMngr::CloseSide(CSessionLocator sessionKey, const CDealLocator& deal, int32_t side)
{
    const auto found = m_requests.Find(sessionKey, deal);
    if (found == m_requests.end())
        return;
    IVoiceConfirmRequestWindow*& window = side == 1 ? found->aggressorWindow : found->initiatorWindow;
    if (IVoiceConfirmRequestWindow* closing = window)
    {
        window = nullptr;
        closing->Close();
    }
    // A request still waiting for its turn has no windows yet and stays.
    if (found->shown && !found->initiatorWindow && !found->aggressorWindow)
    {
        void* previous = found->previousActive;
        m_requests.Erase(found);
        if (m_windows)
            m_windows->ReactivateWindow(previous);
        ShowPending();
    }
}

void CVoiceDealConfirmMngr::ShowPending()
{
    VisitFirstRequests(m_requests, kShownAtOnce,
                      [this](ConfirmRequest& request) { return request.shown || Show(request); });
}

bool CVoiceDealConfirmMngr::Show(ConfirmRequest& request)
{
    COrdoSession* session = FindSession(request.sessionKey);
    if (!session || !m_windows)
        return false;
    void* active = m_windows->RememberActiveWindow();
    IVoiceConfirmRequestWindow::CParams params;
    params.deal = request.deal;
    params.session = session;
    params.sessionKey = request.sessionKey;
    if (request.wantInitiator && !request.initiatorWindow)
    {
        params.initiator = true;
        request.initiatorWindow = m_windows->MakeVoiceRequestWindow(params);
        if (!request.initiatorWindow)
            return false;
    }
    if (request.wantAggressor && !request.aggressorWindow)
    {
        params.initiator = false;
        request.aggressorWindow = m_windows->MakeVoiceRequestWindow(params);
        if (!request.aggressorWindow)
            return false;
    }
    request.previousActive = active;
    request.shown = true;
    return true;
}

bool CVoiceDealConfirmMngr::Send(const CDealRecord& deal, CSessionLocator sessionKey, bool confirm,
                                 const CAdditionalDealInfoList& values, const CDealAccountOverrides& accounts,
                                 bool forInitiator, bool forAggressor, bool timeout, bool acknowledge,
                                 std::wstring& error)
{
    COrdoSession* session = FindSession(sessionKey);
    if (!session)
    {
        error = kInvalidSession;
        return false;
    }
    const int32_t userId = session->GetUserId();
    int32_t word = 0;
    if (forInitiator && ActsForInitiator(deal, userId))
    {
        if (!PartyMayAnswer(*session, deal, deal.GetInitiator(), error))
            return false;
        word |= acknowledge ? ForInitiator | InitiatorAcknowledges : ForInitiator;
    }
    if (forAggressor && ActsForAggressor(deal, userId))
    {
        if (!PartyMayAnswer(*session, deal, deal.GetAggressor(), error))
            return false;
        word |= acknowledge ? ForAggressor | AggressorAcknowledges : ForAggressor;
    }
    if (word == 0)
        return false;
    if (timeout)
        word |= AnswerOfTimeout;
    // The server already holds this answer.
    if (static_cast<uint32_t>(word) == deal.GetConfirmState())
        return false;
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kLabel));
    package->AddAction(std::make_unique<CVoiceDealConfirmAction>(deal.GetDealKey(), word, confirm, values, accounts));
    std::wstring text;
    const bool sent = session->TryExecuteActions(std::move(package), text);
    error = text;
    return sent;
}

bool CVoiceDealConfirmMngr::ConfirmFromRequest(const CDealRecord& deal, CSessionLocator sessionKey, bool confirm,
                                               const CAdditionalDealInfoList& values,
                                               const CDealAccountOverrides& accounts, bool forInitiator,
                                               bool forAggressor, std::wstring& error)
{
    if (!Send(deal, sessionKey, confirm, values, accounts, forInitiator, forAggressor, false, false, error))
        return false;
    const auto found = m_requests.Find(sessionKey, deal.GetDealKey());
    if (found == m_requests.end())
        return true;
    // The answered windows close themselves.
    if (forInitiator)
        found->initiatorWindow = nullptr;
    if (forAggressor)
        found->aggressorWindow = nullptr;
    if (!found->initiatorWindow && !found->aggressorWindow)
    {
        void* previous = found->previousActive;
        const bool shown = found->shown;
        m_requests.Erase(found);
        if (shown && m_windows)
            m_windows->ReactivateWindow(previous);
        ShowPending();
    }
    return true;
}

bool CVoiceDealConfirmMngr::AcknowledgeTimeout(const CDealRecord& deal, CSessionLocator sessionKey,
                                               bool forInitiator, bool forAggressor, std::wstring& error)
{
    return Send(deal, sessionKey, false, {}, {}, forInitiator, forAggressor, true, true, error);
}

bool CVoiceDealConfirmMngr::SendWithFlags(const CDealRecord& deal, CSessionLocator sessionKey, int32_t flags,
                                          bool confirm, const CAdditionalDealInfoList& values,
                                          const CDealAccountOverrides& accounts, std::wstring& error)
{
    COrdoSession* session = FindSession(sessionKey);
    if (!session)
    {
        error = kInvalidSession;
        return false;
    }
    // Each party answered for must be permitted.
    if ((flags & ForInitiator) && !PartyMayAnswer(*session, deal, deal.GetInitiator(), error))
        return false;
    if ((flags & ForAggressor) && !PartyMayAnswer(*session, deal, deal.GetAggressor(), error))
        return false;
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kLabel));
    package->AddAction(std::make_unique<CVoiceDealConfirmAction>(deal.GetDealKey(), flags, confirm, values, accounts));
    std::wstring text;
    const bool sent = session->TryExecuteActions(std::move(package), text);
    error = text;
    return sent;
}

void CVoiceDealConfirmMngr::FocusRequestWindow(COrdoSession& session, const CDealRecord& deal, int32_t side)
{
    const auto found = m_requests.Find(session.GetConnectorId(), deal.GetDealKey());
    if (found == m_requests.end())
        return;
    if (IVoiceConfirmRequestWindow* window = side == 1 ? found->aggressorWindow : found->initiatorWindow)
        window->Focus();
}

void CVoiceDealConfirmMngr::ForgetWindow(const IVoiceConfirmRequestWindow& window)
{
    VisitFirstRequests(m_requests, kShownAtOnce, [&window](ConfirmRequest& request) {
        for (IVoiceConfirmRequestWindow** held : {&request.initiatorWindow, &request.aggressorWindow})
            if (*held == &window)
            {
                *held = nullptr;
                return false;
            }
        return true;
    });
}

void CVoiceDealConfirmMngr::CloseAll()
{
    for (ConfirmRequest& request : m_requests.TakeAll())
        CloseWindows(request);
}

void CVoiceDealConfirmMngr::Clear()
{
    Unsubscribe();
    CancelAllTimeouts();
    CloseAll();
    m_notifications.clear();
    m_windows = nullptr;
    m_marshaller = nullptr;
    m_settings = nullptr;
    m_delayedActions = nullptr;
}

void CVoiceDealConfirmMngr::Reschedule(COrdoSession& session, const CDealRecord& deal)
{
    CancelTimeout(deal.GetDealKey());
    const int32_t kind = deal.GetChangeKind();
    if (kind != DealChangeUpdate && kind != DealChangeInsert)
        return;
    const int32_t userId = session.GetUserId();
    if (!ActsForInitiator(deal, userId) && !ActsForAggressor(deal, userId))
        return;
    CSystemTime deadline;
    if (!GetConfirmationDeadline(deal, session.GetTradingDB(), deadline))
        return;
    const CSystemTime now = session.GetServerTime();
    if (deadline > now)
        Schedule(deal, session, now.MillisecondsUntil(deadline));
}

void CVoiceDealConfirmMngr::Schedule(const CDealRecord& deal, COrdoSession& session, uint64_t delayMs)
{
    if (!m_delayedActions || deal.HasConfirmState(0) ||
        deal.HasConfirmState(Confirmed | TimedOut | InitiatorRejected | AggressorRejected))
        return;
    if (deal.GetAggressor().UserId == session.GetUserId())
        delayMs += kAggressorDelayMs;
    auto callback = std::make_unique<CDealTimeoutCallBack>(*this, deal.GetDealKey(), session.GetConnectorId());
    CDealTimeoutCallBack* owner = callback.get();
    std::unique_ptr<CBaseCallbackAction> scheduled = std::move(callback);
    const auto delay = static_cast<uint32_t>(std::min<uint64_t>(delayMs, std::numeric_limits<uint32_t>::max()));
    if (m_delayedActions->ScheduleAction(delay, scheduled, owner))
        m_deadlines[deal.GetDealKey()] = owner;
}

void CVoiceDealConfirmMngr::CancelTimeout(const CDealLocator& deal)
{
    const auto found = m_deadlines.find(deal);
    if (found == m_deadlines.end())
        return;
    CDealTimeoutCallBack* owner = found->second;
    m_deadlines.erase(found);
    if (m_delayedActions)
        m_delayedActions->CancelOwner(owner);
}

void CVoiceDealConfirmMngr::CancelAllTimeouts()
{
    while (!m_deadlines.empty())
        CancelTimeout(m_deadlines.begin()->first);
}

void CVoiceDealConfirmMngr::RescanAllDeadlines()
{
    CancelAllTimeouts();
    if (!m_sessions)
        return;
    for (const auto& [key, session] : m_sessions->GetSessions())
    {
        if (!session || !session->IsConnected())
            continue;
        const CSystemTime now = session->GetServerTime();
        const int32_t userId = session->GetUserId();
        for (const auto& deal : session->GetDealCache(0).GetDealList())
        {
            if (!ActsForInitiator(*deal, userId) && !ActsForAggressor(*deal, userId))
                continue;
            CSystemTime deadline;
            if (!GetConfirmationDeadline(*deal, session->GetTradingDB(), deadline))
                continue;
            if (deadline > now)
                Schedule(*deal, *session, now.MillisecondsUntil(deadline));
            else
                Expire(deal->GetDealKey(), session->GetConnectorId());
        }
    }
}

void CVoiceDealConfirmMngr::Expire(const CDealLocator& dealKey, CSessionLocator sessionKey)
{
    COrdoSession* session = FindSession(sessionKey);
    if (!session)
        return;
    const std::shared_ptr<const CDealRecord> deal = session->GetDealCache(0).FindDeal(dealKey);
    if (!deal)
        return;
    // A rescan finds deals the server has settled or timed out already: a
    // settled deal takes no time-out answer, and a timed-out one only the
    // acknowledgement of a side that has not given it, which the window asks
    // for when notices are on.
    if (deal->HasConfirmState(Confirmed | InitiatorRejected | AggressorRejected))
        return;
    const int32_t userId = session->GetUserId();
    bool forInitiator = ActsForInitiator(*deal, userId);
    bool forAggressor = ActsForAggressor(*deal, userId);
    if (deal->HasConfirmState(TimedOut))
    {
        if (NotifySetting())
            return;
        forInitiator = forInitiator && !deal->HasConfirmState(InitiatorAcknowledged);
        forAggressor = forAggressor && !deal->HasConfirmState(AggressorAcknowledged);
    }
    std::wstring ignored;
    Send(*deal, sessionKey, false, {}, {}, forInitiator, forAggressor, true, !NotifySetting(), ignored);
}

bool CVoiceDealConfirmMngr::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const CSessionLocator key = ConnectorIdOfOwnerWord(progress.GetOwnerWord());
    switch (progress.GetProgressCode())
    {
    // The session's removal closes its windows at once: they read its
    // trading database, which goes soon after.
    case CComsProgressPackage::SessionRemoved:
    case CComsProgressPackage::ConnectionLost:
    case CComsProgressPackage::ConnectorStopped:
    {
        for (ConfirmRequest& request : m_requests.TakeSession(key))
            CloseWindows(request);
        ShowPending();
        break;
    }
    case CComsProgressPackage::SessionStarted:
        if (COrdoSession* session = FindSession(key))
        {
            for (const auto& deal : session->GetDealCache(0).GetDealList())
                ConsiderDeal(*session, *deal, true, false);
            RescanAllDeadlines();
        }
        break;
    default:
        break;
    }
    return true;
}

bool CVoiceDealConfirmMngr::OnInternalNotification(COrdoSession&, const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() == CZentryInternalNotification::InstrumentPropertiesChanged)
        RescanAllDeadlines();
    return true;
}
