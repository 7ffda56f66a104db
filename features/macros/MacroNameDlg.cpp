#include "features/macros/MacroNameDlg.h"

#include <QString>

#include "features/macros/MacroManager.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"

namespace ZqMacro
{
CMacroNameDlg::CMacroNameDlg(CMacroManager& manager, std::wstring former, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_manager(manager), m_former(std::move(former))
{
}

bool CMacroNameDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    gui::SetWindowTextOf(GetDlgItem(kNameEdit), m_former.empty() ? m_manager.MakeUniqueName(L"MyMacro") : m_former);
    OnCommand(kNameEdit, gui::EN_CHANGE);
    return true;
}

bool CMacroNameDlg::OnCommand(int id, int code)
{
    if (id == kNameEdit && code == gui::EN_CHANGE)
    {
        m_name = gui::FromQString(gui::ToQString(gui::GetWindowTextOf(GetDlgItem(kNameEdit))).trimmed());
        if (QWidget* ok = GetDlgItem(gui::IDOK))
            ok->setEnabled(!m_name.empty());
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CMacroNameDlg::OnOK()
{
    if (m_name.empty())
        return;
    if (!m_former.empty() && CMacroManager::CompareNames(m_name, m_former) == 0)
    {
        EndDialog(gui::IDCANCEL);
        return;
    }
    if (CMacroManager::IsValidName(m_name) && !m_manager.Lookup(m_name))
    {
        EndDialog(gui::IDOK);
        return;
    }
    platform::MessageBox(gui::LoadResourceString(kNameRefusedString), platform::GetApplicationTitle(),
                         platform::MB_OK | platform::MB_ICONINFORMATION, this);
}
}
