#pragma once
// The logic of the keyboard-shortcut editor: the user binds key combinations
// to the shortcut commands and to the favourite windows. The editor works on
// a copy of the module's mapper and a copy of the favourite windows, and
// writes both back only on commit; cancelling leaves everything as it was.
// Nothing is written to disk here: the module saves both at exit.
//
// The dialog shows the state held here (the groups, the command list, the
// key list, the captured combination and which controls are enabled) and
// passes the user's actions in. Refusals and questions go through the
// prompter.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/FavouritesList.h"
#include "settings/KBShortcutMapper.h"

class CKBShortcutEditController
{
public:
    // The dialog's resource and controls.
    static constexpr uint32_t kDialogTemplate = 117;
    static constexpr uint32_t kEditCommand = 32909;
    static constexpr uint32_t kGroupCombo = 1004;
    static constexpr uint32_t kRemoveButton = 1006;
    static constexpr uint32_t kCaptureControl = 1009;
    static constexpr uint32_t kCommandList = 1013;
    static constexpr uint32_t kKeyList = 1014;
    static constexpr uint32_t kAssignButton = 1015;
    static constexpr uint32_t kResetButton = 1017;
    static constexpr uint32_t kCommitButton = 264;
    static constexpr uint32_t kCancelButton = 265;

    // Group values.
    enum EGroup : int32_t
    {
        DesignMode = 0,
        TradingMode = 1,
        FavouriteWindows = 2,
    };

    // An entry of the group box or the command list: its text and value
    // (group value, command id or favourite id).
    struct Entry
    {
        std::wstring text;
        int32_t value;
        bool operator==(const Entry&) const = default;
    };
    // An entry of the key list.
    struct KeyEntry
    {
        std::wstring text;
        CKeyCombination combination;
    };

    // Takes the copies; owner is the window the prompts belong to.
    CKBShortcutEditController(CKBShortcutMapper& moduleMapper, void* owner = nullptr);
    CKBShortcutEditController(const CKBShortcutEditController&) = delete;
    CKBShortcutEditController& operator=(const CKBShortcutEditController&) = delete;

    // Fills the groups, selects "Trading Mode", fills its commands, selects
    // the first and lists its keys.
    void Initialise();

    const std::vector<Entry>& GetGroups() const noexcept { return m_groups; }
    int GetSelectedGroup() const noexcept { return m_selectedGroup; }
    // Refills the command list for the group.
    void SelectGroup(int index);

    const std::vector<Entry>& GetCommands() const noexcept { return m_commands; }
    int GetSelectedCommand() const noexcept { return m_selectedCommand; }
    // Lists the keys of the entry (-1 for none).
    void SelectCommand(int index);

    const std::vector<KeyEntry>& GetKeys() const noexcept { return m_keys; }
    int GetSelectedKey() const noexcept { return m_selectedKey; }
    // Enables removing while a key is selected (-1 for none).
    void SelectKey(int index);

    // The capture control: a key pressed with the modifiers held (1 Ctrl,
    // 2 Shift, 4 Alt). A key without modifiers or with Shift alone is taken
    // with Ctrl+Alt instead; Delete is taken alone; a modifier key alone
    // leaves the key empty.
    void CaptureKey(uint32_t virtualKey, uint32_t modifiers);
    // A modifier key let go, the modifiers still held given: a capture that
    // has no key yet shows the modifiers left, or nothing when none is held.
    void ReleaseModifier(uint32_t heldModifiers);
    void ClearCapture();
    const CKeyCombination& GetCaptured() const noexcept { return m_captured; }
    // What the capture control shows: the combination, or the modifiers
    // held so far followed by "+ " while no key completes it; empty for none.
    std::wstring GetCaptureText() const;

    bool IsKeyListEnabled() const noexcept { return m_keyListEnabled; }
    bool IsCaptureEnabled() const noexcept { return m_captureEnabled; }
    bool IsAssignEnabled() const noexcept { return m_assignEnabled; }
    bool IsRemoveEnabled() const noexcept { return m_removeEnabled; }

    // Binds the captured combination to the selected command or favourite,
    // after refusing a reserved one and asking before taking one in use.
    void Assign();
    // Unbinds the selected key.
    void Remove();
    // The default bindings, no favourite shortcuts; the lists start again.
    void Reset();
    // Writes the copies back into the module's mapper and the process-wide
    // favourite windows.
    void Commit();

    const CKBShortcutMapper& GetWorkingMapper() const noexcept { return m_workingMapper; }
    const CFavouritesList& GetWorkingFavourites() const noexcept { return m_workingFavourites; }

private:
    bool InFavouritesGroup() const;
    void FillCommands();
    void UpdateKeyList();
    void UpdateAssignButton();

    CKBShortcutMapper& m_moduleMapper;
    void* m_owner;
    CKBShortcutMapper m_workingMapper;
    CFavouritesList m_workingFavourites;

    std::vector<Entry> m_groups;
    int m_selectedGroup = -1;
    std::vector<Entry> m_commands;
    int m_selectedCommand = -1;
    std::vector<KeyEntry> m_keys;
    int m_selectedKey = -1;
    CKeyCombination m_captured;
    bool m_keyListEnabled = false;
    bool m_captureEnabled = false;
    bool m_assignEnabled = false;
    bool m_removeEnabled = false;
};
