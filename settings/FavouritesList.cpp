#include "settings/FavouritesList.h"

#include <utility>

#include "foundation/TextUtility.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"

namespace
{
constexpr const wchar_t* kNamePrompt = L"Favourite Name:";
}

CFavouritesList::CFavouritesList(std::wstring fileName, std::wstring persistName)
    : CSavedDetailList<CFavouriteWindow>(std::move(persistName)), m_fileName(std::move(fileName))
{
}

void CFavouritesList::Assign(const CFavouritesList& other)
{
    if (this == &other)
        return;
    CSavedDetailList<CFavouriteWindow>::operator=(other);
    m_menuCommands = other.m_menuCommands;
    m_fileName = other.m_fileName;
}

CFavouritesList& CFavouritesList::Instance()
{
    static CFavouritesList instance(kFileName, kPersistName);
    return instance;
}

CFavouritesList::Entry CFavouritesList::Find(int32_t id) const
{
    for (const Entry& entry : GetEntries())
        if (entry->GetId() == id)
            return entry;
    return {};
}

CFavouritesList::Entry CFavouritesList::FindByShortcut(const CKeyCombination& combination) const
{
    for (const Entry& entry : GetEntries())
        if (entry->HasShortcut(combination))
            return entry;
    return {};
}

bool CFavouritesList::OpenByShortcut(const CKeyCombination& combination)
{
    const Entry favourite = FindByShortcut(combination);
    if (!favourite)
        return false;
    favourite->Open(nullptr, 0, nullptr);
    return true;
}

void CFavouritesList::OpenByCommand(uint32_t command, int32_t channel, const CInstLocator* locator) const
{
    const auto found = m_menuCommands.find(command);
    if (found == m_menuCommands.end())
        return;
    if (const Entry favourite = Find(found->second))
        favourite->Open(nullptr, channel, locator);
}

void CFavouritesList::ClearAllShortcuts()
{
    for (const Entry& entry : GetEntries())
        entry->ClearShortcuts();
}

void CFavouritesList::RemoveShortcutFromAll(const CKeyCombination& combination)
{
    for (const Entry& entry : GetEntries())
        entry->RemoveShortcut(combination);
}

CFavouritesList::Entry CFavouritesList::SaveAsFavourite(void* parent, IPersistableObject& window, int32_t type,
                                                        bool linkable)
{
    if (GetCount() >= kMaxFavourites)
    {
        platform::MessageBox(L"You have reached the maximum number of favourite windows.\nIf you still wish to save "
                             L"this window, please delete one of your existing favourite windows, and try again.",
                             L"Error Saving Favourite Window", platform::MB_OK | platform::MB_ICONERROR, parent);
        return {};
    }
    ModalEditRequest request;
    request.parent = parent;
    request.title = linkable ? L"Save Window as linkable favourite" : L"Save Window as favourite";
    request.prompt = kNamePrompt;
    request.check = this;
    std::wstring entered;
    if (!RunModalEdit(request, entered))
        return {};
    // The name is checked without the blanks around it, and kept so.
    const std::wstring name = TrimBlanks(entered);
    if (name.empty() || FindByName(name))
        return {};
    CPersistableDetails details(L"Favourite Detail");
    window.Save(details);
    // The saved state never asks to be reopened with a workspace.
    details.SetBool(L"ReopenWindow", false);
    auto favourite = std::make_shared<CFavouriteWindow>(name, type, details, linkable);
    Add(favourite);
    return favourite;
}

bool CFavouritesList::RenameFavourite(Entry& favourite, void* parent)
{
    ModalEditRequest request;
    request.parent = parent;
    request.title = L"Rename Favourite";
    request.prompt = kNamePrompt;
    request.check = this;
    std::wstring entered;
    if (!RunModalEdit(request, entered))
        return false;
    return Rename(favourite, TrimBlanks(entered));
}

void CFavouritesList::BuildFavouritesMenu(platform::Menu& popup)
{
    for (int position = popup.GetItemCount() - 1; position >= 0; --position)
    {
        const uint32_t id = popup.GetItem(position).id;
        if (id >= kFirstMenuCommand && id <= kLastMenuCommand)
            popup.RemoveItem(position);
    }
    m_menuCommands.clear();
    uint32_t command = kFirstMenuCommand;
    for (const Entry& entry : GetEntries())
    {
        if (command > kLastMenuCommand)
            break;
        platform::MenuItem item;
        item.id = command;
        item.text = entry->GetName();
        std::wstring keys;
        if (!entry->GetShortcuts().empty() && entry->GetShortcuts().begin()->ToText(keys))
            item.text += L"\t" + keys;
        popup.AppendItem(std::move(item));
        m_menuCommands[command] = entry->GetId();
        ++command;
    }
}

void CFavouritesList::AddLinkMenuItems(Zentry::ServerConnection::CSessionMenu& menu, bool enabled)
{
    using Zentry::ServerConnection::CSessionMenuEntry;
    const uint32_t state = enabled ? CSessionMenuEntry::Enabled : CSessionMenuEntry::Disabled;
    for (const auto& [command, text] : {std::pair{kViewRecentDealsCommand, L"View Recent Deals"},
                                        std::pair{kViewMarketDepthCommand, L"View Market Depth"},
                                        std::pair{kViewOrderManagementCommand, L"View Order Management"}})
    {
        CSessionMenuEntry& entry = menu[command];
        entry.state = state;
        entry.text = text;
    }
    m_menuCommands.clear();
    uint32_t command = kFirstMenuCommand;
    for (const Entry& entry : GetEntries())
    {
        if (command > kLastMenuCommand)
            break;
        // Entries that are not linkable use up their command all the same.
        if (entry->IsLinkable())
        {
            CSessionMenuEntry& item = menu[command];
            item.state = state;
            item.text = entry->GetName();
            item.parent = kLinkableFavouritesSubmenu;
            item.position = command - kFirstMenuCommand;
            m_menuCommands[command] = entry->GetId();
        }
        ++command;
    }
}

bool CFavouritesList::Load()
{
    return Load(GetConfigurationFolder());
}

bool CFavouritesList::Load(const std::wstring& folder)
{
    return LoadSettingsFileAtStartUp(std::make_unique<CFileReader>(folder, m_fileName, kFileExtension), *this) !=
           ESettingsFileLoad::Unreadable;
}

bool CFavouritesList::Save()
{
    return Save(GetConfigurationFolder());
}

bool CFavouritesList::Save(const std::wstring& folder)
{
    // The manager first reads the file, so its other objects are kept; it is
    // made as one that saves, so that a file it cannot read is kept aside at
    // once and its warning says so. It saves here rather than when it goes.
    CPersistableDataManager manager(std::make_unique<CFileReader>(folder, m_fileName, kFileExtension),
                                    CPersistableDataManager::kLoadAndSave);
    manager.SetMode(CPersistableDataManager::kNeither);
    manager.RemoveSections(*this);
    manager.SaveObject(*this);
    return manager.Save();
}

bool CFavouritesList::IsValid(const std::wstring& text, std::wstring& message) const
{
    const std::wstring name = TrimBlanks(text);
    if (name.empty())
    {
        message = L"You must provide a name for the favourite.";
        return false;
    }
    if (FindByName(name))
    {
        message = L"A favourite with this name already exists.";
        return false;
    }
    return true;
}
