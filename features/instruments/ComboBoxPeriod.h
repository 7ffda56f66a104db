#pragma once
// Fills a drop-down list with the periods of a sequence: optionally its
// tenors (named relative periods such as the nearest month) first, then the
// sequence's items from a given item to the end, and preselects one entry.
// The list is reached through a small adapter, so a plain combo box, a combo
// box that keeps its own entry data or another list fill alike. Window
// thread only.

#include <cstdint>
#include <string>

class CSequence;
class CSequenceItem;
namespace gui
{
class CComboBox;
}

namespace ComboBoxPeriod
{
// Fill flag: the sequence's tenors are listed before its items.
inline constexpr uint32_t kWithTenors = 0x2;
// What the filling reserves per entry.
inline constexpr uint32_t kBytesPerEntry = 28;

class CFillAdapter
{
public:
    virtual ~CFillAdapter() = default;
    // Each answers the index of the new entry, or -1 when it could not be
    // added.
    virtual int AddTenorItem(const CSequenceItem& item, const std::wstring& tenorName, uint32_t tenorId,
                             bool selected) = 0;
    virtual int AddItem(const CSequenceItem& item, const std::wstring& itemName, bool selected) = 0;
    virtual void InitStorage(int count, uint32_t bytesPerEntry) = 0;
    // -1 when nothing is selected.
    virtual int GetCurSel() const = 0;
    virtual int GetCount() const = 0;
    virtual void SetCurSel(int index) = 0;
};

// The list part over a combo box; the entries are the derived class's.
class CComboFillAdapter : public CFillAdapter
{
public:
    explicit CComboFillAdapter(gui::CComboBox& combo) : m_combo(combo) {}
    // A combo box reserves nothing ahead; the entries grow as they come.
    void InitStorage(int count, uint32_t bytesPerEntry) override;
    int GetCurSel() const override;
    int GetCount() const override;
    void SetCurSel(int index) override;

protected:
    // Appends the text with the data; selects it when asked and otherwise
    // keeps the selection as it was. -1, and no entry, when the data or
    // the selection could not be set.
    int AppendEntry(const std::wstring& text, intptr_t data, bool selected);

    gui::CComboBox& m_combo;
};

// Tenor and item entries alike: the text with the sequence item's id as the
// entry's data (the tenor id is not kept). The id, never the item's address:
// a collection update replaces the items while the list shows them, so the
// reader looks the id up in the sequence as it is then.
class CDefaultFillAdapter : public CComboFillAdapter
{
public:
    using CComboFillAdapter::CComboFillAdapter;
    int AddTenorItem(const CSequenceItem& item, const std::wstring& tenorName, uint32_t tenorId,
                     bool selected) override;
    int AddItem(const CSequenceItem& item, const std::wstring& itemName, bool selected) override;
};

// Lists the tenors (with kWithTenors) that the first item names, then the
// items from the first item on; selects the tenor entry naming the selected
// item, else the selected item's own entry, else the first entry. Answers
// the selected index (-1 for an empty list).
int Fill(CFillAdapter& adapter, const CSequence& sequence, const CSequenceItem& first, const CSequenceItem* selected,
         uint32_t flags);
// Starts at the current item when it lies before the first item, so the
// current choice stays in the list; without one the first item is selected.
int FillFrom(CFillAdapter& adapter, const CSequence& sequence, const CSequenceItem& first,
             const CSequenceItem* current, uint32_t flags);
int FillFromItem(CFillAdapter& adapter, const CSequence& sequence, const CSequenceItem& item, uint32_t flags);

// The sequence item id of the selected entry of a combo box filled by the
// default adapter; 0 when nothing is selected or no item is attached.
uint32_t GetSelectedItemId(const gui::CComboBox& combo);
uint32_t GetItemIdAt(const gui::CComboBox& combo, int index);
}
