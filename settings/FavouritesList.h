#pragma once
// The favourite windows: the process-wide list that holds them, stored as
// the object "FavouriteWindows" of "FavouriteWindows.cfg" in the
// configuration folder. It saves open windows as favourites (at most 52,
// asking for a name that is neither blank nor taken), renames them, opens
// them by their shortcut keys or by menu command, and builds the two
// favourites menus: the workbook frame's and the linkable ones of the price
// cell's context menu. Each menu item's command maps to the favourite's id.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "session/SessionMenu.h"
#include "settings/FavouriteWindow.h"
#include "settings/ModalEditValidityCheck.h"
#include "settings/SavedDetailList.h"

class CInstLocator;
class CKeyCombination;
namespace platform
{
class Menu;
}

class CFavouritesList : public CSavedDetailList<CFavouriteWindow>, public CModalEditValidityCheck
{
public:
    static constexpr const wchar_t* kPersistName = L"FavouriteWindows";
    static constexpr const wchar_t* kFileName = L"FavouriteWindows.cfg";
    static constexpr const wchar_t* kFileExtension = L".cfg";
    // One menu command per list position.
    static constexpr uint32_t kFirstMenuCommand = 33117;
    static constexpr uint32_t kLastMenuCommand = 33168;
    static constexpr size_t kMaxFavourites = 52;
    // The price cell menu's commands and the submenu of linkable favourites.
    static constexpr uint32_t kViewRecentDealsCommand = 317;
    static constexpr uint32_t kViewMarketDepthCommand = 318;
    static constexpr uint32_t kViewOrderManagementCommand = 325;
    static constexpr uint32_t kLinkableFavouritesSubmenu = 33171;

    using CSavedDetailList<CFavouriteWindow>::Load;
    using CSavedDetailList<CFavouriteWindow>::Save;

    CFavouritesList(std::wstring fileName, std::wstring persistName);
    CFavouritesList(const CFavouritesList&) = default;
    // Deep copy of the entries, the menu-command map and the file name.
    void Assign(const CFavouritesList& other);

    // The process-wide list, made empty at the first call.
    static CFavouritesList& Instance();

    // The first entry with the id.
    Entry Find(int32_t id) const;
    // The first entry, in list order, that carries the combination.
    Entry FindByShortcut(const CKeyCombination& combination) const;
    // Opens that entry unlinked, without parent or context; false when none.
    virtual bool OpenByShortcut(const CKeyCombination& combination);
    // Opens the favourite the menu command stands for with the link and the
    // context; nothing for a command or an id without an entry.
    void OpenByCommand(uint32_t command, int32_t channel, const CInstLocator* locator) const;
    void ClearAllShortcuts();
    void RemoveShortcutFromAll(const CKeyCombination& combination);

    // Asks for a name and adds a favourite holding the window's state; empty
    // when the list is full (said in an error box), on Cancel, or when the
    // name is taken.
    Entry SaveAsFavourite(void* parent, IPersistableObject& window, int32_t type, bool linkable);
    // Asks for a new name; true when the favourite was renamed (the pointer
    // then holds the renamed copy).
    bool RenameFavourite(Entry& favourite, void* parent);

    // Replaces the favourites items of the frame's favourites popup.
    void BuildFavouritesMenu(platform::Menu& popup);
    // Adds to a price cell's menu its view commands and the linkable
    // favourites (in the Favourites submenu, by their place in the list),
    // enabled or greyed.
    void AddLinkMenuItems(Zentry::ServerConnection::CSessionMenu& menu, bool enabled);

    // Reads the list from the file of the configuration folder (or of the
    // folder given). A file that cannot be read is kept aside (the warning
    // says where), so that the favourites saved from now on take its place.
    // True but when such a file could not be kept aside: the caller must then
    // not save over it. A file without the list leaves the list as it is.
    bool Load();
    bool Load(const std::wstring& folder);
    // Writes the list into the file, keeping the file's other objects.
    bool Save();
    bool Save(const std::wstring& folder);

    // The name check of the name prompt: not blank, not taken.
    bool IsValid(const std::wstring& text, std::wstring& message) const override;

    const std::map<uint32_t, int32_t>& GetMenuCommands() const noexcept { return m_menuCommands; }
    const std::wstring& GetFileName() const noexcept { return m_fileName; }

private:
    std::map<uint32_t, int32_t> m_menuCommands;
    std::wstring m_fileName;
};
