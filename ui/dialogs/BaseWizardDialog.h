#pragma once
// A property sheet run as a wizard whose Back, Next and Finish buttons follow
// the completeness of its pages: Back from the second page on, Next while the
// page shown is complete, and on the last page Finish, enabled only when
// every page is complete. A page counts as complete when it was made so or
// has been set so. The Help button can be left, hidden or disabled.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/PropertySheet.h"

class CBaseWizardPage;

class CBaseWizardDialog : public gui::CPropertySheet
{
public:
    enum EHelpButton : int32_t
    {
        kHelpAsIs = 0,
        kHideHelp = 1,
        kDisableHelp = 2,
    };

    explicit CBaseWizardDialog(int32_t helpButton, QWidget* parent = nullptr);

    // The wizard keeps the page (not owned) and becomes its wizard.
    void AddPage(CBaseWizardPage* page);
    const std::vector<CBaseWizardPage*>& GetPages() const { return m_pages; }

    virtual void OnNextPage();
    virtual void OnPreviousPage();
    virtual void OnPageCompleteChanged(bool complete, CBaseWizardPage* page);
    // The page became the active one; non-zero lets it.
    virtual int OnPageActivated(CBaseWizardPage* page);

    // Offers the buttons that the page at index calls for.
    void UpdateWizardButtons(int index);

protected:
    bool OnInitDialog() override;

private:
    std::vector<CBaseWizardPage*> m_pages;
    int32_t m_helpButton;
};

class CBaseWizardPage : public gui::CPropertyPage
{
public:
    CBaseWizardPage(uint32_t templateId, bool initiallyComplete);

    void SetComplete(bool complete);
    // The flag set with SetComplete.
    bool IsComplete() const { return m_complete; }
    // Complete as made or as set.
    bool CountsAsComplete() const { return m_complete || m_initiallyComplete; }
    CBaseWizardDialog* GetWizard() const { return m_wizard; }

    virtual std::wstring GetTitle() const = 0;
    virtual std::wstring GetDescription() const = 0;

    bool OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;

private:
    friend class CBaseWizardDialog;
    CBaseWizardDialog* m_wizard = nullptr;
    bool m_complete = false;
    bool m_initiallyComplete;
};
