#pragma once
// The editing logic behind the two list boxes of the field list pane: the
// left box offers the fields of the catalogues (greyed once the object's
// field list can take no more of them), the right box shows the object's
// field list in order. Adding, removing and moving go straight into the
// object's field list, and both boxes are redrawn from it: the boxes hold
// empty items and ask their supplier for every item's text and state.
// Window thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "grid/objects/OwnerDrawListBox.h"
#include "platform/gui/ListBox.h"
#include "ui/InterestFieldList.h"

class CInterestFieldListSpecificsInterface;

namespace gui
{
class CDialog;
}

class CEditFieldList
{
public:
    // The text of a field list entry that neither catalogue names.
    static constexpr const wchar_t* kUnknownField = L"<Unknown Price Attribute>";
    // The colour of the text of an item that cannot be chosen.
    static constexpr gui::COLORREF kDisabledText = gui::RGB(192, 192, 192);

    // What a box shows: the catalogues and the field list the editor works on.
    class CFieldListData
    {
    public:
        explicit CFieldListData(const CEditFieldList& editor) : m_editor(editor) {}
        virtual ~CFieldListData() = default;
        // The item's text; answers whether the item is enabled.
        virtual bool GetEntry(int index, std::wstring& text) const = 0;
        virtual int GetEntryCount() const = 0;

    protected:
        const CEditFieldList& m_editor;
    };

    // The catalogue entries, the primary catalogue's first; an entry the
    // field list holds as often as it can is disabled.
    class CAvailableListBoxDataSupplier : public CFieldListData
    {
    public:
        using CFieldListData::CFieldListData;
        bool GetEntry(int index, std::wstring& text) const override;
        int GetEntryCount() const override;
    };

    // The field list's entries with their captions and side names.
    class CSelectedListBoxDataSupplier : public CFieldListData
    {
    public:
        using CFieldListData::CFieldListData;
        bool GetEntry(int index, std::wstring& text) const override;
        int GetEntryCount() const override;
    };

    // An owner-drawn list box with several selected items, whose items take
    // text and state from its supplier.
    class CFieldListBox : public gui::CListBox, public SilkTestSupport::IOwnerDrawListBox
    {
    public:
        explicit CFieldListBox(const CFieldListData& supplier);

        // Makes the item count the supplier's, widens the sideways extent
        // to the widest text and repaints.
        void Refresh();
        void DrawItem(gui::DRAWITEMSTRUCT& draw) override;

        // The supplier's text of an item; answers whether it is enabled.
        bool GetEntry(int index, std::wstring& text) const { return m_supplier.GetEntry(index, text); }

        int FindItem(const std::wstring& text) const override;
        void GetItemText(int index, std::wstring& text) const override;

        // The selected items in ascending order.
        std::vector<int> GetSelectedItems() const;

    private:
        const CFieldListData& m_supplier;
    };

    CEditFieldList(const CInterestFieldList& catalogue, CInterestFieldListSpecificsInterface& fields,
                   int availableId, int selectedId);
    // Takes both boxes out of the dialog before they go.
    virtual ~CEditFieldList();
    CEditFieldList(const CEditFieldList&) = delete;
    CEditFieldList& operator=(const CEditFieldList&) = delete;

    // Puts the boxes in the place of the dialog's list boxes of the two ids
    // and fills them; false when either control is missing or no list box.
    bool Attach(gui::CDialog& dialog);

    // Adds the selected catalogue entries that the field list can still
    // take, with the side, and gives them in added; answers how many.
    size_t AddSelected(std::vector<CInterestFieldList::Field>& added, int32_t side);
    void RemoveSelected();
    void MoveSelectedUp();
    void MoveSelectedDown();
    // Whether the object shows at least one field.
    bool HasFields() const;

    // Takes the entries of another catalogue; the boxes are not redrawn.
    void SetCatalogue(const CInterestFieldList& catalogue);
    // Takes the fields that depend on the chosen instruments, and redraws.
    void SetSecondaryCatalogue(const CInterestFieldList& catalogue);
    void RefreshAvailable();
    void RefreshSelected();

    const CInterestFieldList& GetCatalogue() const noexcept { return m_catalogue; }
    const CInterestFieldList& GetSecondaryCatalogue() const noexcept { return m_secondary; }
    const CInterestFieldListSpecificsInterface& GetFieldList() const noexcept { return m_fields; }
    CFieldListBox& GetAvailableBox() noexcept { return m_availableBox; }
    CFieldListBox& GetSelectedBox() noexcept { return m_selectedBox; }

private:
    // The catalogue entry of an available-box index, primary then
    // secondary; false beyond both.
    bool GetCatalogueEntry(int index, CInterestFieldList::Field& entry) const;
    bool IsFieldFull(int32_t fieldId) const;

    CInterestFieldList m_catalogue;
    CInterestFieldList m_secondary;
    CInterestFieldListSpecificsInterface& m_fields;
    CAvailableListBoxDataSupplier m_availableData{*this};
    CSelectedListBoxDataSupplier m_selectedData{*this};
    CFieldListBox m_availableBox{m_availableData};
    CFieldListBox m_selectedBox{m_selectedData};
    int m_availableId;
    int m_selectedId;
};
