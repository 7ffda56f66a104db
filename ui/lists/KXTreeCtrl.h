#pragma once
// The tree control under the instrument, market-event, chat-room, colour and
// wizard trees. On top of the plain tree it keeps, by its style flags:
// - a multi-selection beside the caret (the most recently selected item at
//   the front), with Ctrl and Shift selection by mouse and keyboard;
// - check boxes whose check is copied to a whole subtree, with parents
//   re-evaluated from their children at the next paint (one level per pass,
//   until nothing changes);
// - its own notifications: TVN_SELCHANGED for every item whose membership of
//   the multi-selection it changes, and the check-changed notification;
// - per-item fonts and colours drawn over the control's own painting, a
//   hot-tracking underline, branch expansion, child counting, item moves and
//   the archive form of its selection and expansion state.
//
// Window thread only.

#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>

#include "platform/framework/Archive.h"
#include "platform/windowing/Font.h"
#include "platform/gui/TreeCtrl.h"

class CKXTreeCtrl : public gui::CTreeCtrl
{
public:
    // Style flags.
    static constexpr uint32_t kPropagateChecks = 0x01;
    static constexpr uint32_t kNotifyChecks = 0x02;
    static constexpr uint32_t kNotifyPropagated = 0x04;
    static constexpr uint32_t kMultiSelect = 0x08;
    static constexpr uint32_t kRangeAllItems = 0x10;
    static constexpr uint32_t kBusy = 0x20;
    static constexpr uint32_t kReadOnlyChecks = 0x40;
    static constexpr uint32_t kNoAutoParentCheck = 0x80;
    // The flags under which mouse and keys get the tree's own handling.
    static constexpr uint32_t kHandledInput = 0x4B;

    // The extra relation of GetNextItem: the next item depth-first, into
    // branches whatever their expansion.
    static constexpr uint32_t kNextDepthFirst = 0x101;

    // The check-changed notification.
    static constexpr int TVN_CHECKCHANGE = -500;
    struct NMTVCHECKCHANGE
    {
        gui::NMHDR hdr;
        gui::HTREEITEM hItem = nullptr;
        int32_t checked = 0;
    };

    // No colour set.
    static constexpr gui::COLORREF CLR_DEFAULT = 0xFF000000u;

    class CItemColour
    {
    public:
        virtual ~CItemColour() = default;
        virtual gui::COLORREF GetColour() const = 0;
    };
    class CConstantItemColour : public CItemColour
    {
    public:
        explicit CConstantItemColour(gui::COLORREF colour) : m_colour(colour) {}
        gui::COLORREF GetColour() const override { return m_colour; }

    private:
        gui::COLORREF m_colour;
    };
    // A system colour, read whenever it is painted.
    class CSystemItemColour : public CItemColour
    {
    public:
        explicit CSystemItemColour(int index) : m_index(index) {}
        gui::COLORREF GetColour() const override;

    private:
        int m_index;
    };
    struct CItemProperties
    {
        platform::LOGFONTW font;
        std::shared_ptr<CItemColour> textColour = std::make_shared<CConstantItemColour>(CLR_DEFAULT);
        std::shared_ptr<CItemColour> backColour = std::make_shared<CConstantItemColour>(CLR_DEFAULT);
    };

    explicit CKXTreeCtrl(QWidget* parent = nullptr);
    ~CKXTreeCtrl() override;

    // Switching multi-selection on or off first reduces the selection to the
    // caret item.
    void SetStyleFlags(uint32_t flags);
    uint32_t GetStyleFlags() const { return m_flags; }

    // Selection.
    void SelectItem(gui::HTREEITEM item, bool select, bool exclusive);
    using gui::CTreeCtrl::SelectItem;
    void ClearSelection();
    // Selects the items from the anchor to the item (either way round).
    void SelectRange(gui::HTREEITEM anchor, gui::HTREEITEM item, bool exclusive, bool allItems);
    bool IsItemSelected(gui::HTREEITEM item) const;
    const std::list<gui::HTREEITEM>& GetSelectionList() const { return m_selection; }
    gui::HTREEITEM GetAnchorItem() const { return m_anchor; }
    gui::HTREEITEM GetHotItem() const { return m_hot; }
    gui::HTREEITEM GetNextItem(gui::HTREEITEM item, uint32_t code) const;

    // Checks: an item counts as checked unless its state image is 1.
    bool IsChecked(gui::HTREEITEM item) const;
    bool SetCheck(gui::HTREEITEM item, bool check = true);
    bool SetCheckState(gui::HTREEITEM item, bool check, bool notify, bool toSubtree);
    // Re-evaluates the queued parents from their children (run before every paint).
    void UpdatePendingParents();
    const std::set<gui::HTREEITEM>& GetPendingParents() const { return m_pending; }

    // Item appearance.
    void SetItemFont(gui::HTREEITEM item, const platform::LOGFONTW& font);
    bool GetItemFont(gui::HTREEITEM item, platform::LOGFONTW& font) const;
    void SetItemItalic(gui::HTREEITEM item, bool italic);
    bool IsItemItalic(gui::HTREEITEM item) const;
    void SetItemTextColour(gui::HTREEITEM item, gui::COLORREF colour);
    void SetItemBkColour(gui::HTREEITEM item, gui::COLORREF colour);
    void SetItemTextSysColour(gui::HTREEITEM item, int index);
    void SetItemBkSysColour(gui::HTREEITEM item, int index);
    bool GetItemTextColour(gui::HTREEITEM item, gui::COLORREF& colour) const;
    bool GetItemBkColour(gui::HTREEITEM item, gui::COLORREF& colour) const;
    void SetItemBold(gui::HTREEITEM item, bool bold);
    bool IsItemBold(gui::HTREEITEM item) const;
    bool HasItemProperties(gui::HTREEITEM item) const { return m_properties.count(item) != 0; }

    // Structure.
    bool ExpandBranch(gui::HTREEITEM item, bool expand);
    int CountChildren(gui::HTREEITEM item) const;
    void MoveItemUp(gui::HTREEITEM item);
    void MoveItemDown(gui::HTREEITEM item);
    void SwapAdjacentItems(gui::HTREEITEM first, gui::HTREEITEM second);
    // Stores or loads the selection and expansion state of the first root's
    // subtree; false when a loaded archive is malformed.
    bool SerializeState(platform::Archive& archive);

protected:
    void OnLButtonDown(uint32_t keys, gui::POINT point) override;
    void OnLButtonDblClk(uint32_t keys, gui::POINT point) override;
    void OnRButtonDown(uint32_t keys, gui::POINT point) override;
    void OnMouseMove(uint32_t keys, gui::POINT point) override;
    void OnMouseLeave() override;
    void OnKeyDown(int virtualKey) override;
    void OnChar(wchar_t character) override;
    void OnPaint(QPaintEvent* event) override;
    void OnDestroy() override;
    bool OnReflectNotify(gui::NMHDR& header, intptr_t& result) override;

    void HandleClick(uint32_t keys, gui::POINT point, bool doubleClick);
    bool HandleMultiSelectClick(gui::HTREEITEM item, uint32_t hit, bool ctrl, bool shift);
    void PropagateCheck(gui::HTREEITEM item, bool toSubtree);
    void SetSubtreeCheck(gui::HTREEITEM item, bool check);
    void NotifyCheckChanged(gui::HTREEITEM item, bool checked);
    void NotifySelChanged(gui::HTREEITEM item, bool selected);

private:
    bool IsMultiSelect() const { return (m_flags & kMultiSelect) != 0; }
    bool RangeOverAllItems() const { return (m_flags & (kMultiSelect | kRangeAllItems)) == (kMultiSelect | kRangeAllItems); }
    void Forget(gui::HTREEITEM item);
    void PaintItemProperties();
    void EmitNotify(gui::NMHDR& header);

    std::list<gui::HTREEITEM> m_selection;
    std::map<gui::HTREEITEM, CItemProperties> m_properties;
    gui::HTREEITEM m_hot = nullptr;
    gui::HTREEITEM m_anchor = nullptr;
    uint32_t m_flags = 0;
    std::set<gui::HTREEITEM> m_pending;
};

// Walks every item of a tree in pre-order. Copies share the current item, so
// advancing one moves all of them; each copy has its own end flag. Standard
// algorithms take it as a single-pass iterator.
class CKXTreeCtrlIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = gui::HTREEITEM;
    using difference_type = std::ptrdiff_t;
    using pointer = const gui::HTREEITEM*;
    using reference = const gui::HTREEITEM&;

    struct CNodeData
    {
        const gui::CTreeCtrl* tree = nullptr;
        gui::HTREEITEM item = nullptr;
    };

    // The end.
    CKXTreeCtrlIterator() = default;
    // The first root item of the tree (the end for an empty tree).
    explicit CKXTreeCtrlIterator(const gui::CTreeCtrl& tree);

    void Advance();
    gui::HTREEITEM GetItem() const { return m_atEnd || !m_node ? nullptr : m_node->item; }

    gui::HTREEITEM operator*() const { return GetItem(); }
    CKXTreeCtrlIterator& operator++()
    {
        Advance();
        return *this;
    }
    bool operator==(const CKXTreeCtrlIterator& other) const;
    bool operator!=(const CKXTreeCtrlIterator& other) const { return !(*this == other); }

private:
    std::shared_ptr<CNodeData> m_node;
    bool m_atEnd = true;
};
