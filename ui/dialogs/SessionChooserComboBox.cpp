#include "ui/dialogs/SessionChooserComboBox.h"

CSessionChooserComboBox::CSessionChooserComboBox(const IKitSessionMap& sessions, QWidget* parent)
    : gui::CComboBox(parent), m_sessions(sessions)
{
}

void CSessionChooserComboBox::Fill(int32_t wantedAccountId)
{
    ResetContent();
    m_accountIds.clear();
    int wanted = -1;
    for (const auto& [accountId, session] : m_sessions.GetSessions())
    {
        if (!session)
            continue;
        std::wstring text = session->GetAccountName();
        const std::wstring label = session->GetLabelText();
        if (!label.empty())
            text += L" (" + label + L")";
        m_accountIds.push_back(accountId);
        const int index = InsertString(-1, text);
        if (accountId == wantedAccountId)
            wanted = index;
    }
    SetCurSel(wanted >= 0 ? wanted : 0);
}

int32_t CSessionChooserComboBox::GetSelectedAccountId() const
{
    const int selected = GetCurSel();
    if (selected < 0 || static_cast<size_t>(selected) >= m_accountIds.size())
        return 0;
    return m_accountIds[static_cast<size_t>(selected)];
}
