#pragma once
// The list box of the window code over a Qt list widget: strings with item
// data, one selection, items of one height, sorted when made with LBS_SORT,
// and searched as the list box searches (a prefix or the whole text, without
// regard to case, starting after an item and wrapping round). An owner-drawn
// list paints its items through DrawItem and sizes them through MeasureItem;
// the base forms paint the text in the list's font with the selection
// colours and size items to the font.

#include <cstdint>
#include <string>

#include <QListWidget>

#include "platform/gui/OwnerDraw.h"
#include "platform/gui/WinTypes.h"

namespace gui
{
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

// List box styles.
inline constexpr uint32_t LBS_NOTIFY = 0x1;
inline constexpr uint32_t LBS_SORT = 0x2;
inline constexpr uint32_t LBS_MULTIPLESEL = 0x8;
inline constexpr uint32_t LBS_OWNERDRAWFIXED = 0x10;
inline constexpr uint32_t LBS_HASSTRINGS = 0x40;
inline constexpr uint32_t LBS_USETABSTOPS = 0x80;
inline constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x100;
inline constexpr uint32_t LBS_EXTENDEDSEL = 0x800;

class CListBox : public QListWidget
{
public:
    explicit CListBox(QWidget* parent = nullptr);
    ~CListBox() override;

    // The LBS_ styles the list was made with; LBS_MULTIPLESEL and
    // LBS_EXTENDEDSEL let several items be selected.
    void SetStyle(uint32_t style);
    uint32_t GetStyle() const { return m_style; }

    // The new item's index (its sorted place with LBS_SORT).
    int AddString(const std::wstring& text);
    // The first item after startAfter (-1: from the first) whose text begins
    // with the text, or equals it, without regard to case; the search wraps
    // round to the items before. LB_ERR when none matches.
    int FindString(int startAfter, const std::wstring& text) const;
    int FindStringExact(int startAfter, const std::wstring& text) const;
    int GetCount() const { return count(); }
    // Empty for an index out of range.
    std::wstring GetText(int index) const;
    void ResetContent() { clear(); }
    intptr_t GetItemData(int index) const;
    // LB_ERR for an index out of range.
    int SetItemData(int index, intptr_t data);

    // Inserts before index (appends for -1 or past the end); answers the
    // new item's index.
    int InsertString(int index, const std::wstring& text);
    // Answers the items left, LB_ERR for an index out of range.
    int DeleteString(int index);
    // Selection of single items (for lists with several selected items).
    bool GetSel(int index) const;
    int SetSel(int index, bool select);
    int GetSelCount() const;
    // The item with the focus rectangle, -1 for none.
    int GetCaretIndex() const { return currentRow(); }
    // Moves the focus without changing the selection.
    void SetCaretIndex(int index);

    // The selected item, LB_ERR for none.
    int GetCurSel() const;
    // Selects the item (-1 or an index out of range selects none and answers
    // LB_ERR); answers the index.
    int SetCurSel(int index);
    // The height of every item: MeasureItem's answer until one is set.
    int GetItemHeight() const;
    void SetItemHeight(int height);
    // The item's rectangle in client coordinates; false out of range.
    bool GetItemRect(int index, RECT& rect) const;
    // The item at a point of the client area, -1 for none.
    int ItemFromPoint(POINT point) const;
    // The width in pixels the list scrolls sideways over: wider than the
    // client area, the list shows a horizontal scroll bar. 0 (the start)
    // scrolls nothing.
    void SetHorizontalExtent(int extent);
    int GetHorizontalExtent() const { return m_horizontalExtent; }
    // How far the list is scrolled sideways, in pixels.
    int GetHorizontalScrollPos() const;

    virtual void DrawItem(DRAWITEMSTRUCT& draw);
    virtual int MeasureItem() const;
    // The order of a sorted list: below 0 when a goes first.
    virtual int CompareItem(const std::wstring& a, const std::wstring& b) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    class CDelegate;
    int Find(int startAfter, const std::wstring& text, bool exact) const;

    uint32_t m_style = LBS_NOTIFY;
    mutable int m_itemHeight = -1;
    bool m_heightSet = false;
    int m_horizontalExtent = 0;
};
}
