#pragma once
// A persistable object that is (or stands for) a window: it has an identifier
// that links saved owners to their windows across runs, and it saves and
// restores its placement, screen, visibility and owner link under the keys
// "WndPlace", "MonitorPlace", "ReopenWindow", "Owner" and "Identifier".
// Construction registers the window with the workspace manager under its
// identifier; destruction unregisters it.

#include <string>

#include "platform/text/Guid.h"
#include "settings/PersistableObject.h"

namespace platform
{
class IWindowAccess;
struct WINDOWPLACEMENT;
}

class IPersistableWindow : public IPersistableObject
{
public:
    static constexpr const wchar_t* kWndPlaceKey = L"WndPlace";
    static constexpr const wchar_t* kMonitorPlaceKey = L"MonitorPlace";
    static constexpr const wchar_t* kReopenWindowKey = L"ReopenWindow";
    static constexpr const wchar_t* kOwnerKey = L"Owner";
    static constexpr const wchar_t* kIdentifierKey = L"Identifier";

    // A new identifier from the system's generator, registered.
    IPersistableWindow();
    IPersistableWindow(const IPersistableWindow&) = delete;
    IPersistableWindow& operator=(const IPersistableWindow&) = delete;
    ~IPersistableWindow() override;

    // Restores the placement when CanRestorePlacement allows it.
    void Load(const CPersistableDetails& details) override;
    // The placement, screen and visibility (for a window), the owner link
    // (when the owner is a persistable window), then always the identifier.
    // A window that saves as it goes is saved as one off the screen, which a
    // workspace load does not reopen.
    void Save(CPersistableDetails& details) override;
    // Takes the saved identifier, when there is one of 16 bytes.
    void OnLoaded(const CPersistableDetails& details) override;

    virtual bool CanRestorePlacement() const { return true; }
    // Asks the workspace manager to restore the position under the window's
    // own name.
    virtual void RestorePosition();
    // Keeps the place of a window that saves it itself as it closes, for a
    // close that skips its own (the program's end deletes the windows still
    // open); nothing by default.
    virtual void SavePosition() {}
    // The window of an object that is linked to an owner; null by default.
    virtual platform::IWindowAccess* GetWindowHandle() const { return nullptr; }
    // The window this object is; null for an object that is no window.
    virtual platform::IWindowAccess* GetPersistedWindow() const { return nullptr; }
    // True for the workbook frame, which keeps its show state when restored
    // and repaints itself afterwards.
    virtual bool IsWorkbookFrame() const { return false; }

    IPersistableWindow* AsPersistableWindow() noexcept override { return this; }

    // True while windows are loaded together with their content (a
    // workspace or a favourite window is opened): a window made without
    // content of its own then takes it from its details.
    static bool GetSaveFavourite() noexcept;
    // Marks such a load for as long as it lives; loads may nest.
    class CContentLoadScope
    {
    public:
        CContentLoadScope() noexcept;
        CContentLoadScope(const CContentLoadScope&) = delete;
        CContentLoadScope& operator=(const CContentLoadScope&) = delete;
        ~CContentLoadScope();
    };

    // Marks, for as long as it lives, the saves of a window that is going
    // (closed by the user or destroyed): its entry keeps the place, but the
    // window is not reopened with the workspace. Saves made while the window
    // stays open (a workspace saved now or at the exit) reopen it.
    class CClosingScope
    {
    public:
        explicit CClosingScope(IPersistableWindow& window) noexcept;
        CClosingScope(const CClosingScope&) = delete;
        CClosingScope& operator=(const CClosingScope&) = delete;
        ~CClosingScope();

    private:
        IPersistableWindow& m_window;
        bool m_wasClosing;
    };

    const GUID& GetIdentifier() const noexcept { return m_identifier; }
    // Unregisters, takes the identifier and registers again.
    void SetIdentifier(const GUID& identifier);

    // Applies the saved placement when it lies on a screen the system still
    // has (or on the desktop).
    void RestorePlacement(const CPersistableDetails& details);
    // True, with the GUID filled, when the record holds a 16-byte "Owner".
    static bool GetOwnerIdentifier(const CPersistableDetails& details, GUID& owner);

    // The live persistable window whose window is this one, or null.
    static IPersistableWindow* FromWindow(const platform::IWindowAccess* window);
    // True while the object exists (it was made and not yet destroyed).
    static bool IsLive(const IPersistableWindow* window);

private:
    GUID m_identifier;
    bool m_closing = false;
};

// The CRC-32 of a screen's name, under which "MonitorPlace" records it.
uint32_t ScreenNameCrc(const std::wstring& name);
// Whether a saved placement may be applied to the window: its normal
// rectangle overlaps the screen whose name has the CRC, or, when the window's
// desktop has no such screen (or the CRC is 0), the desktop.
bool IsPlacementOnItsScreen(const platform::WINDOWPLACEMENT& placement, uint32_t screenCrc,
                            const platform::IWindowAccess& window);

// The window that the saved details of the named window at the location
// record as its owner; null when there is none. Linked windows call it while
// they are created.
IPersistableWindow* FindSavedOwner(const std::wstring& windowName, const std::wstring& location);
