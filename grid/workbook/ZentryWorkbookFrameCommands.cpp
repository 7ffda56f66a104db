// The workbook frame's commands of sheets and tabs with their enabling
// rules, and the routing that offers every other command to the active
// view, the document, the installed handler and the application.

#include "app/accounts/AccountChooser.h"
#include "app/shell/ZentryDoc.h"
#include "grid/interests/InterestContext.h"
#include "grid/workbook/WorkbookSheets.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "app/shell/ZentryFrameContext.h"
#include "foundation/Exception.h"
#include "grid/views/ZentrySplitterView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SheetManagementHelp.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/workbook/TabReorderDialog.h"
#include "grid/workbook/WatchListSheet.h"
#include "grid/workbook/WatchListSheetView.h"
#include "grid/workbook/WebSheet.h"
#include "grid/workbook/WorkbookFrameCommandHandler.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/framework/Archive.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GXTabBeam.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"

void CZentryWorkbookFrame::OnMenuOpening(QMenu& menu)
{
    if (m_commands)
        m_commands->OnMenuOpening(menu);
}

bool CZentryWorkbookFrame::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    if (auto* view = dynamic_cast<gui::CCmdTarget*>(GetTabView(GetCurrentTab())); view && view->OnCmdMsg(id, ui))
        return true;
    if (m_document && m_document->OnCmdMsg(id, ui))
        return true;
    if (gui::CCmdTarget::OnCmdMsg(id, ui))
        return true;
    if (m_commands)
    {
        if (!ui)
        {
            if (m_commands->OnCommand(id))
                return true;
        }
        else if (const std::optional<bool> enabled = m_commands->IsEnabled(id))
        {
            ui->Enable(*enabled);
            if (const std::optional<bool> checked = m_commands->IsChecked(id))
                ui->SetCheck(*checked ? 1 : 0);
            ui->m_handled = true;
            return true;
        }
    }
    gui::CCmdTarget* application = gui::GetApplicationCmdTarget();
    return application && application != this && application->OnCmdMsg(id, ui);
}

void CZentryWorkbookFrame::CollectCommandIds(std::set<uint32_t>& ids) const
{
    gui::CCmdTarget::CollectCommandIds(ids);
    if (m_commands)
        m_commands->CollectCommandIds(ids);
}

void CZentryWorkbookFrame::RegisterCommands()
{
    OnCommand(ID_SWITCH_MODE, [this] {
        if (m_document)
            m_document->SetViewModeFlag(!m_document->GetViewModeFlag());
    });
    OnUpdateCommandUI(ID_SWITCH_MODE, [this](gui::CCmdUI& ui) {
        const bool allowed = m_context.IsDesignModeAllowed();
        ui.Enable(allowed);
        if (!allowed && IsDesignMode())
            m_document->SetViewModeFlag(false);
    });

    auto designWithDocument = [this](gui::CCmdUI& ui) { ui.Enable(m_document && IsDesignMode()); };
    OnCommand(ID_INSERT_GRID_SHEET, [this] { InsertSheet(CBaseSheet::GridSheet, false); });
    OnUpdateCommandUI(ID_INSERT_GRID_SHEET, designWithDocument);
    OnCommand(ID_INSERT_FORMULA_SHEET, [this] { InsertSheet(CBaseSheet::GridSheet, true); });
    OnUpdateCommandUI(ID_INSERT_FORMULA_SHEET, designWithDocument);
    OnCommand(ID_INSERT_WEB_SHEET, [this] { InsertSheet(CBaseSheet::WebSheet, false); });
    OnUpdateCommandUI(ID_INSERT_WEB_SHEET, designWithDocument);

    OnCommand(ID_INSERT_WATCH_LIST, [this] { InsertWatchList(); });
    OnUpdateCommandUI(ID_INSERT_WATCH_LIST,
                      [this](gui::CCmdUI& ui) { ui.Enable(m_document && GetWatchListViewMaker() != nullptr); });
    OnCommand(ID_DELETE_WATCH_LIST, [this] { ConfirmAndDeleteCurrentSheet(); });
    OnUpdateCommandUI(ID_DELETE_WATCH_LIST, [this](gui::CCmdUI& ui) {
        ui.Enable(GetTabCount() > 1 && IsWatchListTab(GetCurrentTab()));
    });

    // A duplicated watch list opens in a window of its own.
    auto duplicate = [this] {
        const bool watchList = IsWatchListTab(GetCurrentTab());
        CBaseSheet* copy = DuplicateSheet(GetSheetIndex(GetCurrentTab()));
        if (copy && watchList)
            DetachTabByLabel(copy->GetName());
    };
    OnCommand(ID_DUPLICATE_SHEET, duplicate);
    OnCommand(ID_DUPLICATE_SHEET_MENU, duplicate);

    OnCommand(ID_DELETE_SHEET, [this] { ConfirmAndDeleteCurrentSheet(); });
    OnUpdateCommandUI(ID_DELETE_SHEET, [this](gui::CCmdUI& ui) { ui.Enable(GetTabCount() > 1); });
    OnCommand(ID_DELETE_WIZARD_SHEET, [this] { ConfirmAndDeleteCurrentSheet(); });
    OnUpdateCommandUI(ID_DELETE_WIZARD_SHEET,
                      [this](gui::CCmdUI& ui) { ui.Enable(GetTabCount() > 1 && IsWizardSheet()); });

    OnCommand(ID_PREVIOUS_TAB, [this] { SwitchToTab(GetCurrentTab() - 1); });
    OnCommand(ID_NEXT_TAB, [this] { SwitchToTab(GetCurrentTab() + 1); });
    OnCommand(ID_MOVE_TAB_LEFT, [this] {
        if (GetCurrentTab() > 0)
            MoveTab(GetCurrentTab(), GetCurrentTab() - 1, true, true);
    });
    OnUpdateCommandUI(ID_MOVE_TAB_LEFT, [this](gui::CCmdUI& ui) { ui.Enable(GetCurrentTab() > 0); });
    OnCommand(ID_MOVE_TAB_RIGHT, [this] { MoveTab(GetCurrentTab(), GetCurrentTab() + 1, true, true); });
    OnUpdateCommandUI(ID_MOVE_TAB_RIGHT, [this](gui::CCmdUI& ui) {
        ui.Enable(GetCurrentTab() >= 0 && GetCurrentTab() + 1 < GetTabCount());
    });
    OnCommand(ID_REORDER_TABS, [this] { RunReorderDialog(); });
    OnCommand(ID_DETACH_TAB, [this] { DetachTab(GetCurrentTab()); });
    OnCommand(ID_REATTACH_ALL, [this] { CloseDetachedWindows(true); });
    OnUpdateCommandUI(ID_REATTACH_ALL, [this](gui::CCmdUI& ui) { ui.Enable(!m_detached.empty()); });
    OnCommand(ID_IMPORT_SHEET, [this] { ImportSheet(); });
    OnCommand(ID_EXPORT_SHEET, [this] { ExportSheet(); });
}

bool CZentryWorkbookFrame::HasRoomForSheet()
{
    if (m_document && !m_document->GetSheets().IsFull())
        return true;
    if (m_document)
        platform::MessageBox(kTooManySheets, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR,
                             this);
    return false;
}

void CZentryWorkbookFrame::InsertSheet(uint8_t type, bool formula)
{
    if (!m_document || !HasRoomForSheet())
        return;
    CBaseSheet* sheet = type == CBaseSheet::WebSheet ? m_document->AddWebSheet() : m_document->AddGridSheet();
    if (!sheet)
        return;
    if (type == CBaseSheet::WebSheet)
    {
        AddWebSheetTab(static_cast<CWebSheet&>(*sheet));
        InsertNewTabAtCurrent();
        return;
    }
    // The formula flag makes the new view's grid, and with it the new
    // sheet's cells, formula data.
    const int before = m_formulaView;
    m_formulaView = formula ? 1 : 0;
    auto& grid = static_cast<CGridSheet&>(*sheet);
    CZentryGridView* view = AddZentryGridSheet(grid, grid.GetName());
    AttachGridView(*view, grid);
    m_formulaView = before;
    RegisterSheetLinks(grid);
    InsertNewTabAtCurrent();
}

Zentry::ServerConnection::COrdoSession* CZentryWorkbookFrame::ChooseSession()
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    Zentry::ServerConnection::COrdoCollection* sessions = context ? context->Sessions : nullptr;
    if (!sessions || sessions->GetSessions().empty())
    {
        RunConnectCommand();
        return nullptr;
    }
    if (sessions->GetSessions().size() == 1)
        return sessions->GetSessions().begin()->second;
    CAccountChooser chooser(*sessions, this);
    if (chooser.DoModal() != gui::IDOK)
        return nullptr;
    return chooser.GetSession();
}

void CZentryWorkbookFrame::RunConnectCommand()
{
    OnCmdMsg(GetSheetGeneralSettings().GetMultiAccounts() ? kAccountManagerCommand : kConnectCommand, nullptr);
}

bool CZentryWorkbookFrame::IsDesignModeAllowed() const { return m_context.IsDesignModeAllowed(); }

void CZentryWorkbookFrame::InsertWatchList()
{
    if (!m_document || !GetWatchListViewMaker() || !HasRoomForSheet())
        return;
    Zentry::ServerConnection::COrdoSession* session = ChooseSession();
    if (!session)
        return;
    const bool modified = m_document->IsModified();
    auto* sheet = static_cast<CWatchListSheet*>(m_document->AddWatchListSheet());
    if (!sheet)
        return;
    // The chosen account is the new list's until its instruments are chosen.
    sheet->GetInstSet().SetInstruments(static_cast<uint32_t>(session->GetConnectorId().Get()), {});
    IWatchListSheetView* view = AddWatchListSheetView(sheet->GetName());
    if (!view)
    {
        const int position = m_document->GetSheets().IndexOf(sheet);
        if (position >= 0)
            m_document->GetSheets().RemoveAt(static_cast<size_t>(position));
        m_document->SetModifiedFlag(modified);
        return;
    }
    AttachWatchListView(*view, *sheet);
    InsertNewTabAtCurrent();
    if (!view->ChooseInstruments())
    {
        DeleteCurrentSheet();
        m_document->SetModifiedFlag(modified);
    }
}

void CZentryWorkbookFrame::ConfirmAndDeleteCurrentSheet()
{
    if (platform::MessageBox(kDeleteSheetQuestion, platform::GetApplicationTitle(),
                             platform::MB_YESNO | platform::MB_ICONQUESTION, this) == platform::IDYES)
        DeleteCurrentSheet();
}

bool CZentryWorkbookFrame::IsWizardSheet() const
{
    QWidget* view = GetTabView(GetCurrentTab());
    if (auto* grid = dynamic_cast<CZentryGridView*>(view))
    {
        gridmodel::CGXStyle style;
        return grid->GetParam() && grid->GetStyleRowCol(0, 0, style) &&
               style.GetIncludeUserAttribute(kWizardLayoutAttribute);
    }
    if (auto* splitter = dynamic_cast<CZentrySplitterView*>(view))
        return splitter->GetSheet() && splitter->GetSheet()->GetPriceSheetSettings();
    return false;
}

void CZentryWorkbookFrame::RunReorderDialog()
{
    CTabReorderDialog dialog(GetReorderLabels(), this);
    if (dialog.DoModal() == gui::IDOK)
    {
        ReorderTabs(dialog.GetLabels(), IsDesignMode());
        m_tabOrderCustomised = true;
    }
    m_tabs->GetBeam().update();
}

bool CZentryWorkbookFrame::AskSheetFile(bool save, std::wstring& file)
{
    platform::FileDialogRequest request;
    request.save = save;
    request.filter = kSheetFileFilter;
    request.extension = std::wstring(L".") + kSheetFileExtension;
    request.owner = this;
    if (!platform::PromptFileName(request))
        return false;
    file = request.fileName;
    return true;
}

void CZentryWorkbookFrame::ImportSheet()
{
    if (!m_document || !HasRoomForSheet())
        return;
    std::wstring file;
    if (!AskSheetFile(false, file))
        return;
    CBaseSheet* sheet = nullptr;
    try
    {
        sheet = m_document->ImportSheetFromFile(file);
    }
    catch (const platform::ArchiveError&)
    {
        platform::MessageBox(kInvalidImportFormat, platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    catch (const std::exception& error)
    {
        platform::MessageBox(GetExceptionMessage(error), platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    if (!sheet)
        return;
    if (FindTabByLabel(sheet->GetName()) >= 0)
        MakeSheetNameUnique(*sheet);
    AddSheetViews(*sheet);
}

void CZentryWorkbookFrame::ExportSheet()
{
    const int position = GetSheetIndex(GetCurrentTab());
    if (!m_document || position < 0)
        return;
    std::wstring file;
    if (!AskSheetFile(true, file))
        return;
    try
    {
        m_document->ExportSheetToFile(static_cast<size_t>(position), file);
    }
    catch (const std::exception& error)
    {
        platform::MessageBox(GetExceptionMessage(error), platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, this);
    }
}
