#include "grid/workbook/WorkbookModule.h"

#include "app/accounts/AccountList.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryModule.h"
#include "grid/interests/FilterMan.h"
#include "grid/workbook/ServerWorkbookAccess.h"
#include "grid/workbook/WorkbookFrameCommandHandler.h"
#include "grid/workbook/WorkbookFrameCommandSite.h"
#include "grid/workbook/ZentryDetachedWnd.h"
#include "grid/workbook/ZentryDocTemplate.h"
#include "grid/workbook/ZentryWorkbookFrame.h"

namespace
{
// The sheets' subsystem: the live links hold the workbooks' own number.
constexpr int kWorkbookFrameSubsystem = 17;

WorkbookMacroSetMaker& MacroSetMaker()
{
    static WorkbookMacroSetMaker maker;
    return maker;
}
}

void SetWorkbookMacroSetMaker(WorkbookMacroSetMaker maker) { MacroSetMaker() = std::move(maker); }

std::unique_ptr<IFilterManager> CGridWorkbookServices::CreateFilterManager() { return std::make_unique<FilterMan>(false); }

std::unique_ptr<IMacroSet> CGridWorkbookServices::CreateMacroSet(std::function<void()> markModified)
{
    if (!MacroSetMaker())
        throw std::logic_error("No macro set can be made for a workbook.");
    return MacroSetMaker()(std::move(markModified));
}

std::unique_ptr<IZentryDocTemplate> CGridWorkbookServices::CreateDocTemplate(const std::wstring&,
                                                                             CZentryFrameContext& frameContext,
                                                                             Accounts::IAccountList& accounts,
                                                                             CClientCore*, int32_t,
                                                                             IMwiMarshaller& marshaller)
{
    std::unique_ptr<IServerWorkbookAccess> servers;
    if (auto* list = dynamic_cast<Accounts::CAccountList*>(&accounts))
        servers = std::make_unique<CAccountServerWorkbookAccess>(*list);
    // The frames name the template that makes them; it exists once made.
    auto made = std::make_shared<gui::CDocTemplate*>(nullptr);
    auto* frames = dynamic_cast<CMwiMarshaller*>(&marshaller);
    IDetachedWindowMaker* detached = m_detachedWindows;
    auto docTemplate = std::make_unique<CZentryDocTemplate>(
        std::move(servers), [made, frames, &frameContext, detached]() -> gui::CFrameWnd* {
            auto* frame = new CZentryWorkbookFrame(frames, frameContext, *made);
            frame->SetDetachedWindowMaker(detached);
            frame->SetCommandHandler(MakeModuleFrameCommands(*frame));
            return frame;
        });
    *made = docTemplate.get();
    return docTemplate;
}

CWorkbookModule::~CWorkbookModule() { Remove(); }

void CWorkbookModule::OnStart(CZentryModule& module, EStartPoint point)
{
    if (point != ServicesCreated || HasWorkbookServices())
        return;
    CAccountRelocationServices accounts;
    accounts.accounts = module.GetAccountList();
    accounts.workbookAccounts = &module.GetWorkbookAccountMap();
    accounts.userInterface = GetModuleParts().accountUserInterface;
    m_services = std::make_unique<CGridWorkbookServices>(accounts);
    m_detachedWindows = std::make_unique<CZentryDetachedWndMaker>();
    m_services->SetDetachedWindowMaker(m_detachedWindows.get());
    SetWorkbookServices(m_services.get());
}

void CWorkbookModule::Remove() noexcept
{
    if (!m_services)
        return;
    if (IWorkbookServices* installed = SetWorkbookServices(nullptr); installed != m_services.get())
        SetWorkbookServices(installed);
    m_services.reset();
}

void CWorkbookModule::Install() { RegisterModuleExtension(kWorkbookFrameSubsystem, std::make_unique<CWorkbookModule>()); }
