#pragma once
// The wizard's instrument page: the period-based instruments of the account
// that the wizard offers, and the chosen ones in sheet order.

#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/BaseWizardDialog.h"

class CInstTypeBase;
class CZentryDoc;

namespace gui
{
class CListBox;
}

namespace nsWorkbookWiz
{
class CPriceSheetWizard;

class CInstSelectionPage : public CBaseWizardPage
{
public:
    static constexpr uint32_t kTemplateId = 192;
    enum EControl : int
    {
        kAvailable = 1490,
        kChosen = 1484,
        kAdd = 1510,
        kRemove = 1513,
        kUp = 1515,
        kDown = 1520,
    };
    static constexpr uint32_t kInstrumentPermission = 1;

    // The candidates are copies of the instruments the wizard offers.
    CInstSelectionPage(CPriceSheetWizard& wizard, CZentryDoc* document);
    ~CInstSelectionPage() override;

    std::wstring GetTitle() const override { return L"Selection of Instruments"; }
    std::wstring GetDescription() const override
    {
        return L"Select each instrument you require on your price sheet.\r\n";
    }

    bool OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;

    // Moves the selected entries of one list to the other.
    void MoveEntries(bool toChosen);
    // Moves the selected chosen entries up (-1) or down (+1).
    void MoveChosen(int offset);
    gui::CListBox* GetAvailableList() const { return m_available; }
    gui::CListBox* GetChosenList() const { return m_chosen; }
    void StoreInstruments();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillAvailable();

    CPriceSheetWizard& m_wizard;
    CZentryDoc* m_document;
    std::vector<std::unique_ptr<CInstTypeBase>> m_candidates;
    gui::CListBox* m_available = nullptr;
    gui::CListBox* m_chosen = nullptr;
};
}
