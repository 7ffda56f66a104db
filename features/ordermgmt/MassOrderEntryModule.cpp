#include "features/ordermgmt/MassOrderEntryModule.h"

#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryInstLocSubscriptions.h"
#include "app/shell/ZentryModule.h"
#include "features/ordermgmt/MassOrderEntryObj.h"
#include "features/ordermgmt/MassOrderEntryWnd.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestModule.h"
#include "grid/objects/GridObjectFactory.h"
#include "settings/ConfigurationFolder.h"
#include "settings/ToolsOptionsManager.h"

void CMassOrderEntryModule::Install()
{
    if (CGridObjectFactory* objects = CInterestModule::FindProgramObjectFactory())
        RegisterMakers(*objects);
    GetModuleParts().reopenWindow[CMassOrderEntryWnd::kPersistName] = [](CZentryModule& module, const std::wstring&) {
        CInterestContext* context = CInterestContext::GetProcessWide();
        IPriceEntryTools* tools = GetDirectEntryPriceTools();
        if (!context || !tools)
            return;
        OpenMassOrderEntryWindow(
            CMassOrderEntryWnd::CServices{
                *context, CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(), *tools,
                &module.GetMarshaller(), &module.GetShortcutMapper(), GetConfigurationFolder(), nullptr,
                [] { return CheckInstrumentDisplayLimit(0); }},
            module.GetMainWindow());
    };
}

void CMassOrderEntryModule::RegisterMakers(CGridObjectFactory& factory)
{
    // A row needs the program's sessions and price entry tools; without them
    // none is made and the record does not read.
    factory.SetMaker(kMassOrderEntryObjId, [](CZentryDoc*) -> std::unique_ptr<CGridDispObj> {
        CInterestContext* context = CInterestContext::GetProcessWide();
        IPriceEntryTools* tools = GetDirectEntryPriceTools();
        if (!context || !context->Sessions || !tools)
            return nullptr;
        return std::make_unique<CMassOrderEntryObj>(
            *context, CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(), *tools);
    });
}
