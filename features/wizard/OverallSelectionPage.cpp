#include "features/wizard/OverallSelectionPage.h"

#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryInstLocSubscriptions.h"
#include "features/wizard/PeriodOperations.h"
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/SheetPreview.h"
#include "app/shell/BaseSheet.h"
#include "grid/workbook/GridSheet.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "ui/lists/KXTreeCtrl.h"

namespace nsWorkbookWiz
{
COverallSelectionPage::COverallSelectionPage(CPriceSheetWizard& wizard, CZentryDoc* document)
    : CBaseWizardPage(kTemplateId, true), m_wizard(wizard), m_document(document)
{
}

COverallSelectionPage::~COverallSelectionPage() = default;

bool COverallSelectionPage::OnInitDialog()
{
    m_tree = new CKXTreeCtrl;
    if (!SubclassDlgItem(kTree, *m_tree))
    {
        delete m_tree;
        m_tree = nullptr;
    }
    CBaseWizardPage::OnInitDialog();
    if (m_wizard.HasSettings())
        gui::SetWindowTextOf(GetDlgItem(kName), m_wizard.GetSettings().layout.GetSheetName());
    return true;
}

void COverallSelectionPage::FillTree()
{
    if (!m_tree)
        return;
    m_tree->DeleteAllItems();
    gui::HTREEITEM first = nullptr;
    for (const auto& instrument : m_wizard.GetInstruments())
    {
        const gui::HTREEITEM root = m_tree->InsertItem(instrument->GetName());
        if (!first)
            first = root;
        m_tree->SetItemTextColour(root, kBlack);
        for (const auto& type : m_wizard.GetPeriodTypes())
        {
            if (type->GetPeriodCount() == 0)
                continue;
            const auto sequenceId = static_cast<int32_t>(type->GetSequenceId());
            const bool typeRed = !HasSequence(*instrument, sequenceId);
            const gui::HTREEITEM typeItem = m_tree->InsertItem(type->GetName(), root);
            m_tree->SetItemTextColour(typeItem, typeRed ? kRed : kBlack);
            gui::HTREEITEM singles = nullptr;
            gui::HTREEITEM spreads = nullptr;
            for (const auto& period : type->GetPeriods())
            {
                gui::HTREEITEM& group = period->IsSpread() ? spreads : singles;
                if (!group)
                    group = m_tree->InsertItem(period->IsSpread() ? L"Period Spread" : L"Single Period", typeItem);
                const bool allowed = period->IsSpread() ? AllowsSpreads(*instrument, sequenceId)
                                                        : AllowsSinglePeriods(*instrument, sequenceId);
                const uint32_t colour = typeRed || !allowed ? kRed : kBlack;
                const gui::HTREEITEM item = m_tree->InsertItem(period->GetName(), group);
                m_tree->SetItemTextColour(item, colour);
                m_tree->SetItemTextColour(group, colour);
            }
        }
        m_tree->Expand(root, gui::TVE_EXPAND);
    }
    if (first)
        m_tree->Select(first, gui::TVGN_FIRSTVISIBLE);
}

bool COverallSelectionPage::OnSetActive()
{
    FillTree();
    QWidget* area = GetDlgItem(kPreviewArea);
    if (!m_wizard.GetPreview().Create(area ? area : this))
        return false;
    return CBaseWizardPage::OnSetActive();
}

int COverallSelectionPage::OnWizardBack()
{
    m_wizard.DiscardPreview();
    return CBaseWizardPage::OnWizardBack();
}

bool COverallSelectionPage::CheckName()
{
    const std::wstring name = gui::GetWindowTextOf(GetDlgItem(kName));
    const std::wstring own = m_wizard.HasSettings() ? m_wizard.GetSettings().layout.GetSheetName() : std::wstring();
    if (!name.empty() && m_document && name != own)
    {
        const CBaseSheet* preview = m_wizard.FindPreview() ? m_wizard.FindPreview()->GetSheet() : nullptr;
        for (size_t i = 0; i < m_document->GetSheets().GetCount(); ++i)
        {
            const CBaseSheet* sheet = m_document->GetSheets().GetAt(i);
            if (sheet && sheet != preview && sheet->GetName() == name)
            {
                platform::MessageBox(kNameTaken, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR,
                                     this);
                return false;
            }
        }
    }
    m_wizard.GetLayoutOption().SetSheetName(name);
    return true;
}

int COverallSelectionPage::OnWizardNext() { return CheckName() ? CBaseWizardPage::OnWizardNext() : -1; }

bool COverallSelectionPage::OnWizardFinish()
{
    if (!CheckInstrumentDisplayLimit(0))
        return false;
    return CheckName() && CBaseWizardPage::OnWizardFinish();
}
}
