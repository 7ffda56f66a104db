#pragma once
// The row of the deal list windows and the instrument deal windows: a deal
// row that knows its session and deal locator (a changed deal's row is found
// by them) and draws deals in which the company in focus takes part in the
// own-deal colours of the price colour settings (read once, when the row is
// made).
// Window thread only.

#include "platform/gui/WinTypes.h"
#include "records/DealLocator.h"
#include "trading/deals/DealItem.h"

#include <cstdint>

namespace Zentry::ServerConnection
{
class COrdoSession;
}

namespace DealList
{
class CDealListItem : public CDealItem
{
public:
    CDealListItem(CSortedListCtrl& list, Zentry::ServerConnection::COrdoSession& session, CDealPtr deal);

    // Formats on the first drawing; an own deal takes the own colours,
    // others the list's alternating colours.
    long OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw) override;
    // A row of the same session and deal locator.
    bool IsSameItem(const CSortedListCtrl::CItem& other) const override;

    int32_t GetSessionKey() const noexcept { return m_sessionKey; }
    bool IsOwnDeal() const noexcept { return m_ownDeal; }
    gui::COLORREF GetOwnTextColour() const noexcept { return m_ownText; }
    gui::COLORREF GetOwnBackgroundColour() const noexcept { return m_ownBackground; }

private:
    int32_t m_sessionKey;
    CDealLocator m_locator;
    bool m_ownDeal = false;
    gui::COLORREF m_ownText = 0;
    gui::COLORREF m_ownBackground = 0;
};
}
