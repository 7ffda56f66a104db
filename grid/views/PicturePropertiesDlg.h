#pragma once
// The properties of a picture object, edited on a copy of it: natural size
// or scaled (with width following the height, height following the width,
// both for stretched, or neither for kept proportions), the horizontal and
// vertical alignment, and the macro its click runs. OK rebuilds the copy's
// formatters and gives the cell style (its horizontal alignment) and
// whether the cell should grow to the picture's natural size.

#include <cstdint>

#include "platform/gridmodel/GXStyle.h"
#include "platform/gui/Dialog.h"

class CGridDispPicture;

class CPicturePropertiesDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 69;
    static constexpr int kNaturalRadio = 1214;
    static constexpr int kScaledRadio = 1215;
    static constexpr int kHeightFollowsCheck = 1216;
    static constexpr int kWidthFollowsCheck = 1217;
    static constexpr int kLeftRadio = 1221;
    static constexpr int kCentreRadio = 1222;
    static constexpr int kRightRadio = 1223;
    static constexpr int kTopRadio = 1224;
    static constexpr int kMiddleRadio = 1225;
    static constexpr int kBottomRadio = 1226;
    static constexpr int kMacroText = 1231;
    static constexpr int kMacroButton = 1248;

    // The object (not owned) is the copy the dialog edits.
    CPicturePropertiesDlg(CGridDispPicture& picture, QWidget* parent);

    const gridmodel::CGXStyle& GetCellStyle() const noexcept { return m_style; }
    bool GetGrowCell() const noexcept { return m_growCell; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void EnableScaling();
    void ShowMacroName();

    CGridDispPicture& m_picture;
    gridmodel::CGXStyle m_style;
    bool m_growCell = false;
};
