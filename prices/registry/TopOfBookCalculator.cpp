#include "prices/registry/TopOfBookCalculator.h"

#include "actions/PriceMatcher.h"
#include "prices/registry/ZQRecordReg.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"

namespace
{
CTopOfBookCalculator::CRegistrySource SessionRegistry(const Zentry::ServerConnection::COrdoCollection& collection,
                                                      int32_t serverId)
{
    return [&collection, serverId]() -> const CZQRecordReg* {
        const Zentry::ServerConnection::COrdoSession* session = collection.FindSession(CSessionLocator(serverId));
        return session ? dynamic_cast<const CZQRecordReg*>(&session->GetRecordReg()) : nullptr;
    };
}
}

CTopOfBookCalculator::CBook::CBook(CRegistrySource source, const CInstLocator& locator, int32_t side)
    : m_source(std::move(source)), m_locator(locator), m_side(side)
{
}

const CZQRecord* CTopOfBookCalculator::CBook::GetBestRecord() const
{
    if (!m_known)
    {
        m_best.reset();
        const CZQRecordReg* registry = m_source ? m_source() : nullptr;
        if (CInstPriceList* list = registry ? registry->FindInstPriceList(m_locator) : nullptr)
        {
            CPriceMatcher matcher;
            matcher.SetBidAsk(m_side);
            matcher.SetPriceStates(ZQS_FIRM);
            matcher.SetDenyPriceStates(ZQS_DELETE_PENDING);
            if (const CZQRecord* best = list->FindFirstMatching(matcher))
                m_best = std::make_shared<const CZQRecord>(*best);
        }
        // Without a registry nothing is known yet: ask again next time.
        m_known = registry != nullptr;
    }
    return m_best.get();
}

CTopOfBookCalculator::CTopOfBookCalculator(const Zentry::ServerConnection::COrdoCollection& collection,
                                           int32_t serverId, const CInstLocator& locator)
    : CTopOfBookCalculator(SessionRegistry(collection, serverId), locator)
{
}

CTopOfBookCalculator::CTopOfBookCalculator(CRegistrySource source, const CInstLocator& locator)
    : m_locator(locator), m_bid(source, locator, kBidSide), m_ask(source, locator, kAskSide)
{
}

void CTopOfBookCalculator::Recalculate() noexcept
{
    m_bid.Recalculate();
    m_ask.Recalculate();
}

void CTopOfBookCalculator::Forget(int32_t side) noexcept
{
    if (side == kBidSide)
        m_bid.Recalculate();
    else if (side == kAskSide)
        m_ask.Recalculate();
    else
        Recalculate();
}

void CTopOfBookCalculator::OnPriceInserted(const CZQRecord& record) noexcept
{
    Forget(record.GetSide());
}

void CTopOfBookCalculator::OnPriceDeleted(const CZQRecord& record) noexcept
{
    Forget(record.GetSide());
}

void CTopOfBookCalculator::OnPriceUpdated(const CZQRecord& previous, const CZQRecord& record) noexcept
{
    Forget(previous.GetSide());
    if (record.GetSide() != previous.GetSide())
        Forget(record.GetSide());
}
