#include "ui/dialogs/EditServerInterestDlg.h"

#include "platform/windowing/Prompter.h"
#include "platform/gui/Resources.h"

CEditServerInterestDlg::CEditServerInterestDlg(const IKitSessionMap& sessions, CInterestFieldList& available,
                                               const IServerDetailsFieldList& chosen, IFieldListEditor& editor,
                                               QWidget* parent)
    : gui::CDialog(kTemplateId, parent),
      m_available(available),
      m_chosen(chosen),
      m_sessions(sessions),
      m_editor(editor),
      m_chooser(sessions)
{
}

CEditServerInterestDlg::~CEditServerInterestDlg()
{
    // The editor is the caller's: it leaves the window before the window goes.
    if (auto* window = dynamic_cast<QWidget*>(&m_editor); window && window->parentWidget() == this)
        window->setParent(nullptr);
}

bool CEditServerInterestDlg::OnInitDialog()
{
    SubclassDlgItem(kSessionId, m_chooser);
    gui::CDialog::OnInitDialog();
    if (QWidget* placeholder = GetDlgItem(kPlaceholderId))
        m_editor.CreateInPlaceOf(this, placeholder, true);
    m_chooser.Fill(m_accountId);
    OnSessionChange();
    return true;
}

void CEditServerInterestDlg::OnSessionChange()
{
    m_accountId = m_chooser.GetSelectedAccountId();
    const IKitSession* session = m_sessions.FindSession(m_accountId);
    if (!session)
        return;
    CInterestFieldList fields;
    AddServerDetailsStandardFields(fields);
    AddServerInterestFields(fields, session->GetServerInterestFields());
    m_available = fields;
    m_editor.SetAvailableFields(m_available);
    m_editor.Refresh();
}

bool CEditServerInterestDlg::OnCommand(int id, int code)
{
    if (id == kSessionId && code == gui::CBN_SELCHANGE)
    {
        OnSessionChange();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CEditServerInterestDlg::OnOK()
{
    m_accountId = m_chooser.GetSelectedAccountId();
    if (m_accountId <= 0)
    {
        platform::MessageBox(gui::LoadResourceString(kNoSessionString), kCaption, platform::MB_ICONERROR, this);
        m_chooser.setFocus();
        return;
    }
    if (m_chosen.GetCount() == 0)
    {
        platform::MessageBox(gui::LoadResourceString(kNoFieldString), kCaption, platform::MB_ICONERROR, this);
        return;
    }
    EndDialog(gui::IDOK);
}
