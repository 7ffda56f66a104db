#pragma once
// The HTML pop-up step's editor: the address, and a position and size that
// are used only while their check box is on.

#include "features/macros/ActionPropertiesDlgBase.h"
#include "features/macros/HtmlPopup.h"

class ZqMacroActions::CHtmlPopup::CProperties : public ZqMacro::CActionPropertiesDlg_Base
{
public:
    static constexpr int kUrlEdit = 1151, kPositionCheck = 1302, kLeftEdit = 1171, kTopEdit = 1163;
    static constexpr int kWidthEdit = 1279, kHeightEdit = 1280;

    explicit CProperties(CAction& step);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void ApplyToAction() override;

private:
    void UpdateControls();

    CAction& m_step;
    std::wstring m_url;
    int m_left, m_top, m_width, m_height;
};
