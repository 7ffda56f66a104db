#pragma once
// The program's services for the kit's top-level windows (the pair list
// window and its like): each such window joins the marshaller's pop-ups, so
// that Ctrl+Tab reaches it and it closes with the last frame; the main
// window is enabled and disabled along with it; and its placement and its
// own values are kept under its persistence name through the workspace.
// Window thread only.

#include <map>
#include <memory>

#include "ui/TopLevelWindowServices.h"

class CMwiMarshaller;
class CMwiTopLevelPopup;

class CKitWindowServices : public ITopLevelWindowServices
{
public:
    // The marshaller may be null: the windows then join no pop-up order.
    explicit CKitWindowServices(CMwiMarshaller* marshaller);
    CKitWindowServices(const CKitWindowServices&) = delete;
    CKitWindowServices& operator=(const CKitWindowServices&) = delete;
    ~CKitWindowServices() override;

    void AddTopLevelWindow(QWidget* window) override;
    void RemoveTopLevelWindow(QWidget* window) override;
    void EnableMainWindow(bool enable) override;
    // Nothing without a workspace.
    void RestoreWindowPosition(CKitPersistableWindow& window) override;
    void SaveWindowPosition(CKitPersistableWindow& window) override;

    // The services of the marshaller, made on first use and kept for the
    // rest of the run (the windows refer to them until they are gone).
    static CKitWindowServices& For(CMwiMarshaller* marshaller);

private:
    CMwiMarshaller* m_marshaller;
    std::map<QWidget*, std::unique_ptr<CMwiTopLevelPopup>> m_popups;
};
