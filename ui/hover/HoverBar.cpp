#include "ui/hover/HoverBar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/SysColours.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverColourTearOffButton.h"
#include "ui/hover/HoverCombo.h"
#include "ui/hover/HoverFontCombo.h"
#include "ui/hover/HoverSeparator.h"
#include "ui/hover/HoverTearOffButton.h"

using gui::RECT;

CHoverBar::CHoverBar()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar is as wide as its items: a layout it sits in (a rebar's band)
    // neither squeezes nor stretches it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

CHoverBar::~CHoverBar()
{
    for (CHoverBarItem* item : m_items)
        delete item;
    m_items.clear();
}

bool CHoverBar::Create(const RECT& rect, QWidget* parent, unsigned id)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    gui::SetDlgCtrlID(this, static_cast<int>(id));
    setWindowTitle(QStringLiteral("Design Bar"));
    m_created = true;
    show();
    return true;
}

bool CHoverBar::AddSeparator()
{
    auto* separator = new CHoverSeparator();
    if (!m_created || !separator->Create(RECT{0, 0, 1, 1}, this, static_cast<unsigned>(-1)))
    {
        delete separator;
        return false;
    }
    m_items.push_back(separator);
    return true;
}

namespace
{
template <class Combo>
Combo* AddComboOf(CHoverBar& bar, bool created, std::list<CHoverBarItem*>& items, const std::wstring& toolTip,
                  int width, int listWidth, int listHeight, unsigned id)
{
    auto* combo = new Combo();
    if (!created || !combo->Create(RECT{0, 0, width, bar.height()}, &bar, id))
    {
        delete combo;
        return nullptr;
    }
    combo->SetItemWidth(width);
    combo->SetListWidth(listWidth);
    combo->SetListHeight(listHeight);
    if (!toolTip.empty())
        combo->EnableToolTips(true);
    items.push_back(combo);
    return combo;
}
}

CHoverCombo* CHoverBar::AddCombo(const std::wstring& toolTip, int width, int listWidth, int listHeight, unsigned id)
{
    return AddComboOf<CHoverCombo>(*this, m_created, m_items, toolTip, width, listWidth, listHeight, id);
}

CHoverFontCombo* CHoverBar::AddFontCombo(const std::wstring& toolTip, int width, int listWidth, int listHeight,
                                         unsigned id)
{
    return AddComboOf<CHoverFontCombo>(*this, m_created, m_items, toolTip, width, listWidth, listHeight, id);
}

CHoverColourTearOffButton* CHoverBar::AddColourTearOffButton(const std::wstring& toolTip, const std::wstring& title,
                                                             gui::COLORREF colour, gui::CImageList* imageList,
                                                             int imageIndex, unsigned id, uint32_t flags)
{
    const int h = height();
    auto* button = new CHoverColourTearOffButton();
    if (!m_created || !button->Create(RECT{0, 0, h + 10, h}, this, id))
    {
        delete button;
        return nullptr;
    }
    button->SetImageList(imageList);
    button->SetImageIndex(imageIndex);
    button->SetItemWidth(h + 10);
    button->SetToolTipText(toolTip);
    button->SetColour(colour);
    button->SetTitle(title);
    button->AddFlags(flags);
    if (!toolTip.empty())
    {
        button->SetToolTipText(toolTip);
        button->EnableToolTips(true);
    }
    m_items.push_back(button);
    return button;
}

CIconHoverButton* CHoverBar::AddIconButton(const std::wstring& toolTip, gui::CImageList* imageList, int imageIndex,
                                           unsigned id, uint32_t flags)
{
    auto* button = new CIconHoverButton();
    if (!m_created || !button->Create(RECT{0, 0, 1, 1}, this, id))
    {
        delete button;
        return nullptr;
    }
    button->SetImageList(imageList);
    button->SetImageIndex(imageIndex);
    button->SetItemWidth(height() - m_topMargin - m_bottomMargin);
    if (!toolTip.empty())
    {
        button->SetToolTipText(toolTip);
        button->EnableToolTips(true);
    }
    button->AddFlags(flags);
    m_items.push_back(button);
    button->Click.attach(this, &CHoverBar::RelayCommand);
    return button;
}

CHoverIconTearOffButton* CHoverBar::AddIconTearOffButton(const std::wstring& toolTip, gui::CImageList* imageList,
                                                         int imageIndex, unsigned id, uint32_t flags)
{
    const int h = height();
    auto* button = new CHoverIconTearOffButton();
    if (!m_created || !button->Create(RECT{0, 0, h + 10, h}, this, id))
    {
        delete button;
        return nullptr;
    }
    button->SetItemWidth(h + 10);
    button->SetToolTipText(toolTip);
    button->SetImageList(imageList);
    button->SetImageIndex(imageIndex);
    button->AddFlags(flags);
    if (!toolTip.empty())
    {
        button->SetToolTipText(toolTip);
        button->EnableToolTips(true);
    }
    m_items.push_back(button);
    button->Click.attach(this, &CHoverBar::RelayCommand);
    return button;
}

void CHoverBar::RecalcLayout()
{
    const int h = height();
    int x = m_leftMargin;
    bool first = true;
    for (CHoverBarItem* item : m_items)
    {
        if (!first)
            x += m_gap;
        first = false;
        const int w = item->GetItemWidth();
        x += item->GetSpaceBefore();
        item->PlaceItem(x, m_topMargin, x + w, h - m_bottomMargin, false);
        x += item->GetSpaceAfter() + w;
    }
    m_laidOutWidth = x + m_rightMargin;
    updateGeometry();
    setGeometry(0, 0, m_laidOutWidth, h);
    update();
}

QSize CHoverBar::sizeHint() const { return QSize(m_laidOutWidth, height()); }

void CHoverBar::RelayCommand(unsigned id) { Command(id); }

std::wstring CHoverBar::GetToolTipText(const QWidget* tool) const
{
    const auto* button = dynamic_cast<const CHoverButton*>(tool);
    return button ? button->GetToolTipShown() : std::wstring();
}

void CHoverBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gui::FillSolidRect(painter, RECT{0, 0, width(), height()}, platform::GetSysColor(platform::COLOR_BTNFACE));
}

bool CHoverBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // A request no window of the bar answered itself: the bar answers for its
    // hover buttons, and reports every request handled.
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::wstring text = GetToolTipText(childAt(help->pos()));
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), gui::ToQString(text), this);
    return true;
}
