#include "grid/workbook/ZentryTabBeam.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "grid/workbook/WorkbookTabFrame.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtWindow.h"

CZentryTabBeam::CZentryTabBeam(QWidget* parent) : gui::CGXTabBeam(parent) {}

void CZentryTabBeam::DrawTab(QPainter& painter, int index, const QRect& rect, bool current)
{
    if (GetCount() > 1)
        gui::CGXTabBeam::DrawTab(painter, index, rect, current);
}

void CZentryTabBeam::DrawTabLabel(QPainter& painter, int index, const QRect& rect, bool current)
{
    if (GetCount() > 1)
        gui::CGXTabBeam::DrawTabLabel(painter, index, rect, current);
}

void CZentryTabBeam::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
    {
        gui::CGXTabBeam::mousePressEvent(event);
        return;
    }
    // The tab under the cursor becomes current as with the left button; the
    // default handling then leads to the context menu.
    QMouseEvent left(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                     Qt::LeftButton, Qt::LeftButton, event->modifiers());
    gui::CGXTabBeam::mousePressEvent(&left);
    QWidget::mousePressEvent(event);
}

void CZentryTabBeam::contextMenuEvent(QContextMenuEvent* event)
{
    if (!OnContextMenu(event->globalPos()))
        QWidget::contextMenuEvent(event);
}

platform::Menu CZentryTabBeam::BuildContextMenu() const
{
    platform::Menu menu;
    const int reachable = static_cast<int>(kLastTabCommand - kFirstTabCommand) + 1;
    for (int i = 0; i < GetCount() && i < reachable; ++i)
    {
        platform::MenuItem item;
        item.id = kFirstTabCommand + static_cast<uint32_t>(i);
        item.text = GetTabLabel(i);
        item.checked = i == GetCurSel();
        menu.AppendItem(std::move(item));
    }
    menu.AppendItem(platform::MenuItem{});
    menu.AppendItem(platform::MenuItem{kReorderCommand, kReorderText});
    if (const IWorkbookTabFrame* frame = GetWorkbookFrame(); frame && frame->CanRenameCurrentSheet())
        menu.AppendItem(platform::MenuItem{kRenameCommand, kRenameText});
    menu.AppendItem(platform::MenuItem{kDetachCommand, kDetachText});
    return menu;
}

bool CZentryTabBeam::OnContextMenu(const QPoint& screenPoint)
{
    if (!rect().contains(mapFromGlobal(screenPoint)) || GetCount() <= 1)
        return false;
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    if (!menus)
        return false;
    const platform::Menu menu = BuildContextMenu();
    const int chosen = menus->TrackPopupMenu(menu, platform::TPM_LEFTALIGN | platform::TPM_RETURNCMD, screenPoint.x(),
                                             screenPoint.y(), gui::WindowOf(this), nullptr);
    if (chosen > 0)
        OnBeamCommand(static_cast<uint32_t>(chosen));
    return true;
}

bool CZentryTabBeam::OnBeamCommand(uint32_t id)
{
    if (id >= kFirstTabCommand && id <= kLastTabCommand)
    {
        const int index = static_cast<int>(id - kFirstTabCommand);
        if (index < GetCount())
        {
            Notify(gui::GX_WM_TABSELECTED, index, GetCurSel());
            EnsureVisible(index);
        }
        return true;
    }
    switch (id)
    {
    case kReorderCommand:
    case kDetachCommand:
        if (gui::CFrameWnd* frame = GetNearestFrame())
            frame->RouteCommand(id);
        return true;
    case kRenameCommand:
        if (IWorkbookTabFrame* frame = GetWorkbookFrame())
            frame->RenameCurrentSheet();
        return true;
    default: return false;
    }
}

gui::CFrameWnd* CZentryTabBeam::GetNearestFrame() const
{
    for (QWidget* up = parentWidget(); up && up != up->parentWidget(); up = up->parentWidget())
        if (auto* frame = dynamic_cast<gui::CFrameWnd*>(up))
            return frame;
    return nullptr;
}

IWorkbookTabFrame* CZentryTabBeam::GetWorkbookFrame() const { return dynamic_cast<IWorkbookTabFrame*>(GetNearestFrame()); }
