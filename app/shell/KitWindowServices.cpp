#include "app/shell/KitWindowServices.h"

#include "app/shell/MwiMarshaller.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"
#include "settings/WorkspaceServices.h"

namespace
{
// A kit window as one of the marshaller's pop-ups.
class CKitPopup : public CMwiTopLevelPopup
{
public:
    CKitPopup(CMwiMarshaller* marshaller, QWidget* window) : CMwiTopLevelPopup(marshaller, window) {}
    void OnEnable(bool enable) override { ::EnableMainWindow(enable); }
};

// A kit window as the workspace persists windows: the placement keys of a
// persistable window, then the window's own values in the same record.
class CKitPersistence : public IPersistableWindow
{
public:
    explicit CKitPersistence(CKitPersistableWindow& window)
        : m_window(window), m_access(window.GetPersistedWindow())
    {
    }

    std::wstring GetPersistName() const override { return m_window.GetPersistName(); }
    void Load(const CPersistableDetails& details) override
    {
        IPersistableWindow::Load(details);
        m_window.Load(details);
    }
    void Save(CPersistableDetails& details) override
    {
        IPersistableWindow::Save(details);
        m_window.Save(details);
    }
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

private:
    CKitPersistableWindow& m_window;
    mutable gui::CWidgetWindowAccess m_access;
};
}

CKitWindowServices::CKitWindowServices(CMwiMarshaller* marshaller) : m_marshaller(marshaller) {}

CKitWindowServices::~CKitWindowServices() = default;

void CKitWindowServices::AddTopLevelWindow(QWidget* window)
{
    if (window && !m_popups.contains(window))
        m_popups.emplace(window, std::make_unique<CKitPopup>(m_marshaller, window));
}

void CKitWindowServices::RemoveTopLevelWindow(QWidget* window)
{
    m_popups.erase(window);
}

void CKitWindowServices::EnableMainWindow(bool enable)
{
    ::EnableMainWindow(enable);
}

void CKitWindowServices::RestoreWindowPosition(CKitPersistableWindow& window)
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        CKitPersistence persistence(window);
        workspace->RestoreWindowPosition(persistence, window.GetPersistName());
    }
}

void CKitWindowServices::SaveWindowPosition(CKitPersistableWindow& window)
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        CKitPersistence persistence(window);
        workspace->SaveWindowPosition(persistence, window.GetPersistName());
    }
}

CKitWindowServices& CKitWindowServices::For(CMwiMarshaller* marshaller)
{
    static std::map<CMwiMarshaller*, std::unique_ptr<CKitWindowServices>> services;
    std::unique_ptr<CKitWindowServices>& made = services[marshaller];
    if (!made)
        made = std::make_unique<CKitWindowServices>(marshaller);
    return *made;
}
