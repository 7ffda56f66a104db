#include "trading/confirmation/PostDealInfoMgr.h"

#include "actions/DealConfirmAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/PostDealInfoAction.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/DealRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionCaches.h"
#include "session/SessionTradingDB.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/ConfirmationWindows.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
// The markers of the two sets of terms.
constexpr uint32_t kAggressorMarker = 1;
constexpr uint32_t kInitiatorMarker = 3;

bool NeedsInformation(const CDealRecord& deal) noexcept
{
    return (deal.GetConfirmState() & (CPostDealInfoMgr::kInitiatorInfo | CPostDealInfoMgr::kAggressorInfo)) != 0;
}

// The primary price format of the deal's values; none (-1) when the values
// have no primary entry.
int32_t DealPrimaryFormat(const CDealRecord& deal)
{
    const PrcFmt::CAttribValsCollection& values = deal.GetAttributeValues();
    return values.GetEntryCount() >= 2 ? values.GetPrimaryFormatId() : -1;
}
}

CPostDealInfoMgr& CPostDealInfoMgr::Instance()
{
    static CPostDealInfoMgr manager;
    return manager;
}

void CPostDealInfoMgr::Initialise(IConfirmationWindowMaker& windows, CSavedDefaultsTest savedDefaults)
{
    m_windows = &windows;
    m_savedDefaults = std::move(savedDefaults);
}

bool CPostDealInfoMgr::UserAnswers(const CDealRecord& deal, int32_t userId) noexcept
{
    // The initiator's user answers only when the deal asks the initiator;
    // the aggressor's user answers any deal that asks for terms (the deal
    // reaches here only when it asks someone).
    return ((deal.GetConfirmState() & kInitiatorInfo) != 0 && deal.GetInitiator().UserId == userId) ||
           deal.GetAggressor().UserId == userId;
}

bool CPostDealInfoMgr::OnDeal(COrdoSession& session, const std::shared_ptr<const CDealConfirmAction>& action)
{
    const CDealRecord& deal = action->GetDeal();
    switch (deal.GetChangeKind())
    {
    case DealChangeDelete:
        RemoveRequest(session.GetConnectorId(), deal.GetDealKey());
        break;
    case DealChangeUpdate:
    case DealChangeInsert:
        if (NeedsInformation(deal))
            Consider(session, deal);
        else
            RemoveRequest(session.GetConnectorId(), deal.GetDealKey());
        break;
    default:
        break;
    }
    return true;
}

void CPostDealInfoMgr::RemoveRequest(CSessionLocator sessionKey, const CDealLocator& deal)
{
    if (const auto found = m_requests.Find(sessionKey, deal); found != m_requests.end())
    {
        IPostDealInfoWindow* window = found->window;
        m_requests.Erase(found);
        if (window)
            window->Destroy();
    }
    ShowPending();
}

void CPostDealInfoMgr::Consider(COrdoSession& session, const CDealRecord& deal)
{
    if (!UserAnswers(deal, session.GetUserId()))
        return;
    const CSessionLocator key = session.GetConnectorId();
    const CInstrumentPropertiesTree& properties =
        session.GetTradingDB().GetInstrumentProperties().GetTree(deal.GetDealKey().GetEngineId());
    if (DealPrimaryFormat(deal) == properties.GetPriceFormats(deal.GetInstLocator()).GetPrimaryFormatId())
    {
        // A request the deal has already stays as it is.
        if (m_requests.Find(key, deal.GetDealKey()) == m_requests.end())
            m_requests.Append(InfoRequest{nullptr, std::make_shared<const CDealRecord>(deal), key, false});
    }
    else
    {
        // Terms in another format than the instrument's cannot be asked
        // for: the deal is answered at once with none.
        std::wstring ignored;
        const CAdditionalDealInfoList none;
        SendInfo(deal, key, &none, nullptr, ignored);
    }
    ShowPending();
}

void CPostDealInfoMgr::ShowPending()
{
    // A new window may first say that the stored terms were reset, and the
    // pushes handled in that box change the list: a showing asked for
    // meanwhile is left to this one, which walks the list again after each
    // window it made.
    if (m_showing)
        return;
    m_showing = true;
    for (bool again = true; again;)
    {
        again = false;
        size_t count = 0;
        for (auto request = m_requests.begin(); request != m_requests.end() && count < kShownAtOnce;
             ++request, ++count)
        {
            if (request->shown)
                continue;
            again = Show(request->sessionKey, request->deal);
            break;
        }
    }
    m_showing = false;
}

bool CPostDealInfoMgr::Show(CSessionLocator sessionKey, std::shared_ptr<const CDealRecord> deal)
{
    COrdoSession* session = FindSession(sessionKey);
    if (!session || !m_windows)
        return false;
    IPostDealInfoWindow::CParams params;
    params.deal = deal;
    params.session = session;
    params.sessionKey = sessionKey;
    if (session->GetSessionTradingDB().HasUserRight(kDisableUserDefaultsRight, 2))
        params.saveDefaultsMode = 2;
    else if (m_savedDefaults && m_savedDefaults(*deal, deal->GetSide() == 1 ? 1 : 2, sessionKey))
        params.saveDefaultsMode = 1;
    IPostDealInfoWindow* window = m_windows->MakePostDealInfoWindow(params);
    if (!window)
        return false;
    // The request is looked up again: it may have gone (its deal deleted,
    // its session removed) while the window asked.
    const auto request = m_requests.Find(sessionKey, deal->GetDealKey());
    if (request == m_requests.end() || request->deal != deal || request->shown)
    {
        window->Destroy();
        return true;
    }
    request->window = window;
    request->shown = true;
    return true;
}

bool CPostDealInfoMgr::SendInfo(const CDealRecord& deal, CSessionLocator sessionKey,
                                const CAdditionalDealInfoList* first, const CAdditionalDealInfoList* second,
                                std::wstring& error)
{
    COrdoSession* session = FindSession(sessionKey);
    if (!session)
    {
        error = kInvalidSession;
        return false;
    }
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kLabel));
    if (first)
        package->AddAction(
            std::make_unique<CPostDealInfoAction>(deal.GetDealKey(), *first, deal.GetInstLocator(), kAggressorMarker));
    if (second)
        package->AddAction(std::make_unique<CPostDealInfoAction>(deal.GetDealKey(), *second, deal.GetInstLocator(),
                                                                 kInitiatorMarker));
    std::wstring text;
    if (!session->TryExecuteActions(std::move(package), text))
    {
        error = text;
        return false;
    }
    if (const auto found = m_requests.Find(sessionKey, deal.GetDealKey()); found != m_requests.end())
    {
        // The window closes itself after a good answer.
        m_requests.Erase(found);
        ShowPending();
    }
    return true;
}

void CPostDealInfoMgr::ForgetWindow(const IPostDealInfoWindow& window)
{
    VisitFirstRequests(m_requests, kShownAtOnce, [&window](InfoRequest& request) {
        if (request.window != &window)
            return true;
        request.window = nullptr;
        return false;
    });
}

void CPostDealInfoMgr::CloseAll()
{
    for (const InfoRequest& request : m_requests.TakeAll())
        if (request.window)
            request.window->Destroy();
}

void CPostDealInfoMgr::Clear()
{
    Unsubscribe();
    CloseAll();
    m_windows = nullptr;
    m_savedDefaults = nullptr;
}

bool CPostDealInfoMgr::OnConnectionProgress(const CComsProgressPackage& progress)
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
        for (const InfoRequest& request : m_requests.TakeSession(key))
            if (request.window)
                request.window->Destroy();
        ShowPending();
        break;
    }
    case CComsProgressPackage::SessionStarted:
        if (COrdoSession* session = FindSession(key))
            for (const auto& deal : session->GetDealCache(0).GetDealList())
            {
                // A window's box may have seen the session go.
                if (FindSession(key) != session)
                    break;
                if (NeedsInformation(*deal))
                    Consider(*session, *deal);
            }
        break;
    default:
        break;
    }
    return true;
}
