#include "trading/confirmation/VolumeWorkupManager.h"

#include "NetUtils/HandShakePackage.h"
#include "packages/PostTradeNegotiationPackage.h"
#include "records/DealRecord.h"
#include "session/ClientConnectionMgr.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/PureORDOQuery.h"
#include "session/ServerSessionAccount.h"
#include "trading/confirmation/ConfirmationWindows.h"

#include <algorithm>
#include <set>

using Zentry::ServerConnection::COrdoSession;

CVolumeWorkupManager& CVolumeWorkupManager::Instance()
{
    static CVolumeWorkupManager manager;
    return manager;
}

void CVolumeWorkupManager::Initialise(IConfirmationWindowMaker& windows, CMwiMarshaller* marshaller, QWidget* parent)
{
    m_windows = &windows;
    m_marshaller = marshaller;
    m_parent = parent;
}

CVolumeWorkupManager::WorkupNegotiation* CVolumeWorkupManager::Find(CSessionLocator sessionKey,
                                                                    uint32_t negotiationId)
{
    for (WorkupNegotiation& negotiation : m_negotiations)
        if (negotiation.sessionKey == sessionKey && negotiation.negotiationId == negotiationId)
            return &negotiation;
    return nullptr;
}

int32_t CVolumeWorkupManager::FreeSlot() const
{
    std::set<int32_t> used;
    for (const WorkupNegotiation& negotiation : m_negotiations)
        if (negotiation.window)
            used.insert(negotiation.slot);
    int32_t slot = 0;
    while (used.count(slot) != 0)
        ++slot;
    return slot;
}

void CVolumeWorkupManager::Open(COrdoSession& session, const CPostTradeNegotiationPackage& package)
{
    const CDealRecord& deal = package.GetDeal();
    const bool initiator = deal.GetInitiator().TraderId == session.GetUserId();
    IVolumeWorkupWindow::CParams params;
    params.marshaller = m_marshaller;
    params.session = &session;
    params.slot = FreeSlot();
    params.initiator = initiator;
    params.propertiesKey = initiator ? deal.GetInitiator().BrokerId : deal.GetAggressor().BrokerId;
    params.accountName = session.GetAccount().GetName();
    params.parent = m_parent;
    IVolumeWorkupWindow* window = m_windows ? m_windows->MakeWorkupWindow(params) : nullptr;
    // Without a window the record still follows the sequence, so the
    // negotiation is not offered again halfway through.
    m_negotiations.push_back(WorkupNegotiation{session.GetConnectorId(), package.GetNegotiationId(), window,
                                               package.GetSequenceNumber(), params.slot});
}

void CVolumeWorkupManager::OnPostTradeNegotiation(COrdoSession& session, const CPostTradeNegotiationPackage& package)
{
    if (package.GetNegotiationKind() != CPostTradeNegotiationPackage::KindVolumeWorkup)
        return;
    const CSessionLocator key = session.GetConnectorId();
    WorkupNegotiation* negotiation = Find(key, package.GetNegotiationId());
    if (package.GetPhase() == CPostTradeNegotiationPackage::PhaseProposalOpen)
    {
        if (!negotiation)
        {
            Open(session, package);
            negotiation = &m_negotiations.back();
        }
        else if (negotiation->sequence >= package.GetSequenceNumber())
            return;
        else
            negotiation->sequence = package.GetSequenceNumber();
        if (negotiation->window)
            negotiation->window->OnProposalPeriod(package.GetProposalTimeout(), package.GetDeal());
    }
    else if (package.GetPhase() == CPostTradeNegotiationPackage::PhaseEnded)
    {
        // An end with the same sequence as the last state is taken.
        if (!negotiation || negotiation->sequence > package.GetSequenceNumber())
            return;
        IVolumeWorkupWindow* window = negotiation->window;
        m_negotiations.remove_if([negotiation](const WorkupNegotiation& n) { return &n == negotiation; });
        if (window)
            window->OnNegotiationEnded(package.GetDeal());
    }
}

bool CVolumeWorkupManager::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const int32_t code = progress.GetProgressCode();
    if (code != CComsProgressPackage::ConnectionLost && code != CComsProgressPackage::SessionRemoved)
        return true;
    const CSessionLocator key = ConnectorIdOfOwnerWord(progress.GetOwnerWord());
    for (const WorkupNegotiation& negotiation : TakeSessionItems(m_negotiations, key))
        if (negotiation.window)
            negotiation.window->EndNegotiation();
    return true;
}

bool ReadWorkupReply(const TransportPackages::CHandShakePackage* handshake, const wchar_t* defaultText,
                     std::wstring& error)
{
    if (!handshake)
    {
        error = defaultText;
        return false;
    }
    const auto status = static_cast<int32_t>(handshake->GetFirstValue());
    if (status == 1 || status == 3)
        error.clear();
    else
        error = handshake->GetReplyText().empty() ? std::wstring(defaultText) : handshake->GetReplyText();
    return handshake->IsExecutedOk();
}

bool CVolumeWorkupManager::SendCommand(const IVolumeWorkupWindow& window, int32_t command, const CVolume& volume,
                                       const wchar_t* defaultText, std::wstring& error)
{
    const auto found = std::find_if(m_negotiations.begin(), m_negotiations.end(),
                                    [&](const WorkupNegotiation& n) { return n.window == &window; });
    if (found == m_negotiations.end())
        return false;
    CVolumeWorkupPackage package(found->negotiationId, found->sequence, command, volume);
    COrdoSession* session = FindSession(found->sessionKey);
    CPureORDOQuery query(kCommandTimeout);
    query.SetPackage(&package);
    if (session)
    {
        try
        {
            session->GetQuerier().Query(session->GetConnectorId(), query);
        }
        catch (const ClientConnection::XBadConnector&)
        {
            // The session's connector is gone: no reply.
        }
    }
    return ReadWorkupReply(session ? query.GetHandshake() : nullptr, defaultText, error);
}

bool CVolumeWorkupManager::ProposeMoreVolume(const IVolumeWorkupWindow& window, const CVolume& volume,
                                             std::wstring& error)
{
    return SendCommand(window, CVolumeWorkupPackage::Propose, volume, kProposeFailed, error);
}

bool CVolumeWorkupManager::CancelProposal(const IVolumeWorkupWindow& window, std::wstring& error)
{
    return SendCommand(window, CVolumeWorkupPackage::Cancel, CVolume(0, 1), kCancelFailed, error);
}

bool CVolumeWorkupManager::FinishNegotiation(const IVolumeWorkupWindow& window, std::wstring& error)
{
    return SendCommand(window, CVolumeWorkupPackage::Finish, CVolume(0, 1), kFinishFailed, error);
}

void CVolumeWorkupManager::ForgetWindow(const IVolumeWorkupWindow& window)
{
    for (WorkupNegotiation& negotiation : m_negotiations)
        if (negotiation.window == &window)
        {
            negotiation.window = nullptr;
            return;
        }
}
