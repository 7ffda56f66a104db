#include "settings/ActionSoundsPlayer.h"

#include "actions/DealConfirmAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "records/DealRecord.h"
#include "records/PriceValueChange.h"
#include "records/UserId.h"
#include "records/ZQRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/PriceColourDurations.h"
#include "session/ZQRecordReg.h"

namespace Zentry::Sounds
{
namespace
{
// The events the servers' notifications play, in the order they are asked.
constexpr int32_t kServerEvents[] = {SoundInsertPrice,   SoundDeletePrice,    SoundUpdatePrice, SoundUpdateDeal,
                                     SoundUpdateOwnDeal, SoundDealConfirm, SoundOwnDealConfirm};

// Updates that deal part of a price.
constexpr int32_t kPartiallyDealt = 3;
constexpr int32_t kDealtWithHiddenQuantity = 4;

bool IsValidUserPart(int32_t userId)
{
    return userId > 0 || userId == -10 || userId == -11;
}
}

CActionSoundsPlayer::CActionSoundsPlayer(ServerConnection::COrdoPublisher* publisher)
    : CActionSoundsPlayer(std::make_unique<CSoundPlayer>(), GetSoundSettings(), GetSoundSettings(), publisher)
{
}

CActionSoundsPlayer::CActionSoundsPlayer()
    : CActionSoundsPlayer(std::make_unique<CSoundPlayer>(), GetSoundSettings(), GetSoundSettings(), nullptr)
{
}

CActionSoundsPlayer::CActionSoundsPlayer(std::unique_ptr<ISoundPlayer> player, ISoundSettings& settings,
                                         ISoundConfigurationPublisher& configuration,
                                         ServerConnection::COrdoPublisher* publisher)
    : m_player(std::move(player)), m_settings(settings), m_configuration(configuration)
{
    if (publisher)
        SetPublisher(publisher);
}

CActionSoundsPlayer::~CActionSoundsPlayer()
{
    m_configuration.Unsubscribe(*this);
    if (m_publisher)
        m_publisher->Unsubscribe(this);
}

void CActionSoundsPlayer::SetPublisher(ServerConnection::COrdoPublisher* publisher)
{
    m_configuration.Subscribe(*this);
    if (m_publisher)
        m_publisher->Unsubscribe(this);
    m_publisher = publisher;
    UpdateSubscription();
}

void CActionSoundsPlayer::UpdateSubscription()
{
    if (!m_publisher)
        return;
    bool wanted = false;
    for (int32_t index : kServerEvents)
    {
        if (m_settings.IsEventSet(index))
        {
            wanted = true;
            break;
        }
    }
    if (wanted)
        m_publisher->Subscribe(this);
    else
        m_publisher->Unsubscribe(this);
}

void CActionSoundsPlayer::PlayIfSet(int32_t index)
{
    if (m_player && m_settings.IsEventSet(index))
        m_player->Play(index);
}

bool CActionSoundsPlayer::OnPriceInsert(ServerConnection::COrdoSession& session,
                                        const std::shared_ptr<const CPriceInsAction>& action)
{
    const CZQRecord* record = action ? action->GetRecord() : nullptr;
    if (!record || session.ArePricesLoaded() || (record->GetState() & ZQS_IMPLIED) != 0)
        return true;
    PlayIfSet(SoundInsertPrice);
    return true;
}

bool CActionSoundsPlayer::OnPriceUpdate(ServerConnection::COrdoSession& session,
                                        const std::shared_ptr<CPriceUpdAction>& action)
{
    const CZQRecord* record = action ? action->GetNewRecord() : nullptr;
    if (!record)
        return true;
    if (record->GetState() & ZQS_DELETE_PENDING)
    {
        PlayIfSet(SoundDeletePrice);
        return true;
    }
    const int32_t kind = action->GetOrderState();
    if ((kind == kPartiallyDealt || kind == kDealtWithHiddenQuantity) && (record->GetState() & ZQS_ORDER_DEALT) == 0 &&
        session.GetCollection().GetColourDurations().GetDealtOrderDurationMs() != 0)
        return true;
    const CPriceLocator& target = action->GetOldPriceLocator();
    if (const CZQRecord* live = session.GetRecordReg().Find(target); live && IsPriceValueChange(*live, *record))
        return true;
    if (!(record->GetPriceLocator() == target))
        PlayIfSet(SoundUpdatePrice);
    return true;
}

bool CActionSoundsPlayer::OnDeal(ServerConnection::COrdoSession& session,
                                 const std::shared_ptr<const CDealConfirmAction>& action)
{
    if (!action)
        return true;
    const CDealRecord& deal = action->GetDeal();
    switch (deal.GetChangeKind())
    {
    case DealChangeUpdate:
        PlayIfSet(IsUserParty(session, deal) ? SoundUpdateOwnDeal : SoundUpdateDeal);
        break;
    case DealChangeInsert:
        PlayIfSet(IsUserParty(session, deal) ? SoundOwnDealConfirm : SoundDealConfirm);
        break;
    default:
        break;
    }
    return true;
}

bool CActionSoundsPlayer::IsUserParty(const ServerConnection::COrdoSession& session, const CDealRecord& deal)
{
    const CUserId user(session.GetUserCompanyId(), session.GetUserId());
    if (!IsValidUserPart(user.UserId()))
        return false;
    const CDealParty& initiator = deal.GetInitiator();
    const CDealParty& aggressor = deal.GetAggressor();
    return user == CUserId(initiator.CompanyId, initiator.UserId) ||
           user == CUserId(aggressor.CompanyId, aggressor.UserId);
}
}
