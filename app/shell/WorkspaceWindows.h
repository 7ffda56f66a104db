#pragma once
// The program's windows as the workspace manager sees them: the persistable
// top-level windows in the window marshaller's activation order (the most
// recent first, then those never activated), closed at once on request, the
// focus window told when a load ends, and the workbook frames shown and
// re-stacked.

#include <memory>
#include <vector>

#include <QEvent>

#include "settings/WorkspaceManager.h"

class CMwiMarshaller;
namespace gui
{
class CWaitCursor;
}

// The event that stands for WM_WORKSPACELOADED.
inline constexpr QEvent::Type kWorkspaceLoadedEvent = static_cast<QEvent::Type>(QEvent::User + 426);

class CWorkspaceWindows : public IWorkspaceWindows
{
public:
    explicit CWorkspaceWindows(CMwiMarshaller& marshaller);
    ~CWorkspaceWindows() override;

    std::vector<IPersistableWindow*> GetTopLevelWindows() const override;
    bool IsWindowDisabled(const IPersistableWindow& window) const override;
    void CloseWindow(IPersistableWindow& window) override;
    void NotifyFocusWindow() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowHiddenWorkbookFrames() override;
    void RestackDetachedWindows() override;
    void* GetMainWindow() const override;
    bool IsWorkbookLink(const std::wstring& text) const override;

private:
    CMwiMarshaller& m_marshaller;
    std::vector<std::unique_ptr<gui::CWaitCursor>> m_waitCursors;
};
