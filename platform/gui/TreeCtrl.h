#pragma once
// The tree control of the window code over a Qt tree widget: items by handle
// with a text, an image, item data and a state (selected, expanded, bold, a
// state image that shows the check box: 1 unchecked, 2 checked); the caret
// (the control's own single selection); expanding and collapsing; hit tests;
// sorting children by a callback.
//
// Input reaches the control as the window messages it stands for
// (OnLButtonDown, OnKeyDown, OnChar...); their base forms are the control's
// own processing, which a derived control may run before or after its own or
// not at all. Notifications go first to the control itself (OnReflectNotify)
// and then, unless it kept them, to the parent window as the Notify signal.

#include <cstdint>
#include <functional>
#include <string>

#include <QTreeWidget>

#include "platform/gui/Notify.h"
#include "platform/gui/WinTypes.h"

class QStyleOptionViewItem;

namespace gui
{
class CImageList;

using HTREEITEM = QTreeWidgetItem*;
// Pseudo handles of insertion places; never dereferenced.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFE));

// Relations asked of GetNextItem.
inline constexpr uint32_t TVGN_ROOT = 0x0;
inline constexpr uint32_t TVGN_NEXT = 0x1;
inline constexpr uint32_t TVGN_PREVIOUS = 0x2;
inline constexpr uint32_t TVGN_PARENT = 0x3;
inline constexpr uint32_t TVGN_CHILD = 0x4;
inline constexpr uint32_t TVGN_FIRSTVISIBLE = 0x5;
inline constexpr uint32_t TVGN_NEXTVISIBLE = 0x6;
inline constexpr uint32_t TVGN_PREVIOUSVISIBLE = 0x7;
inline constexpr uint32_t TVGN_DROPHILITE = 0x8;
inline constexpr uint32_t TVGN_CARET = 0x9;
inline constexpr uint32_t TVGN_LASTVISIBLE = 0xA;

// Item states.
inline constexpr uint32_t TVIS_SELECTED = 0x2;
inline constexpr uint32_t TVIS_DROPHILITED = 0x8;
inline constexpr uint32_t TVIS_BOLD = 0x10;
inline constexpr uint32_t TVIS_EXPANDED = 0x20;
inline constexpr uint32_t TVIS_STATEIMAGEMASK = 0xF000;

// Item masks.
inline constexpr uint32_t TVIF_TEXT = 0x1;
inline constexpr uint32_t TVIF_IMAGE = 0x2;
inline constexpr uint32_t TVIF_PARAM = 0x4;
inline constexpr uint32_t TVIF_STATE = 0x8;
inline constexpr uint32_t TVIF_HANDLE = 0x10;
inline constexpr uint32_t TVIF_SELECTEDIMAGE = 0x20;
inline constexpr uint32_t TVIF_CHILDREN = 0x40;

// Expansion requests.
inline constexpr uint32_t TVE_COLLAPSE = 0x1;
inline constexpr uint32_t TVE_EXPAND = 0x2;
inline constexpr uint32_t TVE_TOGGLE = 0x3;

// Hit-test results.
inline constexpr uint32_t TVHT_NOWHERE = 0x1;
inline constexpr uint32_t TVHT_ONITEMICON = 0x2;
inline constexpr uint32_t TVHT_ONITEMLABEL = 0x4;
inline constexpr uint32_t TVHT_ONITEMINDENT = 0x8;
inline constexpr uint32_t TVHT_ONITEMBUTTON = 0x10;
inline constexpr uint32_t TVHT_ONITEMRIGHT = 0x20;
inline constexpr uint32_t TVHT_ONITEMSTATEICON = 0x40;
inline constexpr uint32_t TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr uint32_t TVHT_ABOVE = 0x100;
inline constexpr uint32_t TVHT_BELOW = 0x200;
inline constexpr uint32_t TVHT_TORIGHT = 0x400;
inline constexpr uint32_t TVHT_TOLEFT = 0x800;

// Window styles of the tree.
inline constexpr uint32_t TVS_HASBUTTONS = 0x1;
inline constexpr uint32_t TVS_HASLINES = 0x2;
inline constexpr uint32_t TVS_LINESATROOT = 0x4;
inline constexpr uint32_t TVS_SHOWSELALWAYS = 0x20;
inline constexpr uint32_t TVS_CHECKBOXES = 0x100;
inline constexpr uint32_t TVS_TRACKSELECT = 0x200;
inline constexpr uint32_t TVS_FULLROWSELECT = 0x1000;

// Image lists of the tree.
inline constexpr int TVSIL_NORMAL = 0;
inline constexpr int TVSIL_STATE = 2;

// What caused a selection change.
inline constexpr uint32_t TVC_UNKNOWN = 0x0;
inline constexpr uint32_t TVC_BYMOUSE = 0x1;
inline constexpr uint32_t TVC_BYKEYBOARD = 0x2;

// Notification codes.
inline constexpr int TVN_SELCHANGINGW = -450;
inline constexpr int TVN_SELCHANGEDW = -451;
inline constexpr int TVN_ITEMEXPANDINGW = -454;
inline constexpr int TVN_ITEMEXPANDEDW = -455;
inline constexpr int TVN_DELETEITEMW = -458;

struct TVITEM
{
    uint32_t mask = 0;
    HTREEITEM hItem = nullptr;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    intptr_t lParam = 0;
};

struct NMTREEVIEW
{
    NMHDR hdr;
    uint32_t action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{};
};

class CTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CTreeCtrl(QWidget* parent = nullptr);
    ~CTreeCtrl() override;

    uint32_t GetStyle() const { return m_style; }
    void ModifyStyle(uint32_t remove, uint32_t add);

    // Items. parent TVI_ROOT inserts at the top level; after is a sibling,
    // TVI_FIRST or TVI_LAST. Null when the parent or place is not an item.
    HTREEITEM InsertItem(const std::wstring& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const std::wstring& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST)
    {
        return InsertItem(text, -1, -1, parent, after);
    }
    // Deletes the item and its descendants; each is announced (children
    // first) with TVN_DELETEITEM while its handle is still valid.
    bool DeleteItem(HTREEITEM item);
    bool DeleteAllItems();

    HTREEITEM GetNextItem(HTREEITEM item, uint32_t code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }

    // The children flag: set when the item has children or was given the
    // flag without any.
    bool ItemHasChildren(HTREEITEM item) const;
    void SetItemHasChildren(HTREEITEM item, bool children);

    std::wstring GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const std::wstring& text);
    intptr_t GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, intptr_t data);
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    uint32_t GetItemState(HTREEITEM item, uint32_t mask) const;
    // Sets the states of the mask. Setting the selected or expanded state
    // here sends no notification; a state image index above 15 fails.
    bool SetItemState(HTREEITEM item, uint32_t state, uint32_t mask);
    // Check boxes: the state image is 2.
    bool GetCheck(HTREEITEM item) const;
    bool SetCheck(HTREEITEM item, bool check = true);

    // Expands, collapses or toggles; TVN_ITEMEXPANDING first (a true result
    // prevents it), TVN_ITEMEXPANDED after. False for an item without
    // children or when prevented.
    bool Expand(HTREEITEM item, uint32_t code);
    // TVGN_CARET makes the item (or nothing) the caret: the old caret loses
    // its selected state, the new one gets it, and TVN_SELCHANGING and
    // TVN_SELCHANGED are sent. TVGN_DROPHILITE moves the drop highlight.
    bool Select(HTREEITEM item, uint32_t code, uint32_t action = TVC_UNKNOWN);
    bool SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    // Expands the item's ancestors and scrolls it into view.
    bool EnsureVisible(HTREEITEM item);

    // The item's row, or only its label, in client coordinates.
    bool GetItemRect(HTREEITEM item, RECT& rect, bool textOnly) const;
    HTREEITEM HitTest(POINT point, uint32_t* flags = nullptr) const;
    unsigned GetCount() const;
    // How many whole rows the client area shows.
    unsigned GetVisibleCount() const;

    // Orders the item's children by the comparison of their item data
    // (negative: first before second). The two adjacent items that the
    // comparison alone orders the other way change places; no order is
    // asked of a comparison that is not one.
    using CompareFunc = std::function<int(intptr_t first, intptr_t second)>;
    bool SortChildrenCB(HTREEITEM parent, const CompareFunc& compare);

    // Image lists (not owned): the normal list gives the items' icons by
    // image index.
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;

    // The control id the notifications carry.
    int GetDlgCtrlId() const;
    // A key held down during the message being handled (VK_SHIFT, VK_CONTROL).
    bool IsKeyDown(int virtualKey) const;
    // Whether the item lies inside no collapsed branch.
    bool IsItemVisible(HTREEITEM item) const;

signals:
    void Notify(const gui::NMHDR* header);

protected:
    // Window messages; the base forms are the control's own processing.
    virtual void OnLButtonDown(uint32_t keys, POINT point);
    virtual void OnLButtonDblClk(uint32_t keys, POINT point);
    virtual void OnRButtonDown(uint32_t keys, POINT point);
    virtual void OnMouseMove(uint32_t keys, POINT point);
    virtual void OnMouseLeave();
    virtual void OnKeyDown(int virtualKey);
    virtual void OnChar(wchar_t character);
    virtual void OnPaint(QPaintEvent* event);
    virtual void OnDestroy() {}
    // A notification on its way to the parent: answer true to keep it from
    // the parent; result is what the sender gets back (non-zero prevents a
    // selection or expansion change).
    virtual bool OnReflectNotify(NMHDR& header, intptr_t& result);

    // Sends a notification: its header is filled, the control sees it first,
    // then the parent window (when there is one). Answers the result.
    intptr_t SendNotify(NMHDR& header);
    // A full NMTREEVIEW for the item, as the control fills it.
    void FillItem(TVITEM& out, HTREEITEM item, uint32_t mask) const;

    // The style option an item is painted with, and the rectangles of its
    // check box, icon and label in it.
    QStyleOptionViewItem ItemOption(HTREEITEM item) const;
    void ItemParts(HTREEITEM item, QRect& row, QRect& check, QRect& icon, QRect& label) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

public:
    // The item class behind the handles.
    class CItem;

private:
    friend class CItem;

    void AnnounceDeletion(HTREEITEM item);
    HTREEITEM NextVisible(HTREEITEM item) const;
    HTREEITEM PrevVisible(HTREEITEM item) const;
    HTREEITEM LastVisible() const;
    void SetSelectedState(HTREEITEM item, bool selected);
    bool IsSelectedState(HTREEITEM item) const;

    uint32_t m_style = TVS_HASBUTTONS | TVS_LINESATROOT;
    CImageList* m_normalImages = nullptr;
    CImageList* m_stateImages = nullptr;
    HTREEITEM m_dropHighlight = nullptr;
    bool m_destroyed = false;
};
}
