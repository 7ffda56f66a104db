#include "features/macros/ExpandGridProperties.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include "platform/gui/SpinButtonCtrl.h"

namespace ZqMacroActions
{
ZqMacro::CActionProperties* CExpandGrid::CAction::CreatePropertiesDialog() { return new CProperties(*this); }

CExpandGrid::CProperties::CProperties(CAction& step)
    : CActionPropertiesDlg_Base(kEditorTemplate), m_step(step), m_count(step.m_count), m_start(step.m_start),
      m_offset(step.m_offset)
{
}

bool CExpandGrid::CProperties::OnInitDialog()
{
    for (const auto& [spinId, editId, lower, upper] : {std::tuple{kCountSpin, kCountEdit, 1, 1000},
                                                        std::tuple{kStartSpin, kStartEdit, 0, 1000},
                                                        std::tuple{kOffsetSpin, kOffsetEdit, -1000, 1000}})
    {
        auto* spin = new gui::CSpinButtonCtrl(this);
        if (SubclassDlgItem(spinId, *spin))
        {
            spin->SetBuddy(GetDlgItem(editId));
            spin->SetRange32(lower, upper);
        }
        else
            delete spin;
    }
    CDialog::OnInitDialog();
    // Two pairs of radio buttons, each exclusive by itself.
    for (const auto& [first, second] : {std::pair{kRowsRadio, kColumnsRadio}, std::pair{kAbsoluteRadio, kRelativeRadio}})
    {
        auto* group = new QButtonGroup(this);
        for (int id : {first, second})
            if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
                group->addButton(radio);
    }
    const bool rows = (m_step.m_flags & kRows) != 0;
    const bool relative = (m_step.m_flags & kRelative) != 0;
    gui::CheckDlgButton(this, kRowsRadio, rows);
    gui::CheckDlgButton(this, kColumnsRadio, !rows);
    gui::CheckDlgButton(this, kRelativeRadio, relative);
    gui::CheckDlgButton(this, kAbsoluteRadio, !relative);
    gui::CheckDlgButton(this, kMarkCheck, (m_step.m_flags & kMark) != 0);
    UpdateControls();
    return true;
}

void CExpandGrid::CProperties::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kCountEdit, m_count);
    gui::DDV_MinMaxInt(dx, kCountEdit, m_count, 0, 1000);
    gui::DDX_Text(dx, kStartEdit, m_start);
    gui::DDV_MinMaxInt(dx, kStartEdit, m_start, 0, 1000);
    gui::DDX_Text(dx, kOffsetEdit, m_offset);
    gui::DDV_MinMaxInt(dx, kOffsetEdit, m_offset, -1000, 1000);
}

bool CExpandGrid::CProperties::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED &&
        (id == kRowsRadio || id == kColumnsRadio || id == kAbsoluteRadio || id == kRelativeRadio))
    {
        UpdateControls();
        return true;
    }
    if (id == kStartEdit && code == gui::EN_CHANGE)
    {
        UpdateColumnLabel();
        return true;
    }
    return CActionPropertiesDlg_Base::OnCommand(id, code);
}

void CExpandGrid::CProperties::UpdateControls()
{
    const bool rows = gui::IsDlgButtonChecked(this, kRowsRadio) != 0;
    const bool relative = gui::IsDlgButtonChecked(this, kRelativeRadio) != 0;
    gui::SetWindowTextOf(GetDlgItem(kUnitLabel), rows ? L"Row:" : L"Column:");
    for (int id : {kOffsetEdit, kOffsetSpin})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(relative);
    for (int id : {kStartEdit, kStartSpin})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(!relative);
    UpdateColumnLabel();
}

void CExpandGrid::CProperties::UpdateColumnLabel()
{
    std::wstring text;
    if (gui::IsDlgButtonChecked(this, kColumnsRadio))
    {
        int start = 0;
        try
        {
            start = std::stoi(gui::GetWindowTextOf(GetDlgItem(kStartEdit)));
        }
        catch (const std::exception&)
        {
        }
        if (start > 0)
            text = L"= Column " + ColumnLetters(start);
    }
    gui::SetWindowTextOf(GetDlgItem(kColumnLabel), text);
}

void CExpandGrid::CProperties::ApplyToAction()
{
    m_step.m_count = m_count;
    m_step.m_offset = m_offset;
    m_step.m_start = m_start;
    m_step.m_flags = (gui::IsDlgButtonChecked(this, kRowsRadio) ? kRows : 0) |
                     (gui::IsDlgButtonChecked(this, kMarkCheck) ? kMark : 0) |
                     (gui::IsDlgButtonChecked(this, kRelativeRadio) ? kRelative : 0);
}
}
