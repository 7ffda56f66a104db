#pragma once
// A check list box that shows a tooltip text per item; pointing at no item
// shows none. Texts longer than the tooltip buffer (79 characters) are cut.
// Items are indexed as added (the list is not sorted).

#include <map>
#include <string>

#include "platform/gui/ComboBox.h"
#include "ui/lists/CheckListBoxEx.h"

class CToolTipCheckListBox : public CCheckListBoxEx2
{
public:
    static constexpr size_t kTextBuffer = 80;

    struct TOOLINFO
    {
        gui::RECT rect{};
        intptr_t uId = 0;
        QWidget* hwnd = nullptr;
        // The text is asked for when shown.
        bool textCallback = false;
    };

    explicit CToolTipCheckListBox(QWidget* parent = nullptr);

    virtual void PreSubclassWindow();
    bool AreToolTipsEnabled() const { return m_toolTips; }
    // Adds the item with its tooltip (none for null) and disables it when
    // asked; false when the list refuses it.
    bool AddItem(const std::wstring& text, intptr_t data, int check, bool disabled, const wchar_t* toolTip);

    // The item under the point as a tool, or -1.
    int OnToolHitTest(gui::POINT point, TOOLINFO& info) const;
    // The text of a tool into the buffer, cut to 79 characters and ended;
    // false (and the buffer untouched) when the tool has no text.
    bool OnNeedText(intptr_t toolId, wchar_t (&buffer)[kTextBuffer]) const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    std::map<int, std::wstring> m_texts;
    bool m_toolTips = false;
};

// Combo box texts: adds a string, selects the first item that starts with a
// text, and reads the selected item's text into a string (left as it was
// when nothing is selected), answering whether the string is not empty.
int ComboAddString(gui::CComboBox& combo, const std::wstring& text);
int ComboSelectString(gui::CComboBox& combo, const std::wstring& text);
bool ComboGetSelectedText(const gui::CComboBox& combo, std::wstring& text);
