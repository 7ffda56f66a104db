#include "settings/FramePersister.h"

#include "platform/gui/WinApp.h"
#include "settings/WorkspaceServices.h"

void CFramePersister::SaveWindowPosition(IPersistableWindow& window) const
{
    if (IWorkspaceServices* services = GetWorkspaceServices())
        services->SaveWindowPosition(window, m_name);
}

void CFramePersister::RestoreWindowPosition(IPersistableWindow& window) const
{
    if (IWorkspaceServices* services = GetWorkspaceServices())
        services->RestoreWindowPosition(window, m_name);
}

void CFramePersister::RestoreDialogPosition(const CFramePersister* mainFrame, IPersistableWindow& dialog)
{
    if (mainFrame)
        mainFrame->RestoreWindowPosition(dialog);
}

void CFramePersister::SaveDialogPosition(const CFramePersister* mainFrame, IPersistableWindow& dialog)
{
    if (mainFrame)
        mainFrame->SaveWindowPosition(dialog);
}

const CFramePersister* CFramePersister::OfMainWindow()
{
    const gui::CWinApp* application = gui::CWinApp::Get();
    return application ? dynamic_cast<const CFramePersister*>(application->GetMainWnd()) : nullptr;
}
