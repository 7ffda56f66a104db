#include "features/macros/MacrosModule.h"

#include "app/shell/WebPagePopupLauncher.h"
#include "app/shell/ZentryModule.h"
#include "features/macros/ExpandAll.h"
#include "features/macros/ExpandGrid.h"
#include "features/macros/HtmlPopup.h"
#include "features/macros/MacroManager.h"
#include "features/macros/ShellExecute.h"
#include "grid/workbook/WorkbookModule.h"
#include "platform/gui/WinApp.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
constexpr int kMacrosSubsystem = 33;
CMacrosModule* g_installed = nullptr;
}

void CMacrosModule::OnStart(CZentryModule& module, EStartPoint point)
{
    if (point != MacroStepKinds)
        return;
    m_registry.Clear();
    m_registry.Register(std::make_unique<ZqMacroActions::CExpandGrid>());
    CWebPagePopupLauncher::CFactory* factory = module.GetWebPagePopupLauncherFactory();
    m_registry.Register(std::make_unique<ZqMacroActions::CHtmlPopup>(
        factory ? std::shared_ptr<CWebPagePopupLauncher>(factory->CreateLauncher()) : nullptr));
    gui::CWinApp* application = gui::CWinApp::Get();
    m_registry.Register(std::make_unique<ZqMacroActions::CShellExecute>(
        application ? &application->GetLoop() : nullptr, [] {
            return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetMacroShellCommands();
        }));
    m_registry.Register(std::make_unique<ZqMacroActions::CExpandAll>());
}

void CMacrosModule::OnRelease(CZentryModule&) { m_registry.Clear(); }

ZqMacro::CActionTypeRegistry* CMacrosModule::GetRegistry() { return g_installed ? &g_installed->m_registry : nullptr; }

void CMacrosModule::Install()
{
    auto extension = std::make_unique<CMacrosModule>();
    g_installed = extension.get();
    // Every workbook keeps its macros in a macro manager over the step kinds.
    SetWorkbookMacroSetMaker([](std::function<void()> markModified) -> std::unique_ptr<IMacroSet> {
        ZqMacro::CActionTypeRegistry* registry = GetRegistry();
        if (!registry)
            throw std::logic_error("No macro step kinds are registered.");
        return std::make_unique<ZqMacro::CMacroManager>(*registry, std::move(markModified));
    });
    RegisterModuleExtension(kMacrosSubsystem, std::move(extension));
}
