#pragma once
// Context menus switched per use. A window records, command by command, which
// items to check, grey or remove, which texts to show, which items to insert
// at a placeholder item (lists of windows or accounts) and which value
// belongs to each inserted item; the manager then loads the menu resource,
// applies all of it, tidies separators and empty submenus, and shows it as a
// popup. Managers are made through a factory that the frame layer chooses.

#include "platform/windowing/Menu.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// Item states.
enum EMenuItemState : int
{
    MenuItemEnabled = 0,
    MenuItemChecked = 1,
    MenuItemUnchecked = 2, // an unchecked member of a checked group
    MenuItemRemoved = 3,
    MenuItemGrayed = 4,
    MenuItemGrayedChecked = 5,
};

// Menu item flags.
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_DISABLED = 0x0002;
inline constexpr unsigned MF_CHECKED = 0x0008;

// The item flags of a state: checked for 1, greyed and disabled for 3 and 4,
// greyed, disabled and checked for 5, none otherwise.
unsigned StateToMenuFlags(int state);

class CMenuMgr
{
public:
    CMenuMgr() = default;
    CMenuMgr(const CMenuMgr&) = delete;
    CMenuMgr& operator=(const CMenuMgr&) = delete;
    virtual ~CMenuMgr() = default;

    // Records the state unless one is recorded for the id: an earlier state
    // wins until it is cleared.
    void SetItemState(uint32_t id, int state);
    void ClearItemState(uint32_t id);
    void ClearAllItemStates();
    // Formats the text printf-style ("%s", "%d", ...) and records it in place
    // of an earlier one. A format that does not fit its arguments gives what
    // it can, never a failure.
    template <typename... Args> void FormatItemText(uint32_t id, const std::wstring& format, const Args&... args)
    {
        FormatItemTextOf(id, format, {TextArgument(args)...});
    }
    void SetItemText(uint32_t id, const std::wstring& text) { FormatItemText(id, L"%s", text); }
    // Records the item for insertion just before the placeholder item (after
    // the items recorded before it) and records its state as SetItemState.
    void AddSubmenuItem(uint32_t placeholder, uint32_t id, int state);
    void SetItemData(uint32_t id, uint32_t value);
    // The recorded value; 0, from then on recorded, when there is none.
    uint32_t GetItemData(uint32_t id);

    // Loads, prepares and shows the menu's popup; true when it was shown
    // (with TPM_RETURNCMD: when a command was chosen), false when it could
    // not be (no such menu, no popups). Items without a recorded state take
    // the default state.
    virtual bool TrackPopupMenu(unsigned menuId, unsigned flags, int x, int y, platform::IWindow* owner,
                                const platform::Rect* exclude, int defaultState) = 0;

    // The menu resource with every recorded change applied; null when the
    // resource is missing or does not hold exactly one popup.
    std::unique_ptr<platform::Menu> LoadPreparedMenu(unsigned menuId, int defaultState) const;
    // Applies the recorded changes to one menu level and its submenus; a
    // submenu left empty is removed.
    bool PrepareMenu(platform::Menu& menu, int defaultState) const;
    // Removes separators at the start, at the end and after other separators.
    static void RemoveRedundantSeparators(platform::Menu& menu);

private:
    // An argument of FormatItemText as the formatter takes it: texts and
    // numbers of their own types.
    using FormatArgument =
        std::variant<std::wstring, int, unsigned, long, unsigned long, long long, unsigned long long, double>;
    template <typename T> static FormatArgument TextArgument(const T& value)
    {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
        {
            if constexpr (std::is_floating_point_v<T>)
                return static_cast<double>(value);
            else if constexpr (std::is_signed_v<T> && sizeof(T) <= sizeof(int))
                return static_cast<int>(value);
            else if constexpr (sizeof(T) <= sizeof(unsigned))
                return static_cast<unsigned>(value);
            else
                return value;
        }
        else
            return std::wstring(value);
    }
    // The formatting itself, in one place (the formatting library's headers
    // are heavy for every window that uses menus).
    void FormatItemTextOf(uint32_t id, const std::wstring& format, std::initializer_list<FormatArgument> arguments);

    // Inserts the items recorded under the item at the position, each just
    // before it, and answers the item's new position. An item recorded under
    // itself, directly or through others, is inserted but not expanded again.
    int InsertRecordedItems(platform::Menu& menu, int position, uint32_t id, int defaultState,
                            std::vector<uint32_t>& expanding) const;
    // PrepareMenu's work on the menu and its submenus; the menu's own items
    // of the inserted commands go.
    bool PrepareItems(platform::Menu& menu, int defaultState, const std::set<uint32_t>& inserted) const;
    // True when the state removed the item.
    bool ApplyItemState(platform::Menu& menu, int position, uint32_t id, int defaultState) const;

    std::multimap<uint32_t, uint32_t> m_insertedItems;
    std::map<uint32_t, int> m_states;
    std::map<uint32_t, std::wstring> m_texts;
    std::map<uint32_t, uint32_t> m_itemData;
};

class CMenuMgrFactory
{
public:
    virtual ~CMenuMgrFactory() = default;
    virtual std::shared_ptr<CMenuMgr> Create() = 0;
};

// The manager over the platform's menus and popups.
class CStandardWindowsMenuManager : public CMenuMgr
{
public:
    class CMyFactory : public CMenuMgrFactory
    {
    public:
        std::shared_ptr<CMenuMgr> Create() override { return std::make_shared<CStandardWindowsMenuManager>(); }
    };

    bool TrackPopupMenu(unsigned menuId, unsigned flags, int x, int y, platform::IWindow* owner,
                        const platform::Rect* exclude, int defaultState) override;
};
