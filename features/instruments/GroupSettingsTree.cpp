#include "features/instruments/GroupSettingsTree.h"

#include "features/instruments/InstrumentTree.h"
#include "platform/gui/Dialog.h"

CGroupSettingsTree::CGroupSettingsTree(Zentry::ServerConnection::COrdoCollection& sessions, CheckStateMap& checked)
    : m_sessions(sessions), m_pane(checked, CInstrumentFilterTree::kStoreChecked)
{
    m_pane.SetPermissionLookup([this](int32_t accountId) { return m_sessions.FindPermissions(accountId); });
}

// The tree's nodes go before the session views they point into.
CGroupSettingsTree::~CGroupSettingsTree() { m_pane.Clear(); }

std::unique_ptr<IGroupSettingsTreePane> CGroupSettingsTree::Make(Zentry::ServerConnection::COrdoCollection& sessions,
                                                                 CheckStateMap& checked)
{
    return std::make_unique<CGroupSettingsTree>(sessions, checked);
}

bool CGroupSettingsTree::Attach(gui::CDialog& host, int treeId, int statusId, CheckChange onChange)
{
    m_pane.SetStatusText(host.GetDlgItem(statusId));
    m_pane.SetCheckListener([onChange = std::move(onChange)](const std::vector<CInstLocator>& changed, bool checked) {
        if (!onChange)
            return;
        static const std::vector<CInstLocator> none;
        onChange(checked ? changed : none, checked ? none : changed);
    });
    return host.SubclassDlgItem(treeId, m_pane.GetTree());
}

bool CGroupSettingsTree::CreateImageList(gui::CImageList& images) { return InstrumentTree::CreateImageList(images); }

bool CGroupSettingsTree::Init(gui::CImageList* images, uint32_t treeStyleFlags, uint32_t paneOptions)
{
    return m_pane.Init(images, treeStyleFlags, paneOptions);
}

void CGroupSettingsTree::ApplyNameFilter(int32_t accountId, int32_t groupId, const std::wstring& text)
{
    m_pane.ApplyNameFilter(CAccountSessions(m_sessions, accountId), groupId, text);
}

void CGroupSettingsTree::UncheckInstruments(const std::vector<CInstLocator>& locators)
{
    m_pane.UncheckInstruments(locators);
}

void CGroupSettingsTree::GetCheckedInstruments() { m_pane.GetCheckedInstruments(); }

IKitSessionMap::SessionMap CGroupSettingsTree::CAccountSessions::GetSessions() const
{
    SessionMap sessions;
    if (IKitSession* session = m_all.FindSession(m_accountId))
        sessions.emplace(m_accountId, session);
    return sessions;
}

IKitSession* CGroupSettingsTree::CAccountSessions::FindSession(int32_t accountId) const
{
    return accountId == m_accountId ? m_all.FindSession(accountId) : nullptr;
}
