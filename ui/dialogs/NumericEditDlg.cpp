#include "ui/dialogs/NumericEditDlg.h"

#include <QLabel>

#include "platform/gui/SpinButtonCtrl.h"
#include "ui/edits/DoubleEditWnd.h"

namespace
{
// An up-down control that leaves its buddy alone: the dialog computes the
// stepped value itself.
class CNumericEditSpin : public gui::CSpinButtonCtrl
{
public:
    CNumericEditSpin(CNumericEditDlg& dialog) : gui::CSpinButtonCtrl(&dialog), m_dialog(dialog)
    {
        // The up arrow reports -1 and so raises the value.
        SetRange32(100, 0);
    }

protected:
    int OnDeltaPos(int, int delta) override
    {
        m_dialog.OnDeltaPos(delta);
        return 1;
    }

private:
    CNumericEditDlg& m_dialog;
};
}

CNumericEditDlg::CNumericEditDlg(const std::wstring& caption, const std::wstring& label, double step, double initial,
                                 int format1, int format2, double lowest, double highest)
    : gui::CDialog(kTemplateId, nullptr), m_caption(caption), m_label(label), m_value(initial), m_step(step),
      m_format1(format1), m_format2(format2), m_lowest(lowest), m_highest(highest)
{
}

void CNumericEditDlg::SetSpinRange(double lowest, double highest)
{
    m_lowest = lowest;
    m_highest = highest;
    if (m_edit)
        m_edit->GetEdit().SetRange(lowest, highest);
}

bool CNumericEditDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SetWindowText(m_caption);
    if (QWidget* label = GetDlgItem(kLabelId))
        gui::SetWindowTextOf(label, m_label);
    auto* edit = new CDoubleEditWnd(m_value, m_format1, m_format2, m_lowest, m_highest, this);
    if (!SubclassDlgItem(kEditId, *edit))
    {
        delete edit;
        return true;
    }
    m_edit = edit;
    // The label's mnemonic moves the focus to the edit.
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kLabelId)))
        label->setBuddy(edit);
    auto* spin = new CNumericEditSpin(*this);
    if (SubclassDlgItem(kSpinId, *spin))
        spin->SetBuddy(edit);
    else
        delete spin;
    m_edit->GetEdit().SetValue(m_value);
    m_edit->GetEdit().UpdateText();
    m_edit->setSelection(0, m_edit->text().size());
    m_edit->ScrollCaret();
    m_edit->setFocus();
    return false;
}

void CNumericEditDlg::OnDeltaPos(int delta)
{
    if (!m_edit)
        return;
    CDoubleEdit& edit = m_edit->GetEdit();
    // A value the edit refuses (beyond its range) leaves it as it is.
    edit.SetValue(edit.GetValue() - delta * m_step);
    edit.UpdateText();
}

void CNumericEditDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_edit)
        m_value = m_edit->GetEdit().GetValue();
    EndDialog(gui::IDOK);
}
