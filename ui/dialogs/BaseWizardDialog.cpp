#include "ui/dialogs/BaseWizardDialog.h"

CBaseWizardDialog::CBaseWizardDialog(int32_t helpButton, QWidget* parent)
    : gui::CPropertySheet(std::wstring(), parent), m_helpButton(helpButton)
{
}

void CBaseWizardDialog::AddPage(CBaseWizardPage* page)
{
    if (!page)
        return;
    page->m_wizard = this;
    gui::CPropertySheet::AddPage(page);
    m_pages.push_back(page);
}

void CBaseWizardDialog::UpdateWizardButtons(int index)
{
    uint32_t flags = index > 0 ? gui::PSWIZB_BACK : 0;
    const int last = static_cast<int>(m_pages.size()) - 1;
    if (index != last)
    {
        if (index >= 0 && index < last && m_pages[static_cast<size_t>(index)]->CountsAsComplete())
            flags |= gui::PSWIZB_NEXT;
    }
    else
    {
        bool all = true;
        for (const CBaseWizardPage* page : m_pages)
            all = all && page->CountsAsComplete();
        flags |= all ? gui::PSWIZB_FINISH : gui::PSWIZB_DISABLEDFINISH;
    }
    SetWizardButtons(flags);
}

bool CBaseWizardDialog::OnInitDialog()
{
    gui::CPropertySheet::OnInitDialog();
    UpdateWizardButtons(0);
    if (QWidget* help = GetDlgItem(gui::IDHELP))
    {
        if (m_helpButton == kHideHelp)
            help->hide();
        else if (m_helpButton == kDisableHelp)
            help->setEnabled(false);
    }
    return true;
}

void CBaseWizardDialog::OnNextPage() { UpdateWizardButtons(GetActiveIndex() + 1); }

void CBaseWizardDialog::OnPreviousPage() { UpdateWizardButtons(GetActiveIndex() - 1); }

void CBaseWizardDialog::OnPageCompleteChanged(bool, CBaseWizardPage*) { UpdateWizardButtons(GetActiveIndex()); }

int CBaseWizardDialog::OnPageActivated(CBaseWizardPage*) { return 1; }

CBaseWizardPage::CBaseWizardPage(uint32_t templateId, bool initiallyComplete)
    : gui::CPropertyPage(templateId), m_initiallyComplete(initiallyComplete)
{
}

void CBaseWizardPage::SetComplete(bool complete)
{
    m_complete = complete;
    if (m_wizard)
        m_wizard->OnPageCompleteChanged(complete, this);
}

bool CBaseWizardPage::OnSetActive() { return !m_wizard || m_wizard->OnPageActivated(this) != 0; }

int CBaseWizardPage::OnWizardBack()
{
    if (m_wizard)
        m_wizard->OnPreviousPage();
    return 0;
}

int CBaseWizardPage::OnWizardNext()
{
    if (m_wizard)
        m_wizard->OnNextPage();
    return 0;
}
