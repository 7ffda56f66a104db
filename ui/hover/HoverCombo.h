#pragma once
// The combo box of the hover bar: an edit field and a narrow drop-down button
// side by side, and on demand a pop-up list below them. It looks flat until
// the pointer is over it, then shows a sunken frame. Its styles add a
// drop-down list without edit (the face shows the text), a two-state check
// box and colour items (a name, a tab and #RRGGBB, shown as a swatch and the
// name). Every setting of its text is reported by SelectionChanged.

#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "platform/time/MonotonicClock.h"
#include "platform/gui/WinTypes.h"
#include "ui/hover/HoverBarItem.h"
#include "ui/hover/SigSlot.h"

class CHoverEdit;
class CHoverComboListBox;
class CHoverComboPopupWnd;
class CDropDownHoverButton;
class QPainter;

class CHoverCombo : public QWidget, public CHoverBarItem, public sigslot::has_slots<>
{
public:
    // Styles.
    // Edit and button fill the height without frame; the face is drawn.
    static constexpr uint32_t kFlat = 0x1;
    // The sunken frame always shows, and the button always looks raised.
    static constexpr uint32_t kAlwaysFramed = 0x2;
    // No edit: clicks, double clicks and keys open and walk the list.
    static constexpr uint32_t kDropList = 0x4;
    // A box ticked when the text is an item other than the first; a click
    // on it or Space toggles between items 0 and 1 (implies kDropList).
    static constexpr uint32_t kCheckBox = 0x8;
    // Colour items (implies kDropList).
    static constexpr uint32_t kColourItems = 0x10;
    // With kCheckBox: a double frame round the box.
    static constexpr uint32_t kDoubleFrame = 0x20;
    // With kCheckBox: a thin cross instead of a tick.
    static constexpr uint32_t kCrossMark = 0x40;
    // The list is drawn by the combo (implies kDropList).
    static constexpr uint32_t kOwnerDrawnList = 0x80;
    // The list is as wide as the list width, not as its items need.
    static constexpr uint32_t kFixedListWidth = 0x100;
    // A click that closed the list does not open it again within this time.
    static constexpr uint32_t kReopenGuardMs = 100;

    CHoverCombo();
    ~CHoverCombo() override;

    // Makes the parts, the combo (a shown child of the parent) and its edit,
    // pop-up, list and drop-down button, wires them and applies the style.
    bool Create(const gui::RECT& rect, QWidget* parent, unsigned id);
    bool IsCreated() const { return m_created; }
    // Allocates the four parts.
    virtual void CreateChildren();
    // Runs once the list exists, before the combo is wired.
    virtual void OnListCreated() {}
    // The font of the combo and its edit; null for the default font.
    virtual void SetComboFont(const QFont* font, bool redraw);
    // The combo's face, and each item of an owner-drawn list.
    virtual void DrawFace(QPainter& painter, const gui::RECT& rect, const std::wstring& text, bool focusedLook,
                          bool selected);

    QWidget* GetItemWnd() override { return this; }

    void SetStyle(uint32_t style);
    uint32_t GetStyle() const { return m_style; }
    // Only with an edit and a button: shows the text, closes the list and
    // fires SelectionChanged (also for an unchanged text).
    void SetText(const std::wstring& text);
    std::wstring GetText() const;
    // SetText, then the focus to the combo with the edit's text selected.
    void SelectString(const std::wstring& text);
    // SetText with the item's text; the list's answer, -1 without a list.
    int SetCurSel(int index);
    int GetCurSel() const;
    std::wstring GetItemText(int index) const;
    int AddString(const std::wstring& text);
    // The first item (after item 0, wrapping round) that begins with the
    // text, without regard to case.
    int FindString(const std::wstring& text) const;
    int SetItemData(int index, intptr_t data);
    intptr_t GetItemData(int index) const;
    void ResetContent();
    int GetListWidth() const;
    void SetListWidth(int width) { m_listWidth = width; }
    void SetListHeight(int height) { m_listHeight = height; }
    int GetListHeight() const { return m_listHeight; }
    // Whether the check box shows ticked.
    bool IsTicked() const;
    void EnableToolTips(bool enable) { m_toolTips = enable; }
    bool ToolTipsEnabled() const { return m_toolTips; }

    // Opens the list, or closes it when it shows.
    void DropDown();
    void OnListClosed();
    void OnEditEnter();
    void OnEditLeave();
    void OnButtonEnter();
    void OnButtonLeave();

    CHoverEdit* GetEdit() const { return m_edit.get(); }
    CDropDownHoverButton* GetButton() const { return m_button.get(); }
    CHoverComboListBox* GetList() const { return m_list.get(); }
    CHoverComboPopupWnd* GetPopup() const { return m_popup.get(); }
    bool IsEditHot() const { return m_editHot; }
    bool IsButtonHot() const { return m_buttonHot; }
    bool IsFocused() const { return m_focused; }
    bool IsListShown() const;

    // The clock of the reopening guard (the system's unless set).
    void SetClock(platform::IMonotonicClock& clock) { m_clock = &clock; }

    sigslot::signal1<const std::wstring&> SelectionChanged;

    // The messages of the combo, as its events deliver them.
    void OnLButtonDown(gui::POINT point);
    void OnLButtonDblClk(gui::POINT point);
    // False when the key is left to the default handling.
    bool OnKeyDown(uint32_t virtualKey);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    std::unique_ptr<CHoverEdit> m_edit;
    std::unique_ptr<CHoverComboListBox> m_list;
    std::unique_ptr<CHoverComboPopupWnd> m_popup;
    std::unique_ptr<CDropDownHoverButton> m_button;

private:
    void LayoutParts(int width, int height);
    void Toggle();
    // Selects the item and shows its text.
    void SelectAndShow(int index);
    uint32_t Now() const;

    bool m_created = false;
    bool m_editHot = false;
    bool m_buttonHot = false;
    bool m_focused = false;
    bool m_toolTips = false;
    uint32_t m_style = 0;
    uint32_t m_lastClose = 0;
    int m_listWidth = 400;
    int m_listHeight = 200;
    platform::IMonotonicClock* m_clock;
};

// The name of a colour item: the text before its first tab (all of it
// without one).
std::wstring ParseColourItemName(const std::wstring& text);
// The colour of a colour item: after the first tab (or the whole text),
// trimmed, "#" and hexadecimal RRGGBB; red for anything else, "#" without
// digits included.
gui::COLORREF ParseColourItemColour(const std::wstring& text);
