#pragma once
// The font combo of the hover bar: its list holds every installed font
// family once, in alphabetical order without regard to case, each shown as a
// preview in its own face with its name on a label at the bottom right.
// Previews are drawn at double size, reduced once and cached per face and
// selection state.

#include <string>

#include "ui/hover/HoverCombo.h"
#include "ui/hover/HoverComboListBox.h"

class CHoverFontComboListBox : public CHoverComboListBox
{
public:
    // Previews are drawn at this multiple of their size and reduced.
    static constexpr int kScale = 2;
    static constexpr int kItemHeight = 40;
    static constexpr int kPreferredWidth = 350;

    // Sorted and owner-drawn whatever is asked, in "Arial Narrow" of height
    // 28; no owner.
    bool CreateList(CHoverCombo* owner, const gui::RECT& rect, QWidget* parent, bool ownerDrawn) override;
    int GetPreferredWidth() override { return kPreferredWidth; }
    void DrawItem(gui::DRAWITEMSTRUCT& draw) override;
    int MeasureItem() const override { return kItemHeight; }
    int CompareItem(const std::wstring& a, const std::wstring& b) const override;
};

class CHoverFontCombo : public CHoverCombo
{
public:
    void CreateChildren() override;
    // Lists the font families.
    void OnListCreated() override;
};
