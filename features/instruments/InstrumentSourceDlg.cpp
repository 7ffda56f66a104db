#include "features/instruments/InstrumentSourceDlg.h"

CInstrumentSourceDlg::CInstrumentSourceDlg(COrdoCollection& sessions, uint32_t templateId)
    : CNestedDlg(templateId), m_sessions(sessions)
{
}

bool CInstrumentSourceDlg::CreateInHost(QWidget* host, QWidget* placeholder)
{
    if (!CreateInPlaceOf(host, placeholder, true))
        return false;
    m_listener = dynamic_cast<IListener*>(host);
    if (!m_listener && host)
        m_listener = dynamic_cast<IListener*>(host->parentWidget());
    NotifyListener();
    return true;
}

void CInstrumentSourceDlg::NotifyListener()
{
    if (m_listener)
        m_listener->OnSourceSelectionChanged();
}
