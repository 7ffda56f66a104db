#include "grid/dde/LinksModule.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "app/shell/ZentryDocManager.h"
#include "app/shell/ZentryModule.h"
#include "grid/dde/DDEServer.h"
#include "platform/dbus/DBusLinkBus.h"
#include "platform/gui/ShellOpen.h"
#include "platform/gui/WinApp.h"
#include "platform/system/DebugOutput.h"
#include "platform/windowing/Prompter.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
constexpr int kWorkbooksSubsystem = 18;
}

bool CLinksModule::TakesCommands(const QWidget* mainWindow)
{
    // A modal dialog blocks the main window without disabling it.
    return mainWindow && mainWindow->isEnabled() && !QApplication::activeModalWidget();
}

CLinksModule::CLinksModule() = default;

CLinksModule::~CLinksModule()
{
    if (m_factory && GetSheetLinkFactory() == m_factory.get())
        SetSheetLinkFactory(nullptr);
    // The process-wide server outlives this extension: it keeps no bus that
    // is gone.
    if (m_bus && CDDEServer::Instance().GetBus() == m_bus.get())
    {
        CDDEServer::Instance().Stop();
        CDDEServer::Instance().SetBus(nullptr);
    }
}

bool CLinksModule::OnSocketsStarted(CZentryModule& module)
{
    gui::CWinApp* application = gui::CWinApp::Get();
    CDDEServer& server = CDDEServer::Instance();
    m_bus = std::make_unique<platform::CDBusLinkBus>(application ? &application->GetLoop() : nullptr);
    server.SetBus(m_bus.get());
    server.SetLoop(application ? &application->GetLoop() : nullptr);
    server.SetCommandHandler(
        [&module](const std::wstring& command) {
            CZentryDocManager* documents = module.GetDocManager();
            return documents && documents->OnDDECommand(command);
        },
        [] {
            gui::CWinApp* app = gui::CWinApp::Get();
            return TakesCommands(app ? app->GetMainWnd() : nullptr);
        });
    server.SetPartnerStartsAllowed(
        [] { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetLinkPartnerStarts(); });
    server.SetStartConfirmer([](const std::wstring& command) {
        return platform::MessageBox(L"A linked workbook's program is not running. Run this command?\n\n" + command,
                                    L"Zentry8", platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                    platform::MB_DEFBUTTON2) == platform::IDYES;
    });
    server.SetFileStarter([](const std::wstring& file) { return gui::ShellOpen(file) > 32; });
    // Sheets keep, store and restore their links whether or not the service
    // runs; without a session bus the program goes on without live links.
    m_factory = std::make_unique<CSheetLinkFactory>(server);
    SetSheetLinkFactory(m_factory.get());
    if (!server.Start())
    {
        platform::OutputDebugString(L"Live links are off: the session bus cannot be reached.");
        return true;
    }
    module.SetDDEServer(&server);
    return true;
}

void CLinksModule::OnRelease(CZentryModule& module)
{
    if (m_factory && GetSheetLinkFactory() == m_factory.get())
        SetSheetLinkFactory(nullptr);
    CDDEServer& server = CDDEServer::Instance();
    server.Stop();
    server.SetBus(nullptr);
    module.SetDDEServer(nullptr);
    m_bus.reset();
}

void CLinksModule::Install() { RegisterModuleExtension(kWorkbooksSubsystem, std::make_unique<CLinksModule>()); }
