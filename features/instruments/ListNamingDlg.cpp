#include "features/instruments/ListNamingDlg.h"

#include "features/instruments/InstrumentList.h"
#include "features/instruments/ListScrollingSource.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"

#include <QWidget>

CListNamingDlg::CListNamingDlg(CListScrollingSource& source, std::shared_ptr<CInstrumentList> list, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_source(source), m_list(std::move(list))
{
}

bool CListNamingDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SetWindowText(m_list->GetName().empty() ? L"Create List" : L"Rename list");
    QWidget* edit = GetDlgItem(kNameEdit);
    gui::SetWindowTextOf(edit, m_list->GetName());
    if (edit)
        edit->setFocus();
    return false;
}

void CListNamingDlg::OnOK()
{
    const std::wstring name = gui::GetWindowTextOf(GetDlgItem(kNameEdit));
    if (name.empty())
    {
        platform::MessageBox(kEmptyNameText, platform::GetApplicationTitle(), platform::MB_OK, this);
        return;
    }
    if (name == m_list->GetName())
    {
        EndDialog(gui::IDOK);
        return;
    }
    std::vector<std::shared_ptr<CInstrumentList>> lists;
    m_source.GetLists(lists);
    for (const auto& other : lists)
        if (other != m_list && other->GetName() == name)
        {
            platform::MessageBox(kNameTakenText, platform::GetApplicationTitle(), platform::MB_OK, this);
            return;
        }
    m_list->SetName(name);
    EndDialog(gui::IDOK);
}
