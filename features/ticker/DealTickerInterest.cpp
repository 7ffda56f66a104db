#include "features/ticker/DealTickerInterest.h"

#include <set>

#include "grid/interests/InterestContext.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionCaches.h"
#include "trading/confirmation/DealFilter.h"
#include "trading/confirmation/DealInvestigateDlg.h"

#include <QWidget>

CDealTickerInterest::CDealTickerInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL row,
                                         ROWCOL col, int32_t firstRow, int32_t lastRow, int32_t accountKey,
                                         const CServerDetailsInterestFieldList& fields,
                                         const InstrumentList& instruments, bool bottomOrder,
                                         const CSingleMessage& message)
    : CTickerInterestBase(kDealTickerInterestId, context, grid, row, col, firstRow, lastRow, accountKey, fields,
                          instruments, bottomOrder, message, false, false)
{
    Subscribe();
}

CDealTickerInterest::CDealTickerInterest(CInterestContext* context)
    : CTickerInterestBase(kDealTickerInterestId, context)
{
    Subscribe();
}

CDealTickerInterest::CDealTickerInterest(const CDealTickerInterest& other)
    : CTickerInterestBase(other), Zentry::ServerConnection::COrdoSubscriber()
{
    Subscribe();
}

CDealTickerInterest::~CDealTickerInterest()
{
    if (m_subscribed)
        GetContext()->Sessions->Unsubscribe(this);
}

void CDealTickerInterest::Subscribe()
{
    if (GetContext() && GetContext()->Sessions)
    {
        GetContext()->Sessions->Subscribe(this);
        m_subscribed = true;
    }
}

bool CDealTickerInterest::OnDeal(Zentry::ServerConnection::COrdoSession& session,
                                 const std::shared_ptr<const CDealConfirmAction>&)
{
    if (session.GetConnectorId().Get() == GetAccountKey() && GetGrid())
        RedrawAll();
    return false;
}

void CDealTickerInterest::AppendLines(std::vector<std::unique_ptr<CTickerLine>>& lines) const
{
    Zentry::ServerConnection::COrdoSession* session = FindSession();
    if (!session)
        return;
    const std::set<CInstLocator> instruments(GetInstrumentList().begin(), GetInstrumentList().end());
    // Today's deals of any party; the instruments of the list only, or all.
    const CDealFilter filter(session, instruments, !instruments.empty(), CDealFilter::Today, 0, 0, 0, false, false);
    for (const auto& deal : session->GetDealCache(0).GetDealList())
        if (deal && filter.Accepts(*deal))
            lines.push_back(CTickerLine::FromDeal(deal, &session->GetTradingDB()));
}

std::shared_ptr<const CDealRecord> CDealTickerInterest::GetItemDeal(uint32_t item) const
{
    const std::vector<std::unique_ptr<CTickerLine>> lines = CollectLines();
    size_t index = 0;
    if (!GetItemLineIndex(item, lines.size(), index))
        return nullptr;
    return lines[index]->GetDeal();
}

bool CDealTickerInterest::HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                            gridmodel::CGXGridCore* view)
{
    if (message.design || message.commandId != kActivateCommand)
        return false;
    Zentry::ServerConnection::COrdoSession* session = FindSession();
    const std::shared_ptr<const CDealRecord> deal = GetItemDeal(GetCellItem(row, col));
    if (!session || !deal)
        return false;
    OpenDealInvestigation(*deal, *session, dynamic_cast<CMwiMarshaller*>(message.marshaller),
                          dynamic_cast<QWidget*>(view));
    return true;
}
