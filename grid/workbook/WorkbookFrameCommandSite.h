#pragma once
// The workbook frame's command site in the program: the frame itself, and
// what the core module holds for its commands (workspace, favourites,
// sessions, the first account, workbook links and the tool windows the
// layers above installed).

#include <memory>

#include "grid/workbook/WorkbookCommandSite.h"

class CZentryWorkbookFrame;

class CModuleWorkbookCommandSite : public IWorkbookCommandSite
{
public:
    explicit CModuleWorkbookCommandSite(CZentryWorkbookFrame& frame) : m_frame(frame) {}

    gui::CFrameWnd& GetFrameWindow() override;
    CZentryDoc* GetWorkbookDocument() override;
    IPersistableWindow& GetPersistableFrame() override;
    CFramePersister& GetFramePersister() override;
    CWorkspaceManager* GetWorkspaceManager() override;
    CZentryToolbarsManager* GetToolbarsManager() override;
    CFavouritesList& GetFavourites() override;
    Zentry::ServerConnection::COrdoCollection* GetSessions() override;
    Accounts::CAccount* GetFirstAccount() override;
    bool OpenWorkbookLink(const std::wstring& link) override;
    // The deal basket and the market events window, once their layer has
    // installed them with the core module; no other window is reached here.
    bool CanOpenTradingWindow(EWorkbookTradingWindow window) override;
    void OpenTradingWindow(EWorkbookTradingWindow window) override;
    bool IsPriceSheetWizardEnabled(unsigned id) override;
    void RunPriceSheetWizard(unsigned id) override;

private:
    CZentryWorkbookFrame& m_frame;
};

class IWorkbookFrameCommandHandler;
// The frame's file, window, trading and session commands over the site
// above, for the frame to own.
std::unique_ptr<IWorkbookFrameCommandHandler> MakeModuleFrameCommands(CZentryWorkbookFrame& frame);
