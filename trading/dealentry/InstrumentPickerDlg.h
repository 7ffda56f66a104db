#pragma once
// The deal editor's instrument picker: a tree of the server's instruments
// (groups, instruments, their sequences and the kinds of period each
// offers) and, for an instrument traded in periods, one or two period lists.
// It answers the locator the user chose, checked against the instrument
// collection at the server's time. Window thread only.

#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "records/InstLocator.h"
#include "ui/lists/KXTreeCtrl.h"

#include <cstdint>

class CClientTradingDB;
class CSequence;
class CSequenceItem;
class IInstrumentTreeServices;

class CInstrumentPickerDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 6029;
    static constexpr int kTreeId = 1900;
    static constexpr int kFirstLabelId = 1901;
    static constexpr int kFirstListId = 1902;
    static constexpr int kSecondLabelId = 1903;
    static constexpr int kSecondListId = 1904;

    static constexpr const wchar_t* kNotValid = L"The selected Instrument is not valid";
    static constexpr const wchar_t* kSinglePeriodLabel = L"Period:";
    static constexpr const wchar_t* kStartPeriodLabel = L"Start Period:";

    // Locator kinds the lists build.
    static constexpr uint32_t kSinglePeriodKind = 0x105;
    static constexpr uint32_t kPeriodSpreadKind = 0x20D;
    static constexpr uint32_t kPeriodRangeKind = 0x40D;

    // None is owned; the database, the starting locator and the tree
    // services outlive the dialog.
    CInstrumentPickerDlg(const CClientTradingDB& database, const CInstLocator& start, IInstrumentTreeServices& trees,
                         QWidget* parent);
    ~CInstrumentPickerDlg() override;

    // After IDOK: the chosen instrument.
    const CInstLocator& GetPickedLocator() const noexcept { return m_picked; }

    CKXTreeCtrl& GetTree() noexcept { return m_tree; }
    gui::CComboBox& GetFirstList() noexcept { return m_firstList; }
    gui::CComboBox& GetSecondList() noexcept { return m_secondList; }

    // What a double click on the tree's caret item does.
    void OnTreeDoubleClick();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override;

private:
    // The item's instrument node becomes the choice; false (and no choice)
    // for an item that holds none.
    bool SelectNode(gui::HTREEITEM item);
    void OnTreeSelectionChanged();
    void FillPeriods();
    // The choice from the lists' selected entries.
    void TakeListItems();
    void OnFirstListChanged();
    void OnSecondListChanged();
    bool ValidateSelection();
    const CSequence* PickedSequence() const;
    // The item of a period list's entry in the picked sequence as the
    // collection holds it now (the lists keep item ids: an update may have
    // replaced the items while they were shown); null when it is gone.
    const CSequenceItem* PeriodAt(const gui::CComboBox& list, int index) const;
    // The entry of the list holding the sequence item at the position or,
    // failing that, the nearest after it (later) or before it (!later).
    int EntryNear(gui::CComboBox& list, uint32_t position, bool later);
    void SelectEntryOfItem(gui::CComboBox& list, uint32_t itemId);
    void ReleaseNodes();

    const CClientTradingDB& m_database;
    const CInstLocator& m_start;
    IInstrumentTreeServices& m_trees;
    CInstLocator m_picked;
    gui::HTREEITEM m_lastItem = nullptr;
    // The images outlive the tree, which lets go of them when it goes.
    gui::CImageList m_images;
    CKXTreeCtrl m_tree;
    gui::CComboBox m_firstList;
    gui::CComboBox m_secondList;
};
