#include "features/instruments/StandardInstrumentSourceDlg.h"

CStandardInstrumentSourceDlg::CStandardInstrumentSourceDlg(COrdoCollection& sessions)
    : CInstrumentSourceDlgImpl(sessions, kTemplateId)
{
}

bool CStandardInstrumentSourceDlg::OnInitDialog()
{
    CInstrumentSourceDlgImpl::OnInitDialog();
    m_chooser = MakeRollingChooser(m_sessions, kEverySession, true);
    if (QWidget* place = GetDlgItem(kChooserPlace); place && m_chooser)
        m_chooser->Create(this, *place, [this] { NotifyListener(); });
    return true;
}

int32_t CStandardInstrumentSourceDlg::GetSelectedSession() const
{
    return m_chooser ? m_chooser->GetSelectedSession() : 0;
}

CInstLocator CStandardInstrumentSourceDlg::GetSelectedLocator() const
{
    return m_chooser ? m_chooser->GetSelectedLocator() : CInstLocator();
}

bool CStandardInstrumentSourceDlg::IsSelectionValid() const
{
    return m_chooser && m_chooser->IsSelectionValid();
}

bool CStandardInstrumentSourceDlg::SetTypedSpecifier(const CStandardInstrumentSpecifier& specifier)
{
    if (m_chooser)
    {
        m_chooser->SelectInstrument(specifier.GetAccountId(), specifier.GetInstLocator());
        m_chooser->SetRollingSpec(specifier.GetTrigger());
    }
    return true;
}

bool CStandardInstrumentSourceDlg::Advance()
{
    if (m_chooser)
        m_chooser->AdvancePeriods();
    return true;
}

std::unique_ptr<CInstrumentSpecifier> CStandardInstrumentSourceDlg::CreateSpecifier() const
{
    if (!m_chooser)
        return nullptr;
    return std::make_unique<CStandardInstrumentSpecifier>(m_sessions, m_chooser->GetSelectedSession(),
                                                          m_chooser->GetSelectedLocator(),
                                                          m_chooser->GetRollingSpec());
}

void CStandardInstrumentSourceDlg::RefreshSession(int32_t sessionId)
{
    if (m_chooser)
        m_chooser->RefreshSession(sessionId);
}

bool CStandardInstrumentSourceDlg::RemoveSession(int32_t sessionId)
{
    return m_chooser && m_chooser->RemoveSession(sessionId);
}
