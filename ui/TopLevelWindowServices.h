#pragma once
// What the kit's top-level windows need of the application above the kit:
// the activation order that Ctrl+Tab follows, the main window enabled and
// disabled along with them, and their placement and values kept under their
// persistence names (through the main window's frame persister). The
// application hands its services to each such window; a window given none is
// not ordered and keeps nothing.

#include <string>

#include "ui/DetailsValues.h"

class QWidget;

// A top-level window of the kit that persists itself.
class CKitPersistableWindow
{
public:
    virtual ~CKitPersistableWindow() = default;
    virtual std::wstring GetPersistName() const = 0;
    virtual void Load(const IDetailsValues& details) = 0;
    virtual void Save(IDetailsValues& details) const = 0;
    virtual QWidget* GetPersistedWindow() = 0;
};

class ITopLevelWindowServices
{
public:
    virtual ~ITopLevelWindowServices() = default;
    virtual void AddTopLevelWindow(QWidget* window) = 0;
    virtual void RemoveTopLevelWindow(QWidget* window) = 0;
    // Enables or disables the main window along with a pop-up.
    virtual void EnableMainWindow(bool enable) = 0;
    // Applies the placement and values stored under the window's persistence
    // name; nothing when none are stored.
    virtual void RestoreWindowPosition(CKitPersistableWindow& window) = 0;
    virtual void SaveWindowPosition(CKitPersistableWindow& window) = 0;
};
