#include "features/instruments/RollingChooserPane.h"

CRollingChooserPane::CRollingChooserPane(Zentry::ServerConnection::COrdoCollection& sessions, int32_t accountId,
                                         bool rolling)
    : m_dialog(new CInstSelectRollingDlg(&sessions, rolling, false, -1))
{
    if (accountId != kEverySession)
        m_dialog->SetShownSession(accountId);
    m_dialog->SetListener(static_cast<CAbstractInstSelectionDlg::IListener*>(this));
}

CRollingChooserPane::~CRollingChooserPane()
{
    if (m_dialog)
    {
        m_dialog->SetListener(static_cast<CAbstractInstSelectionDlg::IListener*>(nullptr));
        delete m_dialog.data();
    }
}

std::unique_ptr<IRollingChooser> CRollingChooserPane::Make(Zentry::ServerConnection::COrdoCollection& sessions,
                                                           int32_t accountId, bool rolling)
{
    return std::make_unique<CRollingChooserPane>(sessions, accountId, rolling);
}

QWidget* CRollingChooserPane::Create(QWidget* parent, QWidget& placeholder, std::function<void()> onSelectionChanged)
{
    m_changed = std::move(onSelectionChanged);
    if (!m_dialog || !m_dialog->CreateNested(parent, &placeholder))
        return nullptr;
    // The host hears of the chooser through this pane, whatever window it
    // sits in.
    m_dialog->SetListener(static_cast<CAbstractInstSelectionDlg::IListener*>(this));
    return m_dialog.data();
}

void CRollingChooserPane::OnSelectionChanged(bool, bool)
{
    if (m_changed)
        m_changed();
}

int32_t CRollingChooserPane::GetSelectedSession() const { return m_dialog ? m_dialog->GetSelectedSession() : 0; }

CInstLocator CRollingChooserPane::GetSelectedLocator() const
{
    return m_dialog ? m_dialog->GetSelectedLocator() : CInstLocator();
}

bool CRollingChooserPane::IsSelectionValid() const { return m_dialog && m_dialog->IsSelectionValid(); }

CRollingTrigger CRollingChooserPane::GetRollingSpec() const
{
    return m_dialog ? m_dialog->GetRollingSpec() : CRollingTrigger();
}

void CRollingChooserPane::SetRollingSpec(const CRollingTrigger& trigger)
{
    if (m_dialog)
        m_dialog->SetRollingSpec(trigger);
}

void CRollingChooserPane::AdvancePeriods()
{
    if (m_dialog)
        m_dialog->AdvancePeriods();
}

void CRollingChooserPane::SelectInstrument(int32_t sessionId, const CInstLocator& locator)
{
    if (m_dialog)
        m_dialog->SelectInstrument(sessionId, locator);
}

void CRollingChooserPane::SelectListItem(const CInstrumentListItem& item)
{
    if (m_dialog)
        m_dialog->SelectListItem(item);
}

bool CRollingChooserPane::RemoveSession(int32_t sessionId) { return m_dialog && m_dialog->RemoveSession(sessionId); }

void CRollingChooserPane::RefreshSession(int32_t sessionId)
{
    if (m_dialog)
        m_dialog->RefreshSession(sessionId);
}
