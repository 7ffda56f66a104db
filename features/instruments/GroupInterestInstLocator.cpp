#include "features/instruments/GroupInterestInstLocator.h"

#include <QPushButton>

#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

CGroupInterestInstLocator::CSelectInstDlg::CSelectInstDlg(COrdoCollection* sessions,
                                                          const InstrumentList* instruments, QWidget* parent)
    : gui::CDialog(kTemplateId, parent),
      m_chooser(sessions, instruments, false, -1, CInstSelectPeriodDlg::kTemplateId), m_sessions(sessions)
{
}

void CGroupInterestInstLocator::CSelectInstDlg::SelectInstrument(int32_t accountId, int32_t startGroup,
                                                                 const std::optional<CInstLocator>& locator)
{
    m_accountId = accountId;
    m_startGroup = startGroup;
    m_locator = locator;
}

bool CGroupInterestInstLocator::CSelectInstDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(false);
    if (m_accountId > 0)
    {
        m_chooser.SetShownSession(m_accountId);
        m_chooser.SetStartGroup(m_startGroup);
        if (m_locator)
            m_chooser.SelectInstrument(m_accountId, *m_locator);
    }
    m_chooser.SetListener(static_cast<CAbstractInstSelectionDlg::IListener*>(this));
    if (m_chooser.CreateNested(this, GetDlgItem(kChooserPlace)))
        m_chooser.GetTree().setFocus();
    if (m_sessions)
        m_follower =
            std::make_unique<CInstSelectionFollower>(*m_sessions, [this](int32_t id) { m_chooser.RefreshSession(id); });
    return false;
}

void CGroupInterestInstLocator::CSelectInstDlg::OnSelectionChanged(bool valid, bool activated)
{
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(valid);
    if (valid && activated)
        EndDialog(gui::IDOK);
}

void CGroupInterestInstLocator::CSelectInstDlg::OnOK()
{
    // Enter reaches the dialog from the chooser too: only a usable choice
    // ends it.
    if (m_chooser.IsSelectionValid())
        gui::CDialog::OnOK();
}

CGroupInterestInstLocator::CGroupInterestInstLocator(COrdoCollection* sessions, int32_t initialGroup, QWidget* parent,
                                                     std::optional<int32_t> accountId,
                                                     std::optional<CInstLocator> locator,
                                                     std::optional<InstrumentList> instruments)
    : m_sessions(sessions), m_initialGroup(initialGroup), m_parent(parent), m_accountId(accountId),
      m_locator(std::move(locator)), m_instruments(std::move(instruments))
{
}

std::unique_ptr<IInstLocatorSelector> CGroupInterestInstLocator::Make(COrdoCollection* sessions, int32_t groupId,
                                                                      void* parent, int32_t accountId,
                                                                      const CInstLocator& locator,
                                                                      const InstrumentList& instruments)
{
    return std::make_unique<CGroupInterestInstLocator>(
        sessions, groupId, static_cast<QWidget*>(parent), accountId > 0 ? std::optional<int32_t>(accountId) : std::nullopt,
        locator, instruments);
}

void CGroupInterestInstLocator::SetSelection(int32_t accountId, const CInstLocator& locator)
{
    m_accountId = accountId;
    m_locator = locator;
}

bool CGroupInterestInstLocator::IsComplete() const
{
    if (!m_locator || !m_locator->IsValid())
        return false;
    if (!m_accountId || !m_sessions)
        return true;
    const auto& sessions = m_sessions->GetSessions();
    const auto found = sessions.find(*m_accountId);
    if (found == sessions.end() || !found->second)
        return true;
    if (m_locator->GetInstrumentId() == 0)
        return false;
    if (m_locator->HasPeriodSpecifier())
        return true;
    const CInstTypeBase* instrument =
        found->second->GetTradingDB().GetInstCollection().FindInstrument(m_locator->GetInstrumentId());
    return !instrument || instrument->GetKind() != CInstTypeBase::KindSequential;
}

bool CGroupInterestInstLocator::SelectLocator(CInstLocator& locator)
{
    if (IsComplete())
    {
        locator = *m_locator;
        return true;
    }
    const bool wasEnabled = m_parent && m_parent->isEnabled();
    CSelectInstDlg dialog(m_sessions, m_instruments ? &*m_instruments : nullptr, m_parent);
    if (m_accountId)
        dialog.SelectInstrument(*m_accountId, m_initialGroup, m_locator);
    if (wasEnabled)
        m_parent->setEnabled(false);
    // The dialog is a window of its own: the parent's state does not reach it.
    dialog.setEnabled(true);
    const int answer = dialog.DoModal();
    if (wasEnabled)
    {
        m_parent->setEnabled(true);
        m_parent->setFocus();
    }
    if (answer != gui::IDOK)
        return false;
    locator = dialog.GetSelectedLocator();
    return true;
}
