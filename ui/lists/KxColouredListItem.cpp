#include "ui/lists/KxColouredListItem.h"

long CKxColouredListItem::OnCustomDraw(CKXListCtrl&, gui::NMLVCUSTOMDRAW& draw)
{
    switch (draw.dwDrawStage)
    {
    case gui::CDDS_PREPAINT:
    case gui::CDDS_ITEMPREPAINT: return gui::CDRF_NOTIFYSUBITEMDRAW;
    case gui::CDDS_ITEMPREPAINT | gui::CDDS_SUBITEM:
        draw.clrText = m_text;
        draw.clrTextBk = m_background;
        draw.textSet = true;
        draw.backgroundSet = true;
        return gui::CDRF_DODEFAULT;
    default: return gui::CDRF_DODEFAULT;
    }
}
