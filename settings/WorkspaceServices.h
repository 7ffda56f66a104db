#pragma once
// What window persistence, the window data managers and the document manager
// ask of the workspace manager: its registry of persistable windows by
// identifier, window positions stored under position names, the owner
// recorded in a window's saved details, the reopening of the windows and
// workbooks a workspace names, and loading a workspace. The workspace
// manager installs itself here when it is created; until then windows
// register nowhere and positions are neither stored nor restored.

#include <string>

#include "platform/text/Guid.h"

class IPersistableWindow;

class IWorkspaceServices
{
public:
    virtual ~IWorkspaceServices() = default;

    // Enters the window under the identifier, replacing a window registered
    // under it before.
    virtual void RegisterWindow(const GUID& identifier, IPersistableWindow& window) = 0;
    // Removes the entry of the identifier, whichever window it holds.
    virtual void UnregisterWindow(const GUID& identifier) = 0;
    virtual IPersistableWindow* FindWindow(const GUID& identifier) const = 0;

    // Applies the placement stored for the window under the position name
    // (empty: the window's own name), or stores it there.
    virtual void RestoreWindowPosition(IPersistableWindow& window, const std::wstring& positionName) = 0;
    virtual void SaveWindowPosition(IPersistableWindow& window, const std::wstring& positionName) = 0;
    // The window that the saved details of the named window at the location
    // record as its owner, or null.
    virtual IPersistableWindow* FindSavedOwner(const std::wstring& windowName, const std::wstring& location) = 0;

    // True while a workspace is open.
    virtual bool HasWorkspace() const = 0;
    // Opens a workbook a workspace lists; false when it could not be opened.
    virtual bool OpenWorkbook(const std::wstring& path) = 0;
    // Creates a window again through the kind registered for its name.
    virtual void ReopenWindow(const std::wstring& name) = 0;
    // Loads the workspace file of the folder (its windows and workbooks),
    // reporting its own errors; false when it did not load.
    virtual bool LoadWorkspace(const std::wstring& folder, const std::wstring& fileName) = 0;
    // The general setting that the program runs with one workbook frame.
    virtual bool IsSingleFrameMode() const = 0;
    // True when the text is a workbook link of the program's own scheme.
    virtual bool IsWorkbookLink(const std::wstring& text) const = 0;
};

// The installed services, or null.
IWorkspaceServices* GetWorkspaceServices() noexcept;
// Installs services (not owned; null removes them); returns the ones
// installed before.
IWorkspaceServices* SetWorkspaceServices(IWorkspaceServices* services) noexcept;
