#pragma once
// An owner-drawn combo box whose items are drawn in colours of their own on
// a white background, the selection shown by a black frame. Colours belong
// to texts, not to items: two items of one text share the first colour
// given, and removing an item forgets its text's colour.

#include "platform/gui/ComboBox.h"
#include "platform/gui/WinTypes.h"

#include <map>
#include <string>

class CColouredComboBox : public gui::CComboBox
{
public:
    explicit CColouredComboBox(QWidget* parent = nullptr);
    ~CColouredComboBox() override;

    // Stores the colour unless the text has one already, appends the text
    // and answers the new item's index.
    int AddItem(const std::wstring& text, gui::COLORREF colour);
    // The colour the text is drawn in: black when it has none.
    gui::COLORREF GetTextColour(const std::wstring& text) const;

    void DrawItem(gui::DRAWITEMSTRUCT& draw) override;
    void DeleteItem(gui::DELETEITEMSTRUCT& item) override;

private:
    std::map<std::wstring, gui::COLORREF> m_colours;
};
