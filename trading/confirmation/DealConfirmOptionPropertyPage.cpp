#include "trading/confirmation/DealConfirmOptionPropertyPage.h"

#include "settings/DealConfirmSettings.h"

namespace
{
struct CTypeEntry
{
    const wchar_t* text;
    uint32_t type;
};
// The types a user may choose; the others are kept as they are.
constexpr CTypeEntry kTypeEntries[] = {
    {CDealConfirmOptionPropertyPage::kNoneText, CDealConfirmSettings::None},
    {CDealConfirmOptionPropertyPage::kDealsAsListText, CDealConfirmSettings::DealsAsList},
};
}

CDealConfirmOptionPropertyPage::CDealConfirmOptionPropertyPage(CDealConfirmSettings& settings,
                                                               Zentry::ServerConnection::COrdoCollection* sessions,
                                                               IInstrumentTreeServices* trees)
    : COptionPropertyPage(kTemplateId), m_settings(settings), m_sessions(sessions), m_trees(trees),
      m_type(settings.GetDealConfirmType()), m_filter(CDealConfirmFilterDlg::CValues::FromSettings(settings))
{
}

bool CDealConfirmOptionPropertyPage::OnInitDialog()
{
    SubclassDlgItem(kTypeCombo, m_types);
    COptionPropertyPage::OnInitDialog();
    int selected = -1;
    for (const CTypeEntry& entry : kTypeEntries)
    {
        const int index = m_types.AddString(entry.text);
        m_types.SetItemData(index, static_cast<intptr_t>(entry.type));
        if (entry.type == m_type)
            selected = index;
    }
    m_types.SetCurSel(selected);
    if (QWidget* button = GetDlgItem(kFilterButton))
        button->setEnabled(m_sessions != nullptr);
    return true;
}

void CDealConfirmOptionPropertyPage::Changed()
{
    m_modified = true;
    SetModified(true);
}

bool CDealConfirmOptionPropertyPage::OnCommand(int id, int code)
{
    if (id == kTypeCombo && code == gui::CBN_SELCHANGE)
    {
        const int selected = m_types.GetCurSel();
        if (selected >= 0)
        {
            m_type = static_cast<uint32_t>(m_types.GetItemData(selected));
            Changed();
        }
        return true;
    }
    if (id == kFilterButton && code == gui::BN_CLICKED)
    {
        RunFilter();
        return true;
    }
    return COptionPropertyPage::OnCommand(id, code);
}

bool CDealConfirmOptionPropertyPage::RunFilter()
{
    if (!m_sessions)
        return false;
    CDealConfirmFilterDlg::CValues values = m_filter;
    CDealConfirmFilterDlg dialog(*m_sessions, values, this, m_trees);
    if (dialog.DoModal() != gui::IDOK)
        return false;
    m_filter = values;
    Changed();
    return true;
}

void CDealConfirmOptionPropertyPage::Commit()
{
    if (!m_modified)
        return;
    m_settings.SetDealConfirmType(m_type);
    m_filter.ToSettings(m_settings);
    m_modified = false;
}
