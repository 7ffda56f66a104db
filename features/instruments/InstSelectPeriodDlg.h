#pragma once
// The instrument chooser with periods: the instrument tree, and under it a
// list of the periods the chosen instrument can start at and, for a range
// or spread, a list of the periods it can end at. The lists start at the
// period current at the reference time, after the sequence's tenors.
// Window thread only.

#include <cstdint>
#include <deque>
#include <utility>

#include "features/instruments/ComboBoxPeriod.h"
#include "features/instruments/InstSelectDlg.h"
#include "foundation/SystemTime.h"
#include "platform/gui/ComboBox.h"

class CSequence;
class CSequenceItem;
class CZentryGridView;

class CInstSelectPeriodDlg : public CInstSelectDlg
{
public:
    static constexpr uint32_t kTemplateId = 106;
    static constexpr int kPeriodLabel = 1044;
    static constexpr int kEndLabel = 1045;
    static constexpr int kStartList = 1042;
    static constexpr int kEndList = 1043;
    static constexpr const wchar_t* kSinglePeriodLabel = L"&Period:";
    static constexpr const wchar_t* kStartPeriodLabel = L"Start &Period:";

    // An entry of a list: its sequence item's id and its value (a tenor's
    // code, or 0 for a fixed item). The id, never the item: a collection
    // update replaces the items while the list shows them.
    using CEntry = std::pair<uint32_t, int32_t>;
    // The entries stay where they are while the list grows, so that the
    // list's item data can point at them.
    using CEntries = std::deque<CEntry>;

    // Writes the period filling into one list and its entries; the entries
    // are emptied when it is made.
    class CFiller : public ComboBoxPeriod::CComboFillAdapter
    {
    public:
        CFiller(gui::CComboBox& combo, CEntries& entries);
        int AddTenorItem(const CSequenceItem& item, const std::wstring& tenorName, uint32_t tenorId,
                         bool selected) override;
        int AddItem(const CSequenceItem& item, const std::wstring& itemName, bool selected) override;
        void InitStorage(int count, uint32_t bytesPerEntry) override;

    private:
        int Add(const CSequenceItem& item, const std::wstring& text, int32_t value, bool selected);
        CEntries& m_entries;
    };

    explicit CInstSelectPeriodDlg(uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);
    CInstSelectPeriodDlg(COrdoCollection* sessions, bool groupsOnly, int32_t startGroupId,
                         uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);
    CInstSelectPeriodDlg(COrdoCollection* sessions, const InstrumentList* instrumentList, bool groupsOnly,
                         int32_t startGroupId, uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);

    // Refills both lists for the selected instrument.
    void UpdatePeriods() override;
    // The item the lists start from: the current or next one at the
    // reference time.
    virtual const CSequenceItem* GetReferenceItem(const CSequence& sequence);
    // The reference time: the active trading grid's time of the selected
    // session, else the session's server time.
    CSystemTime GetNow() const;
    // Moves the start (and for a range or spread the end) on by one entry.
    void AdvancePeriods();
    bool RemoveSession(int32_t sessionId) override;
    // As the tree's, then the choice made in the session is selected again,
    // its periods where the refreshed collection still holds them.
    void RefreshSession(int32_t sessionId) override;
    void LayoutControls(int width, int height) override;

    int32_t GetStartValue() const { return m_startValue; }
    int32_t GetEndValue() const { return m_endValue; }
    gui::CComboBox& GetStartList() { return m_startList; }
    gui::CComboBox& GetEndList() { return m_endList; }
    // The entry of a list at the index, or null.
    static const CEntry* GetEntryAt(const gui::CComboBox& list, int index);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Empties and disables both lists (and their labels).
    void ClearPeriodLists();
    // Moves the control down by the distance.
    void MoveDown(int id, int distance);

private:
    // The entry's period becomes the start (or end) of the choice; nothing
    // for none.
    void TakeStart(const CEntry* entry);
    void TakeEnd(const CEntry* entry);
    // The user's choice in a list: a period the selected sequence no longer
    // holds (a collection update took it away while the list showed it) is
    // not taken: the lists are filled again from the collection as it is
    // now, with nothing chosen in that list.
    void OnListChoice(bool start);
    // Whether the selected locator's sequence still holds the item.
    bool HoldsItem(uint32_t itemId) const;
    // Nothing is chosen in the list (start or end): no entry selected, the
    // locator without that period.
    void ClearChoice(bool start);
    void SetLabelsAndEnabling();
    // The trading grid view the user works in, or null.
    CZentryGridView* FindActiveGridView() const;

    gui::CComboBox m_startList;
    gui::CComboBox m_endList;
    CEntries m_startEntries;
    CEntries m_endEntries;
};
