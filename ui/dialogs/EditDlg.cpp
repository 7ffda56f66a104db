#include "ui/dialogs/EditDlg.h"

CEditDlg::CEditDlg(std::wstring caption, std::wstring prompt, std::wstring value, QWidget* parent)
    : gui::CDialog(kTemplate, parent), m_prompt(std::move(prompt)), m_value(std::move(value)),
      m_caption(std::move(caption))
{
}

bool CEditDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SetWindowText(m_caption);
    return true;
}

void CEditDlg::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kPromptId, m_prompt);
    gui::DDX_Text(dx, kValueId, m_value);
}
