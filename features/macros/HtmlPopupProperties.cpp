#include "features/macros/HtmlPopupProperties.h"

namespace ZqMacroActions
{
ZqMacro::CActionProperties* CHtmlPopup::CAction::CreatePropertiesDialog() { return new CProperties(*this); }

CHtmlPopup::CProperties::CProperties(CAction& step)
    : CActionPropertiesDlg_Base(kEditorTemplate), m_step(step), m_url(step.m_url), m_left(step.m_left),
      m_top(step.m_top), m_width(step.m_width), m_height(step.m_height)
{
}

bool CHtmlPopup::CProperties::OnInitDialog()
{
    const bool usePosition = m_left != kUseDefault;
    if (!usePosition)
        m_left = m_top = 0;
    CDialog::OnInitDialog();
    gui::CheckDlgButton(this, kPositionCheck, usePosition);
    UpdateControls();
    return true;
}

void CHtmlPopup::CProperties::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kUrlEdit, m_url);
    gui::DDX_Text(dx, kLeftEdit, m_left);
    gui::DDX_Text(dx, kTopEdit, m_top);
    gui::DDX_Text(dx, kWidthEdit, m_width);
    gui::DDX_Text(dx, kHeightEdit, m_height);
}

bool CHtmlPopup::CProperties::OnCommand(int id, int code)
{
    if (id == kPositionCheck && code == gui::BN_CLICKED)
    {
        UpdateControls();
        return true;
    }
    return CActionPropertiesDlg_Base::OnCommand(id, code);
}

void CHtmlPopup::CProperties::UpdateControls()
{
    const bool usePosition = gui::IsDlgButtonChecked(this, kPositionCheck) != 0;
    for (int id : {kLeftEdit, kTopEdit, kWidthEdit, kHeightEdit})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(usePosition);
}

void CHtmlPopup::CProperties::ApplyToAction()
{
    m_step.SetUrlFromEditor(m_url);
    if (gui::IsDlgButtonChecked(this, kPositionCheck))
    {
        m_step.m_left = m_left;
        m_step.m_top = m_top;
        m_step.m_width = m_width;
        m_step.m_height = m_height;
    }
    else
    {
        m_step.m_left = m_step.m_top = kUseDefault;
        m_step.m_width = m_step.m_height = 0;
    }
}
}
