#include "ui/hover/HoverFontCombo.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/SysColours.h"
#include "ui/controls/FontUtilities.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverComboPopupWnd.h"
#include "ui/hover/HoverDIB.h"
#include "ui/hover/HoverDIBCache.h"
#include "ui/hover/HoverDIBPainter.h"
#include "ui/hover/HoverEdit.h"
#include "ui/controls/LogFontQt.h"

using gui::RECT;

bool CHoverFontComboListBox::CreateList(CHoverCombo*, const RECT& rect, QWidget* parent, bool)
{
    if (!parent)
        return false;
    SetStyle(gui::LBS_NOTIFY | gui::LBS_SORT | gui::LBS_OWNERDRAWFIXED | gui::LBS_HASSTRINGS |
             gui::LBS_NOINTEGRALHEIGHT);
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    gui::SetDlgCtrlID(this, 0);
    setWindowTitle(QStringLiteral("Poot-o-matic"));
    m_created = true;
    platform::LOGFONTW logFont;
    if (CreateFontFromFields(m_font, kScale * 14, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0, platform::ANSI_CHARSET,
                             platform::OUT_DEFAULT_PRECIS, platform::CLIP_DEFAULT_PRECIS, platform::DEFAULT_QUALITY,
                             platform::FF_SWISS, L"Arial Narrow") &&
        m_font.GetLogFont(logFont))
        setFont(QFontFromLogFont(logFont));
    return true;
}

int CHoverFontComboListBox::CompareItem(const std::wstring& a, const std::wstring& b) const
{
    const int order = gui::ToQString(a).compare(gui::ToQString(b), Qt::CaseInsensitive);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void CHoverFontComboListBox::DrawItem(gui::DRAWITEMSTRUCT& draw)
{
    using namespace gui;
    const int w = draw.rcItem.right - draw.rcItem.left;
    const int h = draw.rcItem.bottom - draw.rcItem.top;
    const std::wstring name = draw.itemID < 0 ? std::wstring() : GetText(draw.itemID);
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    const std::wstring key = L"Font:" + name + L":" + (selected ? L"1" : L"0");
    if (const CHoverDIB* cached = CHoverDIBCache::Instance().Lookup(key))
    {
        cached->Draw(*draw.painter, 0, 0, cached->GetWidth(), cached->GetHeight(), draw.rcItem.left, draw.rcItem.top);
        return;
    }
    CHoverDIB preview;
    bool found = false;
    preview.OpenOrCreate(key, w, h, found);
    if (!found && preview.HasPixels())
    {
        const int s = kScale;
        const int W = s * w;
        const int H = s * h;
        CHoverDIB large;
        large.Create(W, H);
        const COLORREF text = platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_WINDOWTEXT);
        const COLORREF background = platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW);
        const COLORREF label = platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_BTNFACE);
        large.Fill(background);
        {
            CHoverDIBPainter painter(large);
            const RECT textRect{2 * s, 2 * s, W - 2 * s, H - s};
            painter.setFont(font());
            const QSize extent = QFontMetrics(font()).size(Qt::TextSingleLine, ToQString(name));
            const int cx = extent.width();
            const int cy = extent.height();
            const int x0 = W - 4 * s - cx;
            const QPoint shape[] = {QPoint(x0 - cy / 2, H), QPoint(x0, H - cy), QPoint(W + 1, H - cy), QPoint(W + 1, H)};
            painter.setPen(Qt::NoPen);
            painter.setBrush(ToQColor(label));
            painter.drawPolygon(shape, 4);
            painter.setPen(ToQColor(text));
            DrawText(painter, name, textRect, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_NOPREFIX);
            // The preview itself, in the face it names.
            QFont face(ToQString(name));
            face.setPixelSize(24 * s);
            face.setWeight(QFont::Normal);
            painter.setFont(face);
            DrawText(painter, name, textRect, DT_SINGLELINE | DT_NOPREFIX);
            FillSolidRect(painter, RECT{0, H - s, W, H}, platform::GetSysColor(platform::COLOR_BTNTEXT));
        }
        preview.Downsample(large);
        preview.StoreInCache();
    }
    preview.Draw(*draw.painter, 0, 0, preview.GetWidth(), preview.GetHeight(), draw.rcItem.left, draw.rcItem.top);
}

void CHoverFontCombo::CreateChildren()
{
    m_edit = std::make_unique<CHoverEdit>();
    m_list = std::make_unique<CHoverFontComboListBox>();
    m_button = std::make_unique<CDropDownHoverButton>();
    m_popup = std::make_unique<CHoverComboPopupWnd>();
}

void CHoverFontCombo::OnListCreated()
{
    CHoverComboListBox* list = GetList();
    // Every family once, whatever character sets it has.
    for (const QString& family : QFontDatabase::families())
    {
        const std::wstring name = gui::FromQString(family);
        if (list->FindStringExact(-1, name) == gui::LB_ERR)
            list->AddString(name);
    }
}
