#include "trading/deals/DealListItem.h"

#include "session/OrdoSession.h"
#include "settings/PriceColourKey.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"

namespace DealList
{
namespace
{
// The price colour entry of deals the user's company took part in.
constexpr PriceColourKey kOwnDealColourKey(8, 1, 2, 2);
}

CDealListItem::CDealListItem(CSortedListCtrl& list, Zentry::ServerConnection::COrdoSession& session, CDealPtr deal)
    : CDealItem(list, session.GetTradingDB(), std::move(deal)), m_sessionKey(session.GetConnectorId().Get()),
      m_locator(GetDeal().GetDealKey())
{
    const int32_t company = session.GetCompanyInFocus();
    if (Zentry::ServerConnection::COrdoSession::IsValidCompanyId(company) &&
        (company == GetDeal().GetAggressor().CompanyId || company == GetDeal().GetInitiator().CompanyId))
    {
        m_ownDeal = true;
        CToolsOptionsManager::Instance(nullptr, nullptr)
            .GetPriceColourSettings()
            .GetPriceColourEntry(kOwnDealColourKey)
            .GetColours(m_ownText, m_ownBackground);
    }
}

long CDealListItem::OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw)
{
    const long result = CDealItem::OnCustomDraw(list, draw);
    if (!m_ownDeal)
        return CSortedListCtrl::CItem::OnCustomDraw(list, draw);
    if (draw.dwDrawStage == gui::CDDS_ITEMPREPAINT)
    {
        draw.clrText = m_ownText;
        draw.clrTextBk = m_ownBackground;
        draw.textSet = true;
        draw.backgroundSet = true;
    }
    return result;
}

bool CDealListItem::IsSameItem(const CSortedListCtrl::CItem& other) const
{
    const auto* row = dynamic_cast<const CDealListItem*>(&other);
    return row && row->m_sessionKey == m_sessionKey && row->m_locator == m_locator;
}
}
