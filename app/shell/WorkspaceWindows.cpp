#include "app/shell/WorkspaceWindows.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/WorkbookFrame.h"
#include "app/shell/ZentryDocManager.h"
#include "platform/gui/DocView.h"
#include "platform/gui/Document.h"
#include "platform/gui/WaitCursor.h"
#include "settings/PersistableWindow.h"

CWorkspaceWindows::CWorkspaceWindows(CMwiMarshaller& marshaller) : m_marshaller(marshaller) {}

CWorkspaceWindows::~CWorkspaceWindows() = default;

std::vector<IPersistableWindow*> CWorkspaceWindows::GetTopLevelWindows() const
{
    std::vector<IPersistableWindow*> windows;
    for (QWidget* widget : m_marshaller.GetStackingOrder())
        if (auto* window = dynamic_cast<IPersistableWindow*>(widget))
            windows.push_back(window);
    return windows;
}

bool CWorkspaceWindows::IsWindowDisabled(const IPersistableWindow& window) const
{
    const auto* widget = dynamic_cast<const QWidget*>(&window);
    if (!widget)
        return false;
    if (!widget->isEnabled())
        return true;
    // A modal dialog blocks the other windows without disabling them.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != widget && !widget->isAncestorOf(modal);
}

void CWorkspaceWindows::CloseWindow(IPersistableWindow& window)
{
    auto* widget = dynamic_cast<QWidget*>(&window);
    if (!widget)
        return;
    if (window.IsWorkbookFrame())
        if (auto* frame = dynamic_cast<gui::CFrameWnd*>(widget))
            if (gui::CDocument* document = frame->GetActiveDocument())
                document->SetModifiedFlag(false);
    widget->close();
}

void CWorkspaceWindows::NotifyFocusWindow()
{
    if (QWidget* focus = QApplication::focusWidget())
    {
        QEvent event(kWorkspaceLoadedEvent);
        QCoreApplication::sendEvent(focus, &event);
    }
}

void CWorkspaceWindows::BeginWaitCursor()
{
    m_waitCursors.push_back(std::make_unique<gui::CWaitCursor>());
}

void CWorkspaceWindows::EndWaitCursor()
{
    if (!m_waitCursors.empty())
        m_waitCursors.pop_back();
}

void CWorkspaceWindows::ShowHiddenWorkbookFrames()
{
    for (gui::CFrameWnd* frame : m_marshaller.GetApplicationFrames())
        if (frame && !frame->isVisible())
            frame->showNormal();
}

void CWorkspaceWindows::RestackDetachedWindows()
{
    for (gui::CFrameWnd* frame : m_marshaller.GetApplicationFrames())
        if (auto* workbookFrame = dynamic_cast<IWorkbookFrame*>(frame))
            workbookFrame->RestackDetachedWindows();
}

void* CWorkspaceWindows::GetMainWindow() const
{
    return m_marshaller.GetMainWindow();
}

bool CWorkspaceWindows::IsWorkbookLink(const std::wstring& text) const
{
    return ::IsWorkbookLink(text);
}
