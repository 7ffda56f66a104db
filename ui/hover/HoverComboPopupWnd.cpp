#include "ui/hover/HoverComboPopupWnd.h"

#include <QCloseEvent>

#include "platform/gui/Drawing.h"
#include "ui/hover/HoverComboListBox.h"

using gui::POINT;
using gui::RECT;

CHoverComboPopupWnd::CHoverComboPopupWnd() = default;

bool CHoverComboPopupWnd::CreatePopup(const RECT& rect, QWidget* owner)
{
    if (!owner)
        return false;
    setParent(owner, Qt::Popup | Qt::FramelessWindowHint);
    setGeometry(gui::ToQRect(rect));
    m_created = true;
    return true;
}

void CHoverComboPopupWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(0, 0, width(), height());
}

void CHoverComboPopupWnd::closeEvent(QCloseEvent* event)
{
    // Closed from outside (a click elsewhere, Escape): the list is left
    // without a choice.
    QWidget::closeEvent(event);
    if (m_content && isVisible())
        m_content->Closed();
}
