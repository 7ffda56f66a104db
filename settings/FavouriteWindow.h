#pragma once
// A favourite window: the saved set-up of a deal list window (type 0) or an
// order management window (type 1) under a name, whether it may open linked
// to an instrument link channel, the state the window wrote when it was
// saved, and the key combinations that open it.
//
// Each favourite has an id, a running number of the process (the first is 1,
// so 0 means "no favourite"); it is not stored. Copies keep the id of their
// source, so the editor's working copies and the menus keep naming the same
// favourites.
//
// Stored as the values "Name" (text), "Type" (4 bytes), "Linkable" (1 byte)
// and "Shortcuts" (a 32-bit count, then the key and the modifiers of each
// combination, 32-bit little-endian, in set order), and the window's state as
// the first child record.
//
// The windows open through openers that the windows' own layers register per
// type; a type without an opener opens nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "settings/KeyCombination.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableObject.h"

class CInstLocator;

class CFavouriteWindow : public IPersistableObject
{
public:
    enum EType : int32_t
    {
        DealList = 0,
        OrderManagement = 1,
    };

    using Shortcuts = std::set<CKeyCombination>;

    // Opens the window of one type: unlinked when the channel is 0, else
    // linked to the channel, following the locator's instrument when one is
    // given. The window applies the saved state of the favourite with the id
    // and is activated (restored, shown and brought to the top).
    using Opener =
        std::function<void(void* parent, int32_t channel, const CInstLocator* locator, int32_t favouriteId)>;

    // A new favourite of a saved window (no shortcuts); the details are
    // copied and the next id taken.
    CFavouriteWindow(std::wstring name, int32_t type, const CPersistableDetails& details, bool linkable);
    // A favourite read from its stored record; the next id is taken.
    explicit CFavouriteWindow(const CPersistableDetails& record);
    // Copies, id included, with other details or another name.
    CFavouriteWindow(const CFavouriteWindow& source, const CPersistableDetails& details);
    CFavouriteWindow(const CFavouriteWindow& source, std::wstring name);
    CFavouriteWindow(const CFavouriteWindow& source);
    CFavouriteWindow& operator=(const CFavouriteWindow& other);

    std::wstring GetPersistName() const override { return m_name; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    std::wstring GetName() const { return m_name; }
    int32_t GetType() const noexcept { return m_type; }
    void SetType(int32_t type) noexcept { m_type = type; }
    bool IsLinkable() const noexcept { return m_linkable; }
    void SetLinkable(bool linkable) noexcept { m_linkable = linkable; }
    const CPersistableDetails& GetDetails() const noexcept { return *m_details; }
    CPersistableDetails& GetDetails() noexcept { return *m_details; }
    void SetDetails(const CPersistableDetails& details);
    const Shortcuts& GetShortcuts() const noexcept { return m_shortcuts; }
    int32_t GetId() const noexcept { return m_id; }
    // "Deals", "Order Management", or empty for another type.
    std::wstring GetTypeName() const;

    void AddShortcut(const CKeyCombination& combination) { m_shortcuts.insert(combination); }
    // The number removed: 0 or 1.
    size_t RemoveShortcut(const CKeyCombination& combination) { return m_shortcuts.erase(combination); }
    bool HasShortcut(const CKeyCombination& combination) const { return m_shortcuts.contains(combination); }
    void ClearShortcuts() { m_shortcuts.clear(); }

    // Opens the favourite's window; a favourite that is not linkable always
    // opens unlinked.
    void Open(void* parent, int32_t channel, const CInstLocator* locator) const;

    // Registers the opener of a type in place of an earlier one; an empty
    // one removes it.
    static void SetOpener(int32_t type, Opener opener);
    // The next id of the process-wide counter.
    static int32_t NextId();

private:
    std::wstring m_name;
    int32_t m_type = DealList;
    bool m_linkable = false;
    // Replaced whole by SetDetails, so copies keep the children's order.
    std::unique_ptr<CPersistableDetails> m_details;
    Shortcuts m_shortcuts;
    int32_t m_id = 0;
};
