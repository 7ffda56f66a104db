#include "features/wizard/PriceSheetWizardCommands.h"

#include <algorithm>

#include <QMetaObject>

#include "app/accounts/AccountChooser.h"
#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocManager.h"
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/WizardSettings.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SheetManagementHelp.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/workbook/ZentryTabWnd.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"

namespace nsWorkbookWiz
{
const CWizardSettings* CPriceSheetWizardCommands::SavedSettingsOf(const CBaseSheet* sheet)
{
    if (const auto* grid = dynamic_cast<const CGridSheet*>(sheet))
        return dynamic_cast<const CWizardSettings*>(grid->GetDisplayOptions());
    if (const auto* split = dynamic_cast<const CSplitterSheet*>(sheet))
        return dynamic_cast<const CWizardSettings*>(split->GetPriceSheetSettings());
    return nullptr;
}

bool CPriceSheetWizardCommands::IsEnabled(unsigned id) const
{
    if (id == kNewPriceSheet || id == kNewWorkbookFromWizard)
        return true;
    if (id == kCopyPriceSheet)
        return m_frame.IsWizardSheet();
    if (id == kEditPriceSheet)
    {
        // A workbook opened from a workbook link is the server's: its sheets
        // are edited only where design mode may be switched on.
        const CZentryDoc* document = m_frame.GetDocument();
        const bool linked = document && IsWorkbookLink(document->GetTitle());
        return m_frame.IsWizardSheet() && (!linked || IsDesignModeAllowed());
    }
    return false;
}

void CPriceSheetWizardCommands::Run(unsigned id)
{
    CZentryDoc* document = m_frame.GetDocument();
    switch (id)
    {
    case kNewPriceSheet:
        RunWizard(nullptr, false);
        break;
    case kEditPriceSheet:
    case kCopyPriceSheet:
    {
        const int tab = m_frame.GetCurrentTab();
        const int index = m_frame.GetSheetIndex(tab);
        CBaseSheet* sheet = document && index >= 0 ? document->GetSheets().GetAt(static_cast<size_t>(index)) : nullptr;
        if (sheet && SavedSettingsOf(sheet))
            RunWizard(sheet, id == kCopyPriceSheet);
        break;
    }
    case kNewWorkbookFromWizard:
        NewWorkbookFromWizard();
        break;
    default:
        break;
    }
}

std::vector<int32_t> CPriceSheetWizardCommands::GetSessionAccounts() const
{
    std::vector<int32_t> accounts;
    CInterestContext* context = CInterestContext::GetProcessWide();
    if (context && context->Sessions)
        for (const auto& [id, session] : context->Sessions->GetSessions())
            if (session)
                accounts.push_back(id);
    return accounts;
}

std::optional<int32_t> CPriceSheetWizardCommands::ChooseAccount()
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    if (!context || !context->Sessions)
        return std::nullopt;
    CAccountChooser chooser(*context->Sessions, &m_frame);
    if (chooser.DoModal() != gui::IDOK || !chooser.GetSession())
        return std::nullopt;
    for (const auto& [id, session] : context->Sessions->GetSessions())
        if (session == chooser.GetSession())
            return id;
    return std::nullopt;
}

void CPriceSheetWizardCommands::RunConnect() { m_frame.RunConnectCommand(); }

bool CPriceSheetWizardCommands::IsDesignModeAllowed() const { return m_frame.IsDesignModeAllowed(); }

std::unique_ptr<CPriceSheetWizard> CPriceSheetWizardCommands::MakeWizard(int32_t accountId)
{
    return std::make_unique<CPriceSheetWizard>(m_frame.GetDocument(), accountId);
}

int CPriceSheetWizardCommands::RunPages(CPriceSheetWizard& wizard, bool editing)
{
    return wizard.Run(m_frame.GetDocument(), wizard.FindSession(), &m_frame, editing);
}

std::optional<int32_t> CPriceSheetWizardCommands::FindAccount(const CWizardSettings* saved)
{
    const std::vector<int32_t> accounts = GetSessionAccounts();
    if (accounts.empty())
    {
        RunConnect();
        return std::nullopt;
    }
    if (saved && std::find(accounts.begin(), accounts.end(), saved->accountId) != accounts.end())
        return saved->accountId;
    if (accounts.size() == 1)
        return accounts.front();
    return ChooseAccount();
}

std::wstring CPriceSheetWizardCommands::UniqueSheetName(const std::wstring& name) const
{
    std::vector<std::wstring> names;
    if (CZentryDoc* document = m_frame.GetDocument())
        for (const auto& sheet : document->GetSheets().GetSheets())
            names.push_back(sheet->GetName());
    std::wstring unique = name;
    nsSheetManagementHelp::MakeUniqueName(unique, names);
    return unique;
}

bool CPriceSheetWizardCommands::RunWizard(CBaseSheet* sheet, bool copy)
{
    CZentryDoc* document = m_frame.GetDocument();
    if (!document)
        return false;
    // A new sheet, a copy and a split sheet (which takes the place of the one
    // it was made from only once built) each need room for one more.
    if ((!sheet || copy) && !m_frame.HasRoomForSheet())
        return false;
    const CWizardSettings* saved = SavedSettingsOf(sheet);
    const std::optional<int32_t> account = FindAccount(saved);
    if (!account)
        return false;
    std::unique_ptr<CPriceSheetWizard> wizard = MakeWizard(*account);
    CWizardSettings settings;
    if (saved)
    {
        settings = *saved;
        settings.layout.SetSheetName(copy ? UniqueSheetName(sheet->GetName()) : sheet->GetName());
        if (dynamic_cast<CSplitterSheet*>(sheet))
            wizard->SetSplitSheet(true);
    }
    else
        settings.layout.SetSheetName(document->DefaultSheetName());
    wizard->LoadSettings(settings);
    if (RunPages(*wizard, sheet != nullptr) != CPriceSheetWizard::kFinished)
        return false;
    if (wizard->GetSplitSheet())
        return (sheet && !copy && !m_frame.HasRoomForSheet()) ? false : BuildSplit(*wizard, copy ? nullptr : sheet);
    return BuildGrid(*wizard, dynamic_cast<CGridSheet*>(sheet), copy);
}

bool CPriceSheetWizardCommands::BuildSplit(CPriceSheetWizard& wizard, CBaseSheet* old)
{
    CZentryDoc* document = m_frame.GetDocument();
    auto* split = dynamic_cast<CSplitterSheet*>(document->AddSplitterSheet());
    if (!split)
        return false;
    split->SetPaneCount(wizard.GetPeriodTypes().size());
    const CWizardSettings settings = wizard.MakeSettings();
    split->SetPriceSheetSettings(settings);
    const std::wstring& name = wizard.GetLayoutOption().GetSheetName();
    if (!name.empty())
        split->SetName(name);
    CZentrySplitterView* view = m_frame.AddSplitterSheetView(split->GetName());
    if (view)
        m_frame.AttachSplitterPanes(*view, *split);
    wizard.BuildSplitSheet(*split, document);
    m_frame.InsertNewTabAtCurrent();
    m_frame.RegisterSheetLinks(*split);
    if (old && old != split)
    {
        for (int tab = 0; tab < m_frame.GetTabCount(); ++tab)
            if (m_frame.GetSheetIndex(tab) == document->GetSheets().IndexOf(old))
            {
                m_frame.RemoveTab(tab);
                break;
            }
        const int index = document->GetSheets().IndexOf(old);
        if (index >= 0)
            document->GetSheets().RemoveAt(static_cast<size_t>(index));
    }
    return true;
}

bool CPriceSheetWizardCommands::BuildGrid(CPriceSheetWizard& wizard, CBaseSheet* sheet, bool copy)
{
    CZentryDoc* document = m_frame.GetDocument();
    auto* target = copy ? nullptr : dynamic_cast<CGridSheet*>(sheet);
    if (!target)
    {
        target = dynamic_cast<CGridSheet*>(document->AddGridSheet());
        if (!target)
            return false;
        CZentryGridView* view = m_frame.AddZentryGridSheet(*target, target->GetName());
        if (!view)
            return false;
        m_frame.AttachGridView(*view, *target);
        m_frame.InsertNewTabAtCurrent();
    }
    target->GetMapper().Clear();
    gridmodel::CGXGridCore* grid = target->GetGrid();
    if (grid)
    {
        grid->GetParam()->SetLockUpdate(true);
        grid->SetRowCount(1);
        grid->SetColCount(1);
    }
    wizard.BuildGridSheet(*target, document, 1, 1);
    if (CZentryTabWnd* tabs = m_frame.GetTabWnd())
        tabs->SetTabLabel(m_frame.GetCurrentTab(), target->GetName());
    if (grid)
    {
        grid->GetParam()->SetLockUpdate(false);
        grid->Redraw(gridmodel::kUpdateNow);
    }
    target->SetDisplayOptions(wizard.MakeSettings());
    m_frame.RegisterSheetLinks(*target);
    document->SetModifiedFlag(true);
    return true;
}

void CPriceSheetWizardCommands::NewWorkbookFromWizard()
{
    CZentryDoc* document = m_frame.GetDocument();
    if (!document)
        return;
    m_frame.ActivateFrame();
    m_frame.hide();
    bool built = false;
    if (!document->IsModified() ||
        platform::MessageBox(kChangesLost, kCaption, platform::MB_YESNO | platform::MB_ICONWARNING, &m_frame) ==
            platform::IDYES)
        built = RunWizard(nullptr, false);
    if (!built)
    {
        // The frame is asked to close once this command has returned.
        QMetaObject::invokeMethod(&m_frame, "close", Qt::QueuedConnection);
        return;
    }
    const int current = m_frame.GetCurrentTab();
    CBaseSheet* kept = nullptr;
    if (const int index = m_frame.GetSheetIndex(current); index >= 0)
        kept = document->GetSheets().GetAt(static_cast<size_t>(index));
    m_frame.MoveTab(current, 0, true, true);
    while (m_frame.GetTabCount() > 1)
        m_frame.RemoveTab(m_frame.GetTabCount() - 1);
    if (kept)
    {
        const int index = document->GetSheets().IndexOf(kept);
        if (index > 0)
            document->GetSheets().Move(static_cast<size_t>(index), 0);
    }
    while (document->GetSheets().GetCount() > 1)
        document->GetSheets().RemoveAt(document->GetSheets().GetCount() - 1);
    m_frame.show();
}

void CPriceSheetWizardCommands::Install(CModuleParts& parts)
{
    parts.isPriceSheetWizardEnabled = [](gui::CFrameWnd& frame, unsigned id)
    {
        auto* workbook = dynamic_cast<CZentryWorkbookFrame*>(&frame);
        return workbook && CPriceSheetWizardCommands(*workbook).IsEnabled(id);
    };
    parts.runPriceSheetWizard = [](gui::CFrameWnd& frame, unsigned id)
    {
        if (auto* workbook = dynamic_cast<CZentryWorkbookFrame*>(&frame))
            CPriceSheetWizardCommands(*workbook).Run(id);
    };
}
}
