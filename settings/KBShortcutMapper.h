#pragma once
// The keyboard shortcuts of the trading windows: the user's bindings from key
// combinations to a fixed set of commands, the system combinations that can
// never be bound, the keys of direct price entry (digits, minus and the
// decimal separator), and the favourite windows whose own combinations open
// them. A grid or watch-list view asks the mapper on every key press; the
// mapper sends the bound command to the view, and the character that the key
// would then type is dropped with the mapper's help.
//
// The bindings are kept in the module's registry key as the byte value
// "KeyboardShortcuts": a 32-bit count, then per binding the key, the
// modifiers and the command id, each 32-bit little-endian, in binding order.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/threads/MessageWindow.h"
#include "settings/KeyCombination.h"

class CFavouritesList;
class CRegistryEx;
namespace kx
{
class CBitBucket;
}

// The shortcut command message: the command id goes with it; the window
// answers whether it carried the command out.
inline constexpr uint32_t WM_SHORTCUTCOMMAND = platform::WM_APP + 0x1A1;

// A window that carries out shortcut commands (grid and watch-list views):
// the command message, sent synchronously.
class IShortcutCommandTarget
{
public:
    virtual ~IShortcutCommandTarget() = default;
    // True when the window carried the command out.
    virtual bool OnShortcutCommand(int32_t command) = 0;
};

class CKBShortcutMapper
{
public:
    // The shortcut commands.
    enum ECommand : int32_t
    {
        EnterPrice = -1,
        NoCommand = 0x10000,
        UpdatePrice = 0x10001,
        InsertPrice = 0x10002,
        DeletePrice = 0x10003,
        InvestigatePrice = 0x10004,
        DealPrice = 0x10005,
        InsertServerDetailsObject = 0x10006,
        InsertInstrumentDetailsObject = 0x10007,
        InsertPriceObject = 0x1000A,
        Properties = 0x1000D,
        JoinTheMarket = 0x1000E,
        InsertCompanyViewObject = 0x1000F,
        InsertInstrumentGroupObject = 0x10010,
        InsertPicture = 0x10011,
        AddPriceToBasket = 0x10012,
        ShowOrderHistory = 0x10013,
        AddDeal = 0x10014,
        FirmOrders = 0x10015,
        WithholdOrders = 0x10016,
        SelectAllOrders = 0x10017,
        WizardCreateNewSheet = 0x10018,
        WizardCreateNewWorkbook = 0x10019,
        // Direct price entry: the digits 0 to 9, minus and the separator.
        DirectEntryDigit0 = 0x1001A,
        DirectEntryMinus = 0x10024,
        DirectEntryDecimal = 0x10025,
        AddSpreadDeal = 0x10026,
        MatchTheMarket = 0x10027,
        WizardUpdateSheet = 0x10028,
        ShowMarketDepth = 0x10029,
        InsertBid = 0x1002A,
        InsertAsk = 0x1002B,
        ToggleAggregatedDepth = 0x1002C,
        CreateNewWatchlist = 0x1002D,
        ChangeWatchlistInstruments = 0x1002E,
        ChangeWatchlistColumns = 0x1002F,
    };

    using Bindings = std::map<CKeyCombination, int32_t>;

    static constexpr const wchar_t* kRegistryValueName = L"KeyboardShortcuts";

    // Fills the reserved and the direct-entry keys; no bindings yet (the
    // owner resets to the defaults and then loads).
    explicit CKBShortcutMapper(CFavouritesList* favourites);
    CKBShortcutMapper(const CKBShortcutMapper&) = default;
    CKBShortcutMapper& operator=(const CKBShortcutMapper&) = default;
    virtual ~CKBShortcutMapper() = default;

    // The bound command (or, with direct price entry allowed, the direct
    // entry command) goes to the window; true when the window carried it
    // out. Otherwise, with includeFavourites, the process-wide favourite
    // that carries the combination opens; true when one did.
    virtual bool HandleKey(const CKeyCombination& combination, IShortcutCommandTarget& window,
                           bool includeFavourites);
    // Bound to a command, or (with includeFavourites) carried by a favourite
    // of the mapper's list.
    virtual bool IsAssigned(const CKeyCombination& combination, bool includeFavourites) const;

    // A key press in a view: the combination of the key and the Ctrl, Shift
    // and Alt keys held at the key event, handled with favourites.
    bool TranslateKeyDown(IShortcutCommandTarget& window, uint32_t virtualKey);
    // True when a bound combination types this character with this scan
    // code: the view drops the character.
    bool IsCharacterKeyBound(uint32_t scanCode, uint32_t character) const;

    // The bound command; NoCommand when none.
    int32_t FindCommand(const CKeyCombination& combination) const;
    bool IsReserved(const CKeyCombination& combination) const;
    // False for NoCommand and unavailable commands; otherwise binds,
    // replacing the combination's earlier command.
    bool Assign(const CKeyCombination& combination, int32_t command);
    // False when the combination is not bound.
    bool Unassign(const CKeyCombination& combination);
    void ResetToDefaults();

    // The stored form; false when a write fails (nothing is left written).
    bool Save(kx::CBitBucket& bucket) const;
    // Replaces the bindings with the stored ones; records of unavailable
    // commands are dropped. False, consuming nothing, when the bytes end
    // early: the bindings are then incomplete and the owner resets them.
    bool Load(kx::CBitBucket& bucket);

    // The command's display name; empty for ids without one.
    static std::wstring GetCommandName(int32_t command);
    // The four energy commands only while the general setting
    // EnableEnergyFeatures is on; every other command always.
    static bool IsCommandAvailable(int32_t command);

    CFavouritesList* GetFavourites() const noexcept { return m_favourites; }
    void SetFavourites(CFavouritesList* favourites) noexcept { m_favourites = favourites; }
    const Bindings& GetBindings() const noexcept { return m_bindings; }

private:
    CFavouritesList* m_favourites;
    std::set<CKeyCombination::CharacterKey> m_characterKeys;
    Bindings m_bindings;
    std::set<CKeyCombination> m_reservedKeys;
    Bindings m_directEntryKeys;
};

// Start-up: the defaults, then the stored bindings of the module key's value
// when there is one; a value cut short leaves the defaults.
void LoadKeyboardShortcuts(const CRegistryEx& moduleKey, CKBShortcutMapper& mapper);
// Exit: puts the bindings into the module key's value (the caller saves the
// key); false when they could not be written.
bool StoreKeyboardShortcuts(CRegistryEx& moduleKey, const CKBShortcutMapper& mapper);
