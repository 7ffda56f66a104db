#pragma once
// The one holder of the user's display and behaviour settings: the settings
// objects, the data manager that loads them from the tools-options file and
// stores them back, the listeners of each settings kind, and the options
// dialog while it is open.
//
// The file is "ToolsOptions" in the comma-separated form: read from ".cfg" in
// the configuration folder, else ".csv" there, else ".csv" in the folder of
// the program's defaults (the program passes its defaults folder, where the
// defaults ship); always written as ".cfg" in the configuration folder. It is read
// once when the container is made and written by Save, when the dialog's
// changes are applied and when the container goes. Records that no settings
// object claims pass through unchanged.
//
// The general, appearance, countdown, price colour, deal confirmation, card
// scroller and deal card settings are the container's own; the chat
// settings join it when their subsystem makes them. Window thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "settings/AppearanceSettings.h"
#include "settings/CountdownSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDataManager.h"

class CPriceColourSettings;
class CDealConfirmSettings;
class CCardScrollerSettings;
class CDealCardSettings;

class CToolsOptionsManager
{
public:
    // Settings kinds: what changed, and the page of the dialog that edits it.
    enum EOptionsKind : int32_t
    {
        PriceColours = 0,
        CalsOptions = 2,
        Connections = 3,
        General = 4,
        Appearance = 5,
        Chat = 6,
        DealConfirmation = 7,
        Countdown = 8,
        Sounds = 9,
        OcoPrices = 10,
    };

    // The settings objects of other subsystems, by their place in the
    // container's order.
    enum EJoinedSettings : int
    {
        PriceColourSettings = 0,
        ChatSettings,
        DealConfirmSettings,
        CardScrollerSettings,
        DealCardSettings,
        kJoinedCount,
    };

    class COptionsListener
    {
    public:
        virtual ~COptionsListener() = default;
        virtual void OnOptionsChanged(int32_t kind) = 0;
    };

    // The options dialog as the container drives it.
    class IOptionsDialog
    {
    public:
        virtual ~IOptionsDialog() = default;
        // Applies the page group of the kind to its settings object when the
        // page holds unapplied changes (clearing them); true when it did.
        virtual bool ApplyPageIfModified(int32_t kind) = 0;
        // Selects the page of the kind (the first page when there is none).
        virtual void SelectPage(int32_t kind) = 0;
        virtual void SetFocus() = 0;
        // Runs the dialog modally from the page of the kind.
        virtual void RunModal(int32_t startKind) = 0;
    };
    // Makes the dialog for a parent window, in countdown-only mode or not.
    using DialogFactory = std::function<std::unique_ptr<IOptionsDialog>(void* parent, bool countdownOnly)>;

    static constexpr const wchar_t* kFileName = L"ToolsOptions";

    // The container, made at the first call from the two folders (a null or
    // empty configuration folder is the user's configuration folder; a null
    // program folder is the configuration folder); later calls ignore their
    // arguments.
    static CToolsOptionsManager& Instance(const wchar_t* configurationFolder, const wchar_t* applicationFolder);
    // Ends the process-wide workspace manager, which holds the general
    // settings, then the process-wide container (it stores its objects and
    // writes the file); the next Instance makes a new one from its
    // arguments. The program keeps its container to the end; a test suite
    // that made one in its own folder ends it before the folder goes.
    // Nothing may hold the container or its settings across the call.
    static void ReleaseInstance();

    CToolsOptionsManager(const std::wstring& configurationFolder, const std::wstring& applicationFolder);
    CToolsOptionsManager(const CToolsOptionsManager&) = delete;
    CToolsOptionsManager& operator=(const CToolsOptionsManager&) = delete;
    // Stores every object; the data manager then writes the file.
    ~CToolsOptionsManager();

    CGeneralSettings& GetGeneralSettings() noexcept { return m_general; }
    CGeneralSettings& GetGeneralSettingsAlt() noexcept { return m_general; }
    CAppearanceSettings& GetAppearanceSettings() noexcept { return m_appearance; }
    CCountdownSettings& GetCountdownSettings() noexcept { return m_countdown; }
    CPriceColourSettings& GetPriceColourSettings() noexcept;
    CDealConfirmSettings& GetDealConfirmSettings() noexcept;
    CCardScrollerSettings& GetCardScrollerSettings() noexcept;
    CDealCardSettings& GetDealCardSettings() noexcept;
    // A settings object of another subsystem takes an empty place: it is
    // loaded from the stored record of its name at once and stored with the
    // others from then on. A place the container fills itself is not
    // replaced. Null for a place still empty.
    void JoinSettings(EJoinedSettings place, std::unique_ptr<IPersistableObject> settings);
    IPersistableObject* GetJoinedSettings(EJoinedSettings place) const noexcept;

    const CPersistableDataManager& GetDataManager() const noexcept { return *m_dataManager; }

    bool IsDialogOpen() const noexcept { return m_dialog != nullptr; }
    bool WithholdsOrRemovesPrices() const noexcept
    {
        return m_general.GetWithholdPrices() || m_general.GetRemovePrices();
    }

    // Registers the listener for the kind, last in the kind's order (an
    // earlier registration of the same pair is dropped first).
    void AddListener(int32_t kind, COptionsListener& listener);
    // Removes the first registration of the pair; nothing when absent.
    void RemoveListener(int32_t kind, const COptionsListener& listener);
    // Tells every listener of the kind, in registration order. Listeners
    // registered when the call starts are told, unless removed meanwhile.
    void NotifyListeners(int32_t kind);
    // The same for each kind of the set, in ascending order.
    void NotifyListeners(const std::set<int32_t>& kinds);

    // The dialog's pages applied in the fixed order; when any changed, the
    // objects are stored, the file is written and the changed kinds
    // announced.
    void ApplyChanges();
    // Shows the dialog at the page of the kind: the open one is switched and
    // focused, else a new one runs modally (countdown-only for kind 8).
    void ShowDialog(int32_t kind, void* parent);
    // The factory of the options dialog; without one ShowDialog shows
    // nothing.
    void SetDialogFactory(DialogFactory factory) { m_dialogFactory = std::move(factory); }

    void LoadAll();
    void StoreAll();
    // StoreAll, then writes the file; false when it could not be written.
    bool Save();

private:
    std::vector<IPersistableObject*> Objects();

    std::multimap<int32_t, COptionsListener*> m_listeners;
    std::unique_ptr<IOptionsDialog> m_dialog;
    DialogFactory m_dialogFactory;
    std::unique_ptr<CPersistableDataManager> m_dataManager;
    CGeneralSettings m_general;
    CAppearanceSettings m_appearance;
    CCountdownSettings m_countdown;
    std::array<std::unique_ptr<IPersistableObject>, kJoinedCount> m_joined;
};
