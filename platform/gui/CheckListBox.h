#pragma once
// The check list box of the window code over a Qt list widget: an owner-drawn
// list of strings, each with item data, a check (0, 1 or 2 for the third
// state) and an enabled flag, drawn with a check box before its text. Tabs in
// the texts move to tab stops given in dialog units. The list messages that a
// derived control intercepts are virtual (adding, inserting and deleting
// strings, resetting, tab stops), as are the mouse and key messages and the
// drawing of an item; their base forms are the control's own processing.
//
// A click in an item's check box (or Space on the caret item) toggles the
// check and tells the dialog with CLBN_CHKCHANGE.

#include <cstdint>
#include <string>
#include <vector>

#include <QListWidget>

#include "platform/gui/ListBox.h"
#include "platform/gui/Notify.h"
#include "platform/gui/OwnerDraw.h"
#include "platform/gui/WinTypes.h"

class QMouseEvent;
class QKeyEvent;
class QPainter;

namespace gui
{
// Check styles.
inline constexpr uint32_t BS_CHECKBOX = 0x2;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
inline constexpr uint32_t BS_3STATE = 0x5;
inline constexpr uint32_t BS_AUTO3STATE = 0x6;

// The check list box's own notification code.
inline constexpr int CLBN_CHKCHANGE = 40;

// The width of a text whose tabs move on to the tab stops (pixels from the
// text's start, in order): one stop repeats at that interval; without stops,
// every 8 average character widths; past the last of several stops a tab
// moves by the default interval.
int GetTabbedTextExtent(const QFont& font, const std::wstring& text, const std::vector<int>& stops);
// Draws such a text with its top-left corner at (x, y).
void DrawTabbedText(QPainter& painter, int x, int y, const std::wstring& text, const std::vector<int>& stops);

class CCheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CCheckListBox(QWidget* parent = nullptr);
    ~CCheckListBox() override;

    uint32_t GetStyle() const { return m_style; }
    // The selection mode follows the multiple- and extended-selection styles.
    void ModifyStyle(uint32_t remove, uint32_t add);
    uint32_t GetCheckStyle() const { return m_checkStyle; }
    void SetCheckStyle(uint32_t style) { m_checkStyle = style; }

    // The string messages; indexes or LB_ERR.
    virtual int AddString(const std::wstring& text);
    virtual int InsertString(int index, const std::wstring& text);
    // Answers the count left, or LB_ERR for an index out of range.
    virtual int DeleteString(int index);
    virtual void ResetContent();
    // Tab stops in dialog units; false (and nothing changed) when refused.
    virtual bool SetTabStops(const std::vector<int>& stops);
    // The stops in pixels (empty for the default stops).
    const std::vector<int>& GetPixelTabStops() const { return m_pixelStops; }

    int GetCount() const { return count(); }
    std::wstring GetText(int index) const;
    intptr_t GetItemData(int index) const;
    bool SetItemData(int index, intptr_t data);

    int GetCheck(int index) const;
    void SetCheck(int index, int check);
    void Enable(int index, bool enable = true);
    bool IsEnabled(int index) const;
    // Repaints the item's check box.
    void InvalidateCheck(int index);

    bool GetSel(int index) const;
    bool SetSel(int index, bool select = true);
    int GetSelCount() const;
    // The selected indexes in order; answers their count.
    int GetSelItems(std::vector<int>& out) const;
    int GetCaretIndex() const { return currentRow(); }
    bool SetCaretIndex(int index);
    int GetTopIndex() const;
    // The item's rectangle in client coordinates; LB_ERR out of range.
    int GetItemRect(int index, RECT& rect) const;
    // The item nearest the point; outside is set when the point lies in none.
    int ItemFromPoint(POINT point, bool& outside) const;

    void SetHorizontalExtent(int extent);
    int GetHorizontalExtent() const { return m_extent; }

    // Paints one item (base: its check box and tabbed text).
    virtual void DrawItem(DRAWITEMSTRUCT& draw);
    // The check box's place in an item: 20 pixels at its left.
    static constexpr int kCheckAreaWidth = 20;

signals:
    void Notify(const gui::NMHDR* header);

protected:
    virtual void OnLButtonDown(uint32_t keys, POINT point);
    virtual void OnLButtonDblClk(uint32_t keys, POINT point);
    virtual void OnKeyDown(int virtualKey);
    // Sends a notification to the parent window; the header is filled.
    void SendNotify(NMHDR& header);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CDelegate;
    bool ToggleAt(POINT point);
    std::vector<int> SelectionSnapshot() const;
    void NotifySelectionChange(const std::vector<int>& before);

    uint32_t m_style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY;
    uint32_t m_checkStyle = BS_AUTOCHECKBOX;
    std::vector<int> m_pixelStops;
    int m_extent = 0;
    QMouseEvent* m_mouseEvent = nullptr;
    QKeyEvent* m_keyEvent = nullptr;
};
}
