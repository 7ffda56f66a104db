// The price steps of the session collection: pushed price inserts, updates
// and deletes, with the deleted and the dealt prices that stay visible for a
// while before their real delete.

#include "session/OrdoCollection.h"

#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/OrderStateName.h"
#include "records/ZQRecord.h"
#include "session/ClientPackageStorage.h"
#include "session/DelayedDeletePriceCallbackAction.h"
#include "session/OrdoServerActionProcessor.h"
#include "session/OrdoSession.h"
#include "session/PriceColourDurations.h"
#include "session/ZQRecordReg.h"

namespace Zentry::ServerConnection
{
namespace
{
using namespace OrderTrackingTypes;

// The low 24 bits of a record's state word are its price state.
constexpr uint32_t kPriceStateMask = 0xFFFFFF;

bool IsDealtKind(int32_t kind) noexcept
{
    return kind == OrderPartiallyDealt || kind == OrderDealtHadHiddenQuantity;
}
}

bool COrdoCollection::ProcessPriceInsert(COrdoSession& session, std::shared_ptr<CPriceInsAction> insert,
                                         EFlashingPolicy policy)
{
    if (!m_services.processor.ApplyPriceInsert(session, *insert, policy))
        return false;
    return Publish(&COrdoSubscriber::OnPriceInsert, session, std::shared_ptr<const CPriceInsAction>(std::move(insert)));
}

bool COrdoCollection::ProcessPriceUpdate(COrdoSession& session, std::shared_ptr<CPriceUpdAction> update,
                                         EFlashingPolicy policy)
{
    std::unique_ptr<CZQRecord> newRecord = update->GetNewRecord()->Clone();
    std::unique_ptr<CZQRecord> previous = session.GetRecordReg().FindCopy(update->GetOldPriceLocator());
    if (previous)
    {
        auto applied = std::make_shared<CPriceUpdAction>(std::shared_ptr<CZQRecord>(std::move(previous)),
                                                         std::move(newRecord), OrderUpdated);
        applied->SetOrderState(update->GetOrderState());
        if (!m_services.processor.ApplyPriceUpdate(session, *applied, policy))
            return false;
        return Publish(&COrdoSubscriber::OnPriceUpdate, session, applied);
    }
    // An update of a price the registry does not hold is an insert, unless
    // the price is implied.
    if (newRecord->IsImplied())
        return false;
    return ProcessPriceInsert(session, std::make_shared<CPriceInsAction>(std::move(newRecord), OrderInserted), policy);
}

bool COrdoCollection::ProcessPriceUpdateAction(COrdoSession& session, std::shared_ptr<CPriceUpdAction> update,
                                               EFlashingPolicy policy)
{
    const CZQRecord& newRecord = *update->GetNewRecord();
    std::unique_ptr<CZQRecord> previous = session.GetRecordReg().FindCopy(update->GetOldPriceLocator());
    const bool dealt = IsDealtKind(update->GetOrderState());
    const bool dealtRecord = (newRecord.GetState() & ZQS_ORDER_DEALT) != 0;
    // The dealt part is shown as a price of its own only when the remainder
    // moved to another locator: under the same locator its delete would
    // remove the live remainder.
    if (dealt && !dealtRecord && m_services.colourDurations.GetDealtOrderDurationMs() != 0 && previous &&
        policy == FlashingOn && previous->GetPriceLocator() != newRecord.GetPriceLocator())
        return ProcessDealtPriceUpdate(session, *update, newRecord.Clone(),
                                       std::shared_ptr<CZQRecord>(std::move(previous)), policy);
    if (dealt && dealtRecord)
    {
        if (!previous)
            return false;
        std::unique_ptr<CZQRecord> copy = newRecord.Clone();
        copy->SetPriceState(copy->GetState() & ~ZQS_ORDER_DEALT);
        return ProcessPriceUpdate(
            session,
            std::make_shared<CPriceUpdAction>(std::shared_ptr<CZQRecord>(std::move(previous)), std::move(copy),
                                              OrderUpdated),
            policy);
    }
    return ProcessPriceUpdate(session, std::move(update), policy);
}

bool COrdoCollection::ProcessDealtPriceUpdate(COrdoSession& session, const CPriceUpdAction& update,
                                              std::unique_ptr<CZQRecord> newRecord,
                                              std::shared_ptr<CZQRecord> previous, EFlashingPolicy policy)
{
    // The dealt part: the previous order with the quantity dealt.
    std::unique_ptr<CZQRecord> dealtPart = previous->Clone();
    dealtPart->SetQuantity(update.GetOrderState() == OrderDealtHadHiddenQuantity ? previous->GetQuantity()
                                                                                 : update.GetDealtQuantity());
    const CPriceUpdAction::CQuantity dealtQuantity = dealtPart->GetQuantity();
    auto insert = std::make_shared<CPriceInsAction>(std::move(dealtPart), OrderInserted);
    insert->MarkSynthesised();

    const CActionTarget owner(previous->GetCompanyId(), previous->GetPriceOwnerId(), previous->GetActionUserId(),
                              previous->GetBrokerCompanyId(), 0);
    auto remove = std::make_shared<CPriceDelAction>(previous->GetPriceLocator(), owner, CSystemTime::Now(),
                                                    OrderCancelled);
    remove->SetOrderState(OrderDealt);
    remove->SetDealtQuantity(dealtQuantity);
    remove->MarkSynthesised();

    auto applied = std::make_shared<CPriceUpdAction>(std::move(previous), std::move(newRecord), OrderUpdated);
    applied->SetOrderState(update.GetOrderState());

    const bool result = ProcessPriceUpdate(session, std::move(applied), policy);
    ProcessPriceInsert(session, std::move(insert), policy);
    ProcessPricePendingDelAction(session, std::move(remove), policy);
    return result;
}

bool COrdoCollection::ProcessPricePendingDelAction(COrdoSession& session, std::shared_ptr<CPriceDelAction> remove,
                                                   EFlashingPolicy policy)
{
    const CZQRecord* live = session.GetRecordReg().Find(remove->GetPriceLocator());
    if (!live)
        return false;
    uint32_t holdBack = policy == FlashingOff ? 0 : m_services.colourDurations.GetDeletedPriceDurationMs();
    const bool deletePending = live->IsDeletePending();
    const bool implied = live->IsImplied();
    std::unique_ptr<CZQRecord> old = live->Clone();

    if (!deletePending)
    {
        // Subscribers see the price as it goes, with the party that deleted
        // it.
        CZQRecord going(*old);
        going.SetActionUserId(remove->GetTarget().GetPerformedByUserId());
        if (remove->GetOrderState() == OrderCancelled)
            going.SetDateTime(remove->GetTime());
        Publish(&COrdoSubscriber::OnPriceDeleting, session,
                std::make_shared<const CPriceDelAction>(*remove), going);
    }
    if (deletePending || implied || holdBack == 0)
        return ProcessPriceDelete(session, std::move(remove));

    // Held back: shown as delete-pending (and dealt) until its delete comes
    // back through the package store.
    std::unique_ptr<CZQRecord> held = old->Clone();
    held->SetPriceState(held->GetState() & kPriceStateMask);
    held->SetState(held->GetState() | ZQS_DELETE_PENDING);
    if (remove->GetOrderState() == OrderDealt)
    {
        held->SetState(held->GetState() | ZQS_ORDER_DEALT);
        held->SetQuantity(remove->GetDealtQuantity());
        holdBack = m_services.colourDurations.GetDealtOrderDurationMs();
    }
    else if (remove->GetOrderState() == OrderDealtHadHiddenQuantity)
    {
        held->SetState(held->GetState() | ZQS_ORDER_DEALT);
        holdBack = m_services.colourDurations.GetDealtOrderDurationMs();
    }
    held->SetReceiptTime(CSystemTime::Now());
    auto update = std::make_shared<CPriceUpdAction>(std::shared_ptr<CZQRecord>(std::move(old)), std::move(held),
                                                    OrderUpdated);
    update->SetOrderState(remove->GetOrderState());
    const bool result = ProcessPriceUpdate(session, std::move(update), policy);

    std::unique_ptr<CBaseCallbackAction> callback =
        std::make_unique<CDelayedDeletePriceCallbackAction>(m_services.store, session, *remove);
    if (!m_services.delayedActions.ScheduleAction(holdBack, callback, nullptr))
    {
        // Without its timed delete the price would stay delete-pending for
        // good: it goes now.
        ProcessPriceDelete(session, std::move(remove));
    }
    return result;
}

bool COrdoCollection::ProcessPriceDelete(COrdoSession& session, std::shared_ptr<CPriceDelAction> remove)
{
    std::unique_ptr<CZQRecord> removed;
    if (!m_services.processor.ApplyPriceDelete(session, *remove, removed) || !removed)
        return false;
    return Publish(&COrdoSubscriber::OnPriceDelete, session, std::shared_ptr<const CPriceDelAction>(std::move(remove)),
                   *removed);
}
}
