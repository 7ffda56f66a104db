#include "grid/interests/InterestModule.h"

#include "app/shell/ZentryModule.h"
#include "grid/interests/GridObjectMakers.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/objects/EditGroupCtrlInterest.h"
#include "grid/objects/ServerDetailsPropertiesRunner.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/ScrollBarAttribute.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/WindowThreadLoop.h"
#include "session/ClientCore.h"

namespace
{
constexpr int kInterestFrameworkSubsystem = 19;
}

CInterestModule::CInterestModule()
{
    RegisterGridObjectMakers(m_objects);
    SetGridObjectFactory(&m_objects);
    SetEditInterestDialogRunner(&m_editDialogs);
    SetInterestPropertiesEditor(&m_editDialogs);
    m_groupCtrlEditor = std::make_unique<CGroupCtrlPropertiesEditor>();
    CGroupCtrlInterest::SetPropertiesEditor(m_groupCtrlEditor.get());
    m_serverDetailsRunner = std::make_unique<CServerDetailsPropertiesRunner>();
    SetServerDetailsPropertiesRunner(m_serverDetailsRunner.get());
}

CInterestModule::~CInterestModule()
{
    Release();
    if (CGroupCtrlInterest::IPropertiesEditor* installed = CGroupCtrlInterest::SetPropertiesEditor(nullptr);
        installed != m_groupCtrlEditor.get())
        CGroupCtrlInterest::SetPropertiesEditor(installed);
    if (IServerDetailsPropertiesRunner* installed = SetServerDetailsPropertiesRunner(nullptr);
        installed != m_serverDetailsRunner.get())
        SetServerDetailsPropertiesRunner(installed);
    if (IGridObjectFactory* installed = SetGridObjectFactory(nullptr); installed != &m_objects)
        SetGridObjectFactory(installed);
    if (IEditInterestDialogRunner* installed = SetEditInterestDialogRunner(nullptr); installed != &m_editDialogs)
        SetEditInterestDialogRunner(installed);
    if (IInterestPropertiesEditor* installed = SetInterestPropertiesEditor(nullptr); installed != &m_editDialogs)
        SetInterestPropertiesEditor(installed);
    if (CInterestContext::GetProcessWide() == m_context.get())
        CInterestContext::SetProcessWide(nullptr);
}

void CInterestModule::OnStart(CZentryModule& module, EStartPoint point)
{
    CClientCore* core = module.GetClientCore();
    if (!core)
        return;
    if (point == RegistriesCreated)
    {
        Release();
        CGXPriceColourAttribute::Register();
        CScrollBarAttribute::Register();
        // The registry's selection waits are timers of the application's loop.
        gui::CWinApp* app = gui::CWinApp::Get();
        if (!app)
            return;
        m_registry = std::make_unique<CInterestReg>(&core->GetSessionCollection(), module.GetCountdownWithdraw(),
                                                    module.GetDelayedActionMgr(), app->GetLoop());
    }
    else if (point == InterestContext && m_registry)
    {
        // The link registry is the trading layer's: its extension, called
        // after this one, enters it into the context.
        const CInterestContext services(module.GetAccountList(), &core->GetSessionCollection(),
                                        &core->GetChatCollection(), m_registry.get(), nullptr,
                                        module.GetDelayedActionMgr(), module.GetTopOfBookRegistry());
        // One context for the process: objects keep a pointer to it.
        if (m_context)
            *m_context = services;
        else
            m_context = std::make_unique<CInterestContext>(services);
        CInterestContext::SetProcessWide(m_context.get());
    }
}

void CInterestModule::Release() noexcept
{
    // The context stays (objects still hold it) but no longer leads to the
    // services that go; the delayed action manager is the module's own and
    // outlives every object, which cancels its callbacks there.
    if (m_context)
        *m_context = CInterestContext(nullptr, nullptr, nullptr, nullptr, nullptr, m_context->DelayedActions, nullptr);
    if (m_registry)
        m_registry->Clear();
    m_registry.reset();
}

void CInterestModule::OnRelease(CZentryModule&)
{
    Release();
}

void CInterestModule::Install()
{
    RegisterModuleExtension(kInterestFrameworkSubsystem, std::make_unique<CInterestModule>());
}

CGridObjectFactory* CInterestModule::FindProgramObjectFactory()
{
    auto& extensions = GetModuleExtensions();
    const auto found = extensions.find(kInterestFrameworkSubsystem);
    auto* module = found != extensions.end() ? dynamic_cast<CInterestModule*>(found->second.get()) : nullptr;
    return module ? &module->GetObjectFactory() : nullptr;
}
