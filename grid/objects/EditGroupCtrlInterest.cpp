#include "grid/objects/EditGroupCtrlInterest.h"

#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"

CEditGroupCtrlInterest::CEditGroupCtrlInterest(Zentry::ServerConnection::COrdoCollection* sessions,
                                               const CServerDetailsInterestFieldList& fields,
                                               const CInterestFieldList& catalogue, const CGroupCtrlInterest& object,
                                               QWidget* parent, gridmodel::CGXGridCore* grid)
    : gui::CDialog(kTemplateId, parent), m_grid(grid), m_object(object), m_Fields(fields),
      m_Selector(MakeInstSelectionPane(sessions, IInstSelectionPane::COptions{}, *this)),
      m_FieldPane(std::make_unique<CFieldListDlg>(m_Fields, catalogue))
{
}

CEditGroupCtrlInterest::~CEditGroupCtrlInterest()
{
    m_FieldPane.reset();
    m_Selector.reset();
}

bool CEditGroupCtrlInterest::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (QWidget* placeholder = GetDlgItem(kSelectionPlaceholder); placeholder && m_Selector)
        m_Selector->CreateNested(this, placeholder);
    if (QWidget* placeholder = GetDlgItem(kFieldPlaceholder))
        m_FieldPane->CreateInPlaceOf(this, placeholder, true);
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(false);
    if (m_Selector && m_object.GetAccountId() > 0)
        m_Selector->SelectInstrument(m_object.GetAccountId(), m_object.GetInstrumentGroupId());
    UpdateData(false);
    return true;
}

void CEditGroupCtrlInterest::OnSelectionChanged(bool valid)
{
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(valid);
}

void CEditGroupCtrlInterest::OnOK()
{
    if (!m_FieldPane->HasFields())
    {
        platform::MessageBox(gui::LoadResourceString(kNoFieldString), platform::GetApplicationTitle(),
                             platform::MB_OK, this);
        return;
    }
    gui::CDialog::OnOK();
}

int32_t CEditGroupCtrlInterest::GetSelectedAccount() const
{
    return m_Selector ? m_Selector->GetSelectedAccount() : 0;
}

std::optional<IInstSelectionPane::CGroupChoice> CEditGroupCtrlInterest::GetSelectedGroup() const
{
    return m_Selector ? m_Selector->GetSelectedInstrument() : std::nullopt;
}

bool CGroupCtrlPropertiesEditor::Edit(Zentry::ServerConnection::COrdoCollection* sessions,
                                      const CInterestFieldList& catalogue, CServerDetailsInterestFieldList& fields,
                                      const CGroupCtrlInterest& object, void* parent, gridmodel::CGXGridCore* grid,
                                      CChoice& choice)
{
    // Without the selection pane no account or group could be chosen.
    if (!HasInstSelectionPaneMaker())
        return false;
    CEditGroupCtrlInterest dialog(sessions, fields, catalogue, object, static_cast<QWidget*>(parent), grid);
    if (dialog.DoModal() != gui::IDOK)
        return false;
    fields = dialog.GetFields();
    choice.accountId = dialog.GetSelectedAccount();
    const std::optional<IInstSelectionPane::CGroupChoice> group = dialog.GetSelectedGroup();
    choice.hasGroup = group.has_value();
    if (group)
    {
        choice.groupId = group->groupId;
        choice.groupGuid = group->guid;
    }
    return true;
}
