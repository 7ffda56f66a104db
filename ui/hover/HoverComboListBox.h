#pragma once
// The drop-down list of the hover combo. Its selection follows the pointer;
// a click (on the button's release) or Enter chooses the selected item,
// reported by ItemChosen with the text and then IndexChosen; Escape and the
// loss of the focus report Closed. Owner-drawn, its items are drawn by the
// combo's face drawing. In colour-item mode each item text is a name, a tab
// and a colour.

#include <string>

#include "platform/windowing/Font.h"
#include "platform/gui/ListBox.h"
#include "ui/hover/SigSlot.h"

class CHoverCombo;

class CHoverComboListBox : public gui::CListBox
{
public:
    static constexpr int kPlainItems = 0;
    static constexpr int kColourItems = 1;

    CHoverComboListBox();

    // A child of the parent on the rectangle, drawn by the owner when owner-
    // drawn, in the kit's 8-point dialog font; false without a parent.
    virtual bool CreateList(CHoverCombo* owner, const gui::RECT& rect, QWidget* parent, bool ownerDrawn);
    // The width the list needs for its widest item (and a colour swatch in
    // colour-item mode).
    virtual int GetPreferredWidth();
    virtual void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    CHoverCombo* GetOwner() const { return m_owner; }
    bool IsCreated() const { return m_created; }

    void DrawItem(gui::DRAWITEMSTRUCT& draw) override;
    int MeasureItem() const override;
    // Items keep the order they were added in.
    int CompareItem(const std::wstring& a, const std::wstring& b) const override;

    sigslot::signal0<> Closed;
    sigslot::signal1<const std::wstring&> ItemChosen;
    sigslot::signal1<int> IndexChosen;

    // Reports the selected item as chosen; nothing without a selection.
    void ChooseSelection();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    bool m_created = false;
    CHoverCombo* m_owner = nullptr;
    int m_mode = kPlainItems;
    platform::CFont m_font;
};
